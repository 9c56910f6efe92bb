#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace data {

// text cut to at most maxBytes bytes without splitting a two-byte character: what fits the
// fixed-size text fields of the game's records.
std::string LimitText(std::string_view text, size_t maxBytes);

}  // namespace data
