/*
 * Cuts text by whole Shift-JIS characters.
 */
#include "data/TextLimit.h"

#include <algorithm>

#include "platform/Sjis.h"

namespace data {

std::string LimitText(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t length = platform::IsSjisLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + length > maxBytes) break;
    end += length;
  }
  // A final lead byte still counts as two, so end can pass the text by one: "ab" plus a lead byte
  // with maxBytes 10 leaves end at 4, and min brings it back to 3.
  return std::string(text.substr(0, std::min(end, text.size())));
}

}  // namespace data
