#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Decimal number readers for data fields, independent of the process locale: leading blanks
// skipped, the longest valid prefix read, 0 when there is none; out-of-range values clamp to the
// type's limits (the floating reader to ±infinity). No hexadecimal, no "inf" or "nan".
[[nodiscard]] int32_t Atoi(std::string_view text);
[[nodiscard]] int64_t Atoi64(std::string_view text);
[[nodiscard]] double Atof(std::string_view text);

// Whether the reader above takes the whole field as a number: blanks around a number with digits.
// "12abc" reads as 12 but is no number, nor is an empty field.
[[nodiscard]] bool IsInteger(std::string_view field);
[[nodiscard]] bool IsDecimal(std::string_view field);
// Whether Atoi reads a number with digits at the start of text, whatever follows it.
[[nodiscard]] bool StartsWithInteger(std::string_view text);

}  // namespace engine
