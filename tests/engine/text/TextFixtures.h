#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>

#include "engine/files/TextReader.h"
#include "engine/text/LineBreakRules.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextRun.h"
#include "platform/Sjis.h"

namespace test {

// The character code of one CP932 character.
inline uint16_t Code(const std::string& cp932) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(cp932[i]); };
  return cp932.size() == 2 ? static_cast<uint16_t>(b(0) << 8 | b(1)) : b(0);
}

inline std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A left-aligned white run of 18-pixel text.
inline engine::TextRun MakeRun(const std::string& cp932, float x, float y, uint32_t flags = 0) {
  engine::TextRun run;
  run.x = x;
  run.y = y;
  run.flags = flags;
  engine::ToCharCodes(cp932, run.codes);
  return run;
}

// A letter or mark that lays out as c does at font height 18: the same advance and the same
// line-breaking rules. 0 (and a failure) when the font has none.
inline char SameLayoutAs(char c) {
  const auto code = static_cast<unsigned char>(c);
  const auto width = [](unsigned char ch) { return engine::TextImage::MeasureGlyph(ch, 18).width; };
  for (unsigned char other = 0x21; other < 0x7F; ++other) {
    if (other == ',' || other == '\\' || width(other) != width(code)) continue;
    if (engine::IsLineHeadForbidden(other) != engine::IsLineHeadForbidden(code)) continue;
    if (engine::IsLineEndForbidden(other) != engine::IsLineEndForbidden(code)) continue;
    return static_cast<char>(other);
  }
  ADD_FAILURE() << "nothing lays out as " << c;
  return 0;
}

// A plain name as wide as name: each single-byte comma and backslash, which texts read as
// markup, replaced by a character that lays out as it does.
inline std::string PlainTwin(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < name.size()) {
      out += name.substr(i++, 2);
    } else {
      out += (c == ',' || c == '\\') ? SameLayoutAs(c) : c;
    }
  }
  return out;
}

}  // namespace test
