#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/TextNumbers.h"

namespace engine {

// The rules by which every Shift-JIS table, layout and script is cut. A text ends at its size or
// at its first zero byte; a two-byte character is never cut apart and its trail byte is never
// taken for a delimiter. Delimiters are single-byte characters. Nothing here keeps state between
// calls.

// One row of a window layout file: text, x, y, mode.
struct LayoutEntry {
  float x = 0.0f;
  float y = 0.0f;
  int32_t mode = 0;
  std::string text;
};

enum class EndMarker {
  Containing,  // tables and layouts: the first line that contains "//"
  Exact,       // scripts: the first line that is exactly "//"
};

// The fields of text between runs of delimiters: empty fields vanish.
[[nodiscard]] std::vector<std::string_view> CutFields(std::string_view text,
                                                      std::string_view delimiters);

// The lines of text (cut at CR and LF; empty lines vanish) before the end-marker line.
[[nodiscard]] std::vector<std::string_view> CutLines(std::string_view text, EndMarker marker);

// The lines of the data file name before the first line containing "//"; empty when it is missing.
// A file found without lines is told of as an empty table. False when the file is missing.
bool LoadLines(const std::string& name, std::deque<std::string>& lines);

// The lines of a table that ArchiveIndex::LoadTextFile gave (the file's bytes, then "//" and two
// zeros) before the first line containing "//". A last row without its line break joins that "//"
// and is lost with it, as such a table has always been read; that row is told of, with the first
// fault of its comma fields against shape (TableReports.h), and so is a table without rows.
[[nodiscard]] std::vector<std::string_view> CutTextFileLines(const std::string& name,
                                                             std::string_view text,
                                                             std::string_view shape);

// Loads name and cuts it into lines inside the returned buffer, each line end overwritten by a
// zero, up to the first line that is exactly "//". The lines point into the buffer: keep it while
// they are used. Null, with lines empty, when the file is missing.
[[nodiscard]] std::unique_ptr<char[]> LoadLinesInPlace(const std::string& name,
                                                       std::deque<char*>& lines);

// The comma fields of line; empty fields vanish.
void SplitCsv(std::string_view line, std::deque<std::string>& fields);

// The field at cursor, up to the first delimiter byte, which the cursor then passes; empty fields
// are kept. When no delimiter follows, the field is the rest and the cursor becomes empty; an
// empty cursor gives nothing.
std::optional<std::string_view> SplitToken(std::optional<std::string_view>& cursor,
                                           std::string_view delimiters);

// Appends one 16-bit code per character: lead * 256 + trail for two-byte characters, printable
// bytes as themselves, CR LF as 0x0D0A; other bytes are dropped. A lead byte with no trail byte
// gives lead * 256 and ends the text.
void ToCharCodes(std::string_view text, std::deque<uint16_t>& codes);

// The rows of the layout file name (text, x, y, mode; later fields ignored). A row short of
// fields keeps 0 for the missing numbers. An empty layout, a short row and a number field that is
// no number are told of (TableReports.h). False when the file is missing.
bool LoadLayoutTable(const std::string& name, std::deque<LayoutEntry>& entries);

}  // namespace engine
