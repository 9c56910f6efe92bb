#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextRun.h"

namespace engine {

// A text of the game's own words with data among them, such as a member's name in a message. The
// words are read as any text is (a comma cuts a text box's pages, a backslash breaks a line); the
// data is shown as it is.
struct TextWithData {
  TextWithData() = default;
  explicit TextWithData(std::string_view words) : bytes(words) {}

  TextWithData& Append(std::string_view words);
  TextWithData& AppendData(std::string_view text);

  bool operator==(const TextWithData&) const = default;

  std::string bytes;
  std::vector<Span> data;  // the bytes that are data, in order
};

// Calls part(text, isData) for the parts of bytes in order: the words before each data span, the
// span, and the words after the last one.
template <class Part>
void ForEachPart(std::string_view bytes, const std::vector<Span>& data, Part&& part) {
  size_t at = 0;
  for (const Span& span : data) {
    const size_t begin = std::clamp(span.begin, at, bytes.size());
    const size_t end = std::clamp(span.end, begin, bytes.size());
    part(bytes.substr(at, begin - at), false);
    part(bytes.substr(begin, end - begin), true);
    at = end;
  }
  part(bytes.substr(at), false);
}

// Appends the character codes of bytes to run, those of the data spans marked as data. Each part
// is decoded by itself, so no character of the data takes a byte from the words around it.
void AppendCodes(std::string_view bytes, const std::vector<Span>& data, TextRun& run);

}  // namespace engine
