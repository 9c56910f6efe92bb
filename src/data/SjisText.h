#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace data {

// True when needle occurs in text starting on a character boundary, so a trail byte and the
// next lead byte are never taken for a two-byte character.
bool ContainsSjis(std::string_view text, std::string_view needle);

// At most maxBytes of text, never ending in the middle of a two-byte character.
std::string CutSjis(std::string_view text, size_t maxBytes);

}  // namespace data
