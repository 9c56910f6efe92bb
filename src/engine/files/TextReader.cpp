/*
 * Cuts Shift-JIS text into lines, delimited fields, tokens and 16-bit character codes, and reads
 * window layout rows from them. Each cutter walks the text whole character by whole character
 * through CharLength, so the trail byte of a two-byte character is never tested as a delimiter.
 * CutLines is CutFields over CR and LF, cut short at the first end-marker line, and the loaders
 * build on it and report empty tables or bad rows through TableReports. The views that are
 * returned point into the caller's text or the returned buffer and must not outlive it.
 */
#include "engine/files/TextReader.h"

#include <algorithm>

#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/text/SjisChars.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

// Both bytes are delimiters, so CR LF and runs of blank lines give no empty line.
constexpr std::string_view kLineEnds = "\r\n";
constexpr std::string_view kEndMarker = "//";
// What ArchiveIndex::LoadTextFile puts after a file's bytes: "//" and two zeros.
constexpr size_t kAppended = 4;

// Length of the character at text[at]: 2 for a lead byte that has its trail byte, else 1.
size_t CharLength(std::string_view text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  // A lead byte in the last position counts as one byte, so a cut-off character is never read past
  // the end.
  return platform::IsSjisLeadByte(c) && at + 1 < text.size() ? 2 : 1;
}

bool IsDelimiter(std::string_view text, size_t at, std::string_view delimiters) {
  // A lead byte is never a delimiter, and callers step over whole characters, so trail bytes are
  // never tested.
  return CharLength(text, at) == 1 && delimiters.find(text[at]) != std::string_view::npos;
}

// Position of the first delimiter at or after at, on a character boundary; text.size() if none.
size_t FindDelimiter(std::string_view text, size_t at, std::string_view delimiters) {
  while (at < text.size() && !IsDelimiter(text, at, delimiters)) at += CharLength(text, at);
  return at;
}

bool IsEndLine(std::string_view line, EndMarker marker) {
  // With Containing, a line such as "a,1 // end" ends the table; with Exact, only a line that is
  // just "//" does.
  return marker == EndMarker::Exact ? line == kEndMarker
                                    : line.find(kEndMarker) != std::string_view::npos;
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  // The view borrows the vector's bytes, which is why the loaders copy what they keep before the
  // file goes out of scope.
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::vector<std::string_view> CutFields(std::string_view text, std::string_view delimiters) {
  text = UpToZero(text);
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < text.size()) {
    // Delimiters are skipped one byte at a time, so "a,,b" gives "a" and "b", and leading or
    // trailing delimiters give no field.
    if (IsDelimiter(text, at, delimiters)) {
      ++at;
      continue;
    }
    const size_t end = FindDelimiter(text, at, delimiters);
    fields.push_back(text.substr(at, end - at));
    at = end;
  }
  return fields;
}

std::vector<std::string_view> CutLines(std::string_view text, EndMarker marker) {
  std::vector<std::string_view> lines = CutFields(text, kLineEnds);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsEndLine(lines[i], marker)) {
      // Everything from the marker line on is dropped, so a marker on the first line leaves no
      // lines.
      lines.resize(i);
      break;
    }
  }
  return lines;
}

bool LoadLines(const std::string& name, std::deque<std::string>& lines) {
  lines.clear();
  const auto file = ArchiveIndex::Instance()->LoadFile(name);
  if (!file) return false;
  for (std::string_view line : CutLines(AsText(*file), EndMarker::Containing))
    lines.emplace_back(line);
  // A file that is found but empty is reported and still gives true; a missing file gives false
  // with no report.
  if (lines.empty()) ReportEmptyTable(name);
  return true;
}

std::vector<std::string_view> CutTextFileLines(const std::string& name, std::string_view text,
                                               std::string_view shape) {
  std::vector<std::string_view> lines = CutLines(text, EndMarker::Containing);
  // The file's own lines hold one more only when its last one joined the appended "//".
  const std::string_view own = text.substr(0, text.size() - std::min(text.size(), kAppended));
  const std::vector<std::string_view> ownLines = CutLines(own, EndMarker::Containing);
  // Example: "a,1\nb,2//" plus the appended bytes cuts to ["a,1"], but without the last four bytes
  // it cuts to ["a,1","b,2"], so "b,2" is reported as row 2. With a final line break, both cuts
  // match.
  if (ownLines.size() > lines.size()) {
    const std::string_view lost = ownLines[lines.size()];
    const std::string fault = RowFault(CutFields(lost, ","), shape);
    ReportTableRow(name, lines.size() + 1, lost,
                   (fault.empty() ? "ends" : fault + ", and ends") +
                       std::string(" the file without a line break; left out"));
  } else if (lines.empty()) {
    ReportEmptyTable(name);
  }
  return lines;
}

