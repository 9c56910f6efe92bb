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

}  // namespace engine
