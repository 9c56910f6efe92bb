/*
 * Fills the item table from the rows of "item.txt" and answers lookups by id with null or -1 for
 * unknown ids.
 */
#include "data/ItemTable.h"

#include <deque>

#include "data/SjisText.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"

namespace data {
namespace {

constexpr std::string_view kShape = "iti";  // id, name, value

}  // namespace

void ItemTable::Load() {
  std::deque<std::string> lines;
  engine::LoadLines(kFileName, lines);
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string_view> fields = engine::CutFields(lines[row], ",");
    // Row numbers passed on count from 1, and rows that KeepTableRow rejects are skipped.
    if (!engine::KeepTableRow(kFileName, row + 1, lines[row], fields, kShape)) continue;
    ItemRecord item;
    item.id = engine::Atoi(fields[0]);
    item.name = CutSjis(fields[1], ItemRecord::kNameCapacity);
    item.value = engine::Atoi(fields[2]);
    // The map is keyed by id, so a later row with the same id replaces the earlier one.
    items_[item.id] = std::move(item);
  }
}

const std::string* ItemTable::GetName(int32_t id) const {
  const auto it = items_.find(id);
  return it == items_.end() ? nullptr : &it->second.name;
}

int32_t ItemTable::GetValue(int32_t id) const {
  const auto it = items_.find(id);
  return it == items_.end() ? -1 : it->second.value;
}

}  // namespace data
