/*
 * ReadInputLines loads a file through ReadInput and splits it into numbered lines, each carrying
 * its file:number location for messages. Callers test each line with IsBlankOrComment, break it up
 * with SplitWords or SplitFields, and pass fields with that location to ParseInt, whose error
 * names where the bad number stands.
 */
#include "InputText.h"

#include <sstream>

#include "ToolSupport.h"

namespace tool {
namespace {

constexpr std::string_view kBlanks = " \t\r\f\v";

}  // namespace

std::vector<InputLine> ReadInputLines(const std::filesystem::path& path, size_t maxSize) {
  const std::vector<uint8_t> bytes = ReadInput(path, maxSize);
  std::stringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<InputLine> lines;
  std::string line;
  for (int number = 1; std::getline(text, line); ++number) {
    // Only a final CR is dropped, so CR LF ends read like LF; number counts every line, blank and
    // comment lines included.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back({number, line, path.string() + ":" + std::to_string(number)});
  }
  return lines;
}

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

bool IsBlankOrComment(std::string_view line) {
  const size_t first = line.find_first_not_of(kBlanks);
  return first == std::string_view::npos || line[first] == '#';
}

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    // With no comma left, npos - start spans the rest of the line, so the last field is pushed
    // before the loop ends; a trailing comma thus gives an empty last field, and an empty line
    // gives one empty field.
    fields.push_back(Trim(line.substr(start, comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::stringstream stream{std::string(line)};
  std::string word;
  while (stream >> word) words.push_back(word);
  return words;
}

int ParseInt(const std::string& field, const std::string& where) {
  size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(field, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != field.size()) {
    throw ToolError(where + ": " + Quote(field) + " is not a whole number");
  }
  return value;
}

}  // namespace tool
