#include "data/TextTable.h"

#include <limits>
#include <optional>

#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace data {

void TextTable::Load(const std::string& name) {
  entries_.clear();
  buffer_.clear();
  size_ = 0;
  name_ = name;
  const auto file = engine::ArchiveIndex::Instance()->LoadFile(name);
  if (!file) return;
  // One zero more than the file, so the last text ends inside the buffer too.
  buffer_.assign(file->begin(), file->end());  // an empty file has no data() to copy from
  buffer_.push_back('\0');
  size_ = file->size();
  Parse();
  if (entries_.empty()) engine::ReportEmptyTable(name);
}

std::vector<std::string_view> TextTable::CutLinesInPlace() {
  std::vector<std::string_view> lines = engine::CutLines(text(), engine::EndMarker::Containing);
  for (std::string_view line : lines) Terminate(line);
  return lines;
}

const char* TextTable::Terminate(std::string_view piece) {
  const auto start = static_cast<size_t>(piece.data() - buffer_.data());
  // A piece ends at a delimiter or at the buffer's final zero, never past it.
  buffer_.at(start + piece.size()) = '\0';
  return buffer_.data() + start;
}

void IdTextTable::Parse() {
  const std::vector<std::string_view> lines = CutLinesInPlace();
  for (size_t row = 0; row < lines.size(); ++row) {
    std::optional<std::string_view> cursor = lines[row];
    const std::string_view id = *engine::SplitToken(cursor, ",");
    const auto key = static_cast<uint16_t>(engine::Atoi(id));
    const bool hasText = cursor && !cursor->empty();
    std::vector<std::string_view> fields{id};
    if (hasText) fields.push_back(*cursor);
    engine::CheckTableRow(name(), row + 1, lines[row], fields, "it");
    // No text after the comma hides the key.
    entries_[key] = hasText ? cursor->data() : nullptr;
  }
}

const char* IdTextTable::Get(int32_t id) const {
  const auto found = entries_.find(static_cast<uint16_t>(id));
  return found == entries_.end() ? nullptr : found->second;
}

MessageList::MessageList() { Load(SJIS("メッセージ2.txt")); }

void MessageList::Parse() {
  constexpr size_t kMaxMessages = size_t{std::numeric_limits<uint16_t>::max()} + 1;
  const std::vector<std::string_view> pieces = engine::CutFields(text(), "/");
  for (std::string_view piece : pieces) {
    if (entries_.size() == kMaxMessages) break;  // numbers are 16-bit; never overwrite the first
    entries_[static_cast<uint16_t>(entries_.size())] = Terminate(piece);
  }
}

const char* MessageList::Get(size_t number) const {
  if (number >= entries_.size()) return nullptr;
  return entries_.at(static_cast<uint16_t>(number));
}

}  // namespace data
