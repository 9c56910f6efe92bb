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

// A line on stderr about a row of a data file (counted from 1 among its non-empty lines) that is
// left out or read only in part.
void ReportDataRow(const std::string& cp932Name, size_t row, const char* what);

}  // namespace data
