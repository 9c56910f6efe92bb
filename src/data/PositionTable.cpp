#include "data/PositionTable.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"

namespace data {
namespace {

// The field after any leading commas, up to the next comma; empty when none is left.
std::string_view NextField(std::optional<std::string_view>& cursor) {
  while (cursor && !cursor->empty() && cursor->front() == ',') cursor->remove_prefix(1);
  if (!cursor || cursor->empty()) return {};
  return *engine::SplitToken(cursor, ",");
}

// Read as a decimal, truncated toward zero and kept as its low 16 bits.
float Coordinate(std::string_view field) {
  const double value = std::trunc(engine::Atof(field));
  // Out of the 64-bit range (or not finite) there are no low bits to keep.
  if (!(std::fabs(value) < 9.2e18)) return 0.0f;
  return static_cast<float>(static_cast<uint16_t>(static_cast<int64_t>(value)));
}

}  // namespace

PositionTable::PositionTable(const std::string& name) { Parse(name); }

void PositionTable::Parse(const std::string& name) {
  std::deque<std::string> lines;
  engine::LoadLines(name, lines);
  for (size_t row = 0; row < lines.size(); ++row) {
    std::optional<std::string_view> cursor = std::string_view(lines[row]);
    const std::string_view key = NextField(cursor);
    const std::string_view x = NextField(cursor);
    // y is the rest of the line; its reader stops at the first character that is not a number.
    const std::string_view y = cursor ? *cursor : std::string_view();
    // A field is empty only when the line is spent before it.
    std::vector<std::string_view> fields;
    for (std::string_view field : {key, x}) {
      if (!field.empty()) fields.push_back(field);
    }
    if (cursor && !x.empty()) fields.push_back(y);
    engine::CheckTableRow(name, row + 1, lines[row], fields, "tff");
    entries_[std::string(key)] = engine::Vec2{Coordinate(x), Coordinate(y)};
  }
}

const engine::Vec2* PositionTable::Find(const std::string& name) const {
  const auto found = entries_.find(name);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace data
