#pragma once

#include <cstdint>
#include <deque>

namespace engine {

constexpr uint32_t kRunRightAligned = 0x01;
constexpr uint16_t kCodeCrLf = 0x0D0A;
constexpr uint16_t kCodeBackslash = 0x5C;

// One run of text for TextImage::DrawRuns, in the codes of ToCharCodes (lead * 256 + trail,
// single bytes as themselves, CR LF as 0x0D0A).
struct TextRun {
  int32_t fontHeight = 18;
  uint32_t flags = 0;  // kRunRightAligned: the run ends at x instead of starting there
  float x = 0;         // the pen's start on the canvas, truncated to whole pixels
  float y = 0;
  std::deque<uint16_t> codes;
  uint32_t color = 0xFFFFFF;
  // Data such as a member's name, drawn as it is on one line: a backslash is a character, and
  // neither break marks nor the wrap width start a new line.
  bool literal = false;
};

}  // namespace engine
