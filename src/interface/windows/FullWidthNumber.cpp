/*
 * Converts a number to full-width text. std::to_chars writes it in plain decimal, and each
 * character is then swapped for its two-byte form. For example, -12 becomes 0x81 0x7C, 0x82 0x50,
 * 0x82 0x51.
 */
#include "interface/windows/FullWidthNumber.h"

#include <charconv>

namespace interface {

std::string FullWidthNumber(int32_t number) {
  char plain[16];
  const auto [end, error] = std::to_chars(plain, plain + sizeof plain, number);
  std::string wide;
  // A conversion failure gives an empty string. A 16-byte buffer holds any int32_t, so this case
  // does not arise.
  if (error != std::errc()) return wide;
  for (const char* c = plain; c != end; ++c) {
    if (*c == '-') {
      wide += "\x81\x7C";
    } else {
      wide += '\x82';
      wide += static_cast<char>(0x4F + (*c - '0'));
    }
  }
  return wide;
}

}  // namespace interface
