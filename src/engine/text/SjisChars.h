#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Sjis.h"

namespace engine {

// A single-byte character that has a glyph: ASCII letters and signs, and half-width katakana.
constexpr bool IsPrintableSjisByte(unsigned char c) {
  return (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDF);
}

// The character code of the two bytes at i: lead byte * 256 + trail byte.
inline uint16_t DoubleByteCode(std::string_view text, size_t i) {
  return static_cast<uint16_t>(static_cast<unsigned char>(text[i]) << 8 |
                               static_cast<unsigned char>(text[i + 1]));
}

// The text up to its first zero byte, as a C string would end.
inline std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace engine
