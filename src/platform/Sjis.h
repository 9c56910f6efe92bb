#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to CP932 (Windows Shift-JIS); characters with no CP932 form are dropped.
std::string Utf8ToCp932(std::string_view utf8);

// CP932 to UTF-8; bytes that form no CP932 character become '?'.
std::string Cp932ToUtf8(std::string_view cp932);

// A CP932 text as UTF-8 in double quotes, for a report; cut adds "..." before the closing quote.
std::string QuotedUtf8(std::string_view cp932, bool cut = false);

// True when the byte starts a two-byte CP932 character.
constexpr bool IsSjisLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace platform

// A game text literal: written in UTF-8 in the source, converted to CP932 once per use site.
#define SJIS(utf8_literal)                                                      \
  ([]() -> const std::string& {                                                 \
    static const std::string converted = ::platform::Utf8ToCp932(utf8_literal); \
    return converted;                                                           \
  }())
