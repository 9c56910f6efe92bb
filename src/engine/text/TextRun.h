#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace engine {

constexpr uint32_t kRunRightAligned = 0x01;
constexpr uint16_t kCodeCrLf = 0x0D0A;
constexpr uint16_t kCodeBackslash = 0x5C;

// The positions [begin, end) of a part of a sequence: codes of a run, bytes of a text.
struct Span {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const Span&) const = default;
};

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
  // The codes, in order, that are data within the text around them, such as a name in a message:
  // a backslash there is a character and a CR LF nothing to draw, while the wrap width applies as
  // to any character.
  std::vector<Span> data;
};

}  // namespace engine
