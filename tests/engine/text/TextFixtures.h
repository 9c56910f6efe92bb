#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/files/TextReader.h"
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

}  // namespace test
