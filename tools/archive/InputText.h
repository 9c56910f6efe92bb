#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tool {

// The text files the tool reads besides the game's own (sprite lists, map descriptions): UTF-8
// lines ending in LF or CR LF; a line whose first character other than a blank is '#' is a
// comment where a format allows comments.

// One line of an input file, without its line end, and where it stands ("file:number") for
// messages.
struct InputLine {
  int number = 0;
  std::string text;
  std::string where;
};

// Every line of the file (at most maxSize bytes), in order; a ToolError when it can't be read.
std::vector<InputLine> ReadInputLines(const std::filesystem::path& path, size_t maxSize);

// The text without blanks (spaces, tabs, CRs, form feeds) at either end.
std::string Trim(std::string_view text);

// True for a line of nothing but blanks, or one whose first other character is '#'.
bool IsBlankOrComment(std::string_view line);

// The comma fields of a line, each trimmed; empty fields count, a trailing comma included.
std::vector<std::string> SplitFields(std::string_view line);

// The words of a line between runs of blanks.
std::vector<std::string> SplitWords(std::string_view line);

// A whole decimal number, or a ToolError naming where it stands.
int ParseInt(const std::string& field, const std::string& where);

}  // namespace tool