std::unique_ptr<char[]> LoadLinesInPlace(const std::string& name, std::deque<char*>& lines) {
  lines.clear();
  const auto file = ArchiveIndex::Instance()->LoadFile(name);
  if (!file) return nullptr;
  // One zero byte more than the file, so the last line ends in a zero as well.
  auto buffer = std::make_unique<char[]>(file->size() + 1);
  std::copy(file->begin(), file->end(), buffer.get());  // an empty file has no data() to copy from
  buffer[file->size()] = '\0';
  const std::string_view text(buffer.get(), file->size());
  // A line that holds "//" among other text is kept here.
  for (std::string_view line : CutLines(text, EndMarker::Exact)) {
    // The line's offset in text is its offset in buffer, because text views the buffer.
    char* start = buffer.get() + (line.data() - text.data());
    start[line.size()] = '\0';  // the line end, or the extra zero after the last line
    lines.push_back(start);
  }
  return buffer;
}

void SplitCsv(std::string_view line, std::deque<std::string>& fields) {
  fields.clear();
  for (std::string_view field : CutFields(line, ",")) fields.emplace_back(field);
}

// Unlike CutFields, this keeps empty fields: the cursor "a,,b" gives "a", "", "b" and then
// nullopt, and "a," gives "a" and then "".
std::optional<std::string_view> SplitToken(std::optional<std::string_view>& cursor,
                                           std::string_view delimiters) {
  if (!cursor) return std::nullopt;
  const std::string_view text = UpToZero(*cursor);
  const size_t end = FindDelimiter(text, 0, delimiters);
  const std::string_view field = text.substr(0, end);
  if (end < text.size()) {
    cursor = text.substr(end + 1);
  } else {
    cursor.reset();
  }
  return field;
}

// Appends to codes without clearing it, unlike the other fillers here.
void ToCharCodes(std::string_view text, std::deque<uint16_t>& codes) {
  text = UpToZero(text);
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (platform::IsSjisLeadByte(c)) {
      if (at + 1 >= text.size()) {
        codes.push_back(static_cast<uint16_t>(c << 8));
        return;
      }
      codes.push_back(static_cast<uint16_t>(c << 8 | static_cast<unsigned char>(text[at + 1])));
      at += 2;
    } else if (IsPrintableSjisByte(c)) {
      codes.push_back(c);
      ++at;
    } else if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      codes.push_back(0x0D0A);
      at += 2;
    } else {
      ++at;
    }
  }
}

bool LoadLayoutTable(const std::string& name, std::deque<LayoutEntry>& entries) {
  entries.clear();
  const auto file = ArchiveIndex::Instance()->LoadFile(name);
  if (!file) return false;
  // Every line is cut before any is cut into fields.
  const std::vector<std::string_view> lines = CutLines(AsText(*file), EndMarker::Containing);
  if (lines.empty()) ReportEmptyTable(name);
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::string_view line = lines[row];
    const std::vector<std::string_view> fields = CutFields(line, ",");
    // "tffi" means text, two decimals and an integer; a row that does not fit is reported but
    // still read below.
    CheckTableRow(name, row + 1, line, fields, "tffi");
    // Missing fields read as empty, which Atof and Atoi turn into 0: the row "Title,12.5" gives x
    // 12.5, y 0 and mode 0.
    auto field = [&fields](size_t i) { return i < fields.size() ? fields[i] : std::string_view(); };
    LayoutEntry entry;
    entry.text = std::string(field(0));
    // Atof reads the longest prefix, so "12px" gives 12; CheckTableRow has already reported the
    // field.
    entry.x = static_cast<float>(Atof(field(1)));
    entry.y = static_cast<float>(Atof(field(2)));
    entry.mode = Atoi(field(3));
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace engine
