#include "data/TitleTable.h"

#include <string_view>
#include <vector>

#include "data/SjisText.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"

namespace data {

TitleTable::TitleTable(const std::string& name) { Parse(name); }

const std::string& TitleTable::NameAt(size_t index) const {
  static const std::string kNone;
  return index < rows_.size() ? rows_[index].name : kNone;
}

void TitleTable::Parse(const std::string& name) {
  const auto file = engine::ArchiveIndex::Instance()->LoadTextFile(name);
  if (!file) return;
  // The name, then the values.
  static const std::string shape = "t" + std::string(TitleRecord::kValueCount, 'i');
  // The "//" that the loader appends joins a last line without a line break, which then ends the
  // table: the game's title count and the recruits' title draw are made that way.
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  const std::vector<std::string_view> lines = engine::CutTextFileLines(name, text, shape);
  for (size_t at = 0; at < lines.size(); ++at) {
    const std::vector<std::string_view> fields = engine::CutFields(lines[at], ",");
    engine::CheckTableRow(name, at + 1, lines[at], fields, shape);
    TitleRecord row;
    if (!fields.empty()) row.name = CutSjis(fields.front(), TitleRecord::kMaxNameBytes);
    // A row short of numbers keeps 0 for the missing ones, so the later titles keep their places.
    for (size_t i = 0; i < TitleRecord::kValueCount && i + 1 < fields.size(); ++i) {
      row.values[i] = engine::Atoi(fields[i + 1]);
    }
    rows_.push_back(std::move(row));
  }
}

}  // namespace data
