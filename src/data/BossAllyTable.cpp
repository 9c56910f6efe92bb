/*
 * Reads the boss-ally table file into a map keyed by each row's id and looks rows up by monster
 * record index. Each line is cut into at most seven comma fields and kept only when its first five
 * fields have the shape the table needs. The name and the two optional texts are cut to a byte
 * limit. Parse runs once, from the constructor, and Find only reads the map it filled.
 */
#include "data/BossAllyTable.h"

#include <deque>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "data/SjisText.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace data {
namespace {

constexpr std::string_view kNeeded = "itiii";  // id, name and the three numbers
// Fields past the seventh are never split off, so anything after the seventh comma is ignored.
constexpr size_t kMaxFields = 7;

// The comma fields of line, empty ones kept.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::optional<std::string_view> cursor = line;
  // SplitToken advances the cursor; an empty result means the line is used up.
  while (fields.size() < kMaxFields) {
    const auto field = engine::SplitToken(cursor, ",");
    if (!field) break;
    fields.push_back(*field);
  }
  return fields;
}

}  // namespace

BossAllyTable::BossAllyTable() { Parse(); }

void BossAllyTable::Parse() {
  const std::string& name = SJIS("ボス味方システム.txt");
  std::deque<std::string> lines;
  engine::LoadLines(name, lines);
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::vector<std::string_view> fields = Fields(lines[at]);
    // No boss without its numbers.
    if (!engine::KeepTableRow(name, at + 1, lines[at], fields, kNeeded)) continue;
    BossAllyRecord row;
    row.name = CutSjis(fields[1], BossAllyRecord::kMaxTextBytes);
    // The three numbers come from fields 2 to 4, in order.
    for (size_t i = 0; i < row.numbers.size(); ++i) row.numbers[i] = engine::Atoi64(fields[2 + i]);
    // The two texts are optional; a row of five fields leaves them empty.
    if (fields.size() > 5) row.text1 = CutSjis(fields[5], BossAllyRecord::kMaxTextBytes);
    if (fields.size() > 6) row.text2 = CutSjis(fields[6], BossAllyRecord::kMaxTextBytes);
    // A repeated id replaces the earlier row.
    entries_[engine::Atoi(fields[0])] = std::move(row);
  }
}

const BossAllyRecord* BossAllyTable::Find(int32_t recordIndex) const {
  // Guards the +1 below against signed overflow; record index 386, for example, looks up id 387.
  if (recordIndex == std::numeric_limits<int32_t>::max()) return nullptr;
  const auto found = entries_.find(recordIndex + 1);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace data
