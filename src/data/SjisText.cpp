/*
 * Searches and cuts Shift-JIS text on character boundaries: both functions walk from the start in
 * steps of CharLength, so a two-byte character is always passed as one unit.
 */
#include "data/SjisText.h"

#include "platform/Sjis.h"

namespace data {
namespace {

// A lead byte as the last byte counts as one, so a step never passes the end of the text.
size_t CharLength(std::string_view text, size_t at) {
  return platform::IsSjisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2
                                                                                                : 1;
}

}  // namespace

bool ContainsSjis(std::string_view text, std::string_view needle) {
  for (size_t at = 0; at < text.size(); at += CharLength(text, at)) {
    if (text.substr(at).starts_with(needle)) return true;
  }
  return needle.empty();
}

std::string CutSjis(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + CharLength(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return std::string(text.substr(0, end));
}

}  // namespace data
