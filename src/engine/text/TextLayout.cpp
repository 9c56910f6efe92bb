/*
 * Lays text out on the canvas. DrawRuns places positioned runs and wraps them by pixels, while
 * Typewrite and MeasureWrapped walk a CP932 byte string from the shared cursor and wrap by
 * columns. Every wrap consults LineBreakRules, so an opening bracket moves down with what follows
 * it, and closing punctuation may stay past the limit. DrawRuns and Typewrite call Upload
 * themselves, so the texture matches the canvas when they return.
 */
#include <algorithm>
#include <cmath>

#include "engine/text/FontTable.h"
#include "engine/text/LineBreakRules.h"
#include "engine/text/SjisChars.h"
#include "engine/text/TextImage.h"

namespace engine {
namespace {

constexpr uint32_t kTypewriterColour = 0xFFFFFF;
// Every line after a measured break starts this far in.
constexpr int kWrappedIndent = 32;
// Run positions come from layout files; far beyond any canvas is as good as any larger value.
constexpr float kPenLimit = 1 << 20;

// The value is clamped before the cast because converting a float outside int's range is
// undefined. The cast then truncates toward zero, so 12.9 gives 12 and -0.5 gives 0.
int PenOf(float position) {
  if (!(position == position)) return 0;  // NaN
  return static_cast<int>(std::clamp(position, -kPenLimit, kPenLimit));
}

void Extend(IntRect& bounds, int x, int y, int lineHeight) {
  bounds.left = std::min(bounds.left, x);
  bounds.right = std::max(bounds.right, x);
  bounds.top = std::min(bounds.top, y);
  bounds.bottom = std::max(bounds.bottom, y + lineHeight);
}

int LineHeight(int height) { return FontTable::Instance()->Get(height).metrics.height; }

}  // namespace

void TextImage::DrawRuns(const std::vector<TextRun>& runs, IntRect& bounds, int wrapWidth) {
  bounds = IntRect{};
  if (!runs.empty()) {
    const int x = PenOf(runs.front().x), y = PenOf(runs.front().y);
    bounds = IntRect{x, y, x, y};
  }
  int lineHeight = 0;
  for (const TextRun& run : runs) {
    penX = PenOf(run.x);
    penY = PenOf(run.y);
    // A right-aligned run extends bounds at its x, which is its right end, before drawing, and
    // again at its left end afterwards. It keeps the previous run's line height, since it never
    // updates lineHeight.
    if (run.flags & kRunRightAligned) {
      Extend(bounds, penX, penY, lineHeight);
      LayOutRightAligned(run);
    } else if (run.literal) {
      lineHeight = LayOutLiteral(run);
    } else {
      lineHeight = LayOutRun(run, bounds, wrapWidth);
    }
    Extend(bounds, penX, penY, lineHeight);
  }
  Upload();
}

// Drawn from the last character back, each ending where the next begins; never wrapped.
void TextImage::LayOutRightAligned(const TextRun& run) {
  // DrawGlyphBefore puts each cell's right edge at the pen, so stepping back by the advance leaves
  // penX at the run's left edge.
  for (auto it = run.codes.rbegin(); it != run.codes.rend(); ++it) {
    penX -= DrawGlyphBefore(*it, penX, penY, run.fontHeight, run.color).width;
  }
}

// Returns the line height; a CR LF in data is nothing to draw.
int TextImage::LayOutLiteral(const TextRun& run) {
  int lineHeight = 0;
  for (uint16_t code : run.codes) {
    if (code == kCodeCrLf) continue;
    const TextSize glyph = DrawGlyphAt(code, penX, penY, run.fontHeight, run.color);
    lineHeight = glyph.height;
    penX += glyph.width;
  }
  return lineHeight;
}

int TextImage::RunWidth(const TextRun& run) {
  int width = 0;
  for (uint16_t code : run.codes) {
    if (code != kCodeCrLf) width += MeasureGlyph(code, run.fontHeight).width;
  }
  return width;
}

void TextImage::CutRun(TextRun& run, int right) {
  int pen = PenOf(run.x);
  for (auto it = run.codes.begin(); it != run.codes.end(); ++it) {
    if (*it == kCodeCrLf) continue;
    pen += MeasureGlyph(*it, run.fontHeight).width;
    // With x 100, advances of 16 and right 140, the cells end at 116, 132 and 148. The third
    // passes 140, so it and everything after it are erased. CR LF codes cost no width.
    if (pen > right) {
      run.codes.erase(it, run.codes.end());
      return;
    }
  }
}

// Returns the height of the run's last line.
int TextImage::LayOutRun(const TextRun& run, IntRect& bounds, int wrapWidth) {
  // Wrapped lines return to the run's own x, not to the canvas's left edge.
  const int lineStart = penX;
  const int w = wrapWidth;
  int lineHeight = 0;
  auto newLine = [&](int height) {
    penX = lineStart;
    penY += height;
    bounds.right = w;
  };
  auto data = run.data.begin();
  for (size_t i = 0; i < run.codes.size(); ++i) {
    const uint16_t code = run.codes[i];
    while (data != run.data.end() && data->end <= i) ++data;
    const bool isData = data != run.data.end() && data->begin <= i;
    if (isData && code == kCodeCrLf) continue;
    // There are three tiers; with w 400: from 369 to 384 an opening bracket moves down; past 384
    // anything but closing punctuation does; past 396 everything does. Each break advances by the
    // previous glyph's height.
    if (penX > w - 32 && penX < w - 16 && IsLineEndForbidden(code)) newLine(lineHeight);
    if (penX > w - 16 && !IsLineHeadForbidden(code)) newLine(lineHeight);
    if (penX > w - 4) newLine(lineHeight);
    if (!isData && (code == kCodeCrLf || code == kCodeBackslash)) {
      // At the line start a break does nothing: two backslashes make one break, never an empty
      // line.
      if (penX != lineStart) newLine(LineHeight(kTextFontHeight));
      continue;
    }
    const TextSize glyph = DrawGlyphAt(code, penX, penY, run.fontHeight, run.color);
    lineHeight = glyph.height;
    penX += glyph.width;
  }
  return lineHeight;
}

void TextImage::TypewriterLine(int lineHeight) {
  penX = 0;
  penY += lineHeight;
  column = 0;
}

void TextImage::TypewriterBreak(uint16_t code, int columns, int lineHeight) {
  // With columns 44, a character is still drawn at column 44 unless it is an opening bracket. From
  // column 45 on, the line breaks before anything but closing punctuation.
  if (column == columns && IsLineEndForbidden(code)) TypewriterLine(lineHeight);
  if (column > columns && !IsLineHeadForbidden(code)) TypewriterLine(lineHeight);
}

int TextImage::Typewrite(std::string_view text, int height, int all, int columns) {
  text = UpToZero(text);
  if (text.empty()) return 1;
  const int lineHeight = LineHeight(height);
  if (columns <= 0) columns = kTypewriteColumns;
  bool drawn = false;
  size_t i = cursor;
  // With all 0 the loop stops after the first glyph drawn, but breaks and skipped bytes before
  // that glyph are consumed in the same call.
  while (i < text.size() && (all != 0 || !drawn)) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (platform::IsSjisLeadByte(c)) {
      if (i + 1 >= text.size()) {
        i = text.size();  // a lead byte without its trail byte ends the text
        break;
      }
      const uint16_t code = DoubleByteCode(text, i);
      TypewriterBreak(code, columns, lineHeight);
      penX += DrawGlyphAt(code, penX, penY, height, kTypewriterColour).width;
      column += 2;
      i += 2;
      drawn = true;
    } else if (c == '\\') {
      TypewriterLine(lineHeight);
      // The byte after a backslash is skipped unread. At the text's end this pushes i past the
      // size, which the min below brings back.
      i += 2;  // the second backslash of the break mark
    } else if (IsPrintableSjisByte(c)) {
      TypewriterBreak(c, columns, lineHeight);
      penX += DrawGlyphAt(c, penX, penY, height, kTypewriterColour).width;
      i += 1;
      drawn = true;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      TypewriterLine(lineHeight);
      i += 2;
    } else {
      i += 1;
    }
  }
  cursor = std::min(i, text.size());
  Upload();
  return cursor >= text.size() ? 1 : 0;
}

TextSize TextImage::MeasureWrapped(std::string_view text, int height, int columns) {
  text = UpToZero(text);
  const int lineHeight = LineHeight(height);
  if (columns <= 0) columns = kMeasureColumns;
  int total = 0, widest = 0, lineWidth = 0, c = 0;
  auto newLine = [&] {
    // Height grows only at breaks, so text that fits on one line measures 0 high. Each wrapped
    // line starts 32 pixels in.
    total += lineHeight;
    widest = std::max(widest, lineWidth);
    lineWidth = kWrappedIndent;
    c = 0;
  };
  auto breakBefore = [&](uint16_t code) {
    if (c == columns && IsLineEndForbidden(code)) newLine();
    if (c > columns && !IsLineHeadForbidden(code)) newLine();
  };
  for (size_t i = cursor; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (platform::IsSjisLeadByte(byte)) {
      if (i + 1 >= text.size()) break;
      const uint16_t code = DoubleByteCode(text, i);
      breakBefore(code);
      lineWidth += MeasureGlyph(code, height).width;
      c += 2;
      widest = std::max(widest, lineWidth);
      i += 2;
    } else if (!IsPrintableSjisByte(byte)) {
      // A byte that is neither a lead byte nor printable also skips the byte after it, unread.
      i += 2;  // with the byte after it: CR LF goes without a break
    } else if (byte == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      newLine();
      i += 2;
    } else {
      breakBefore(byte);
      lineWidth += MeasureGlyph(byte, height).width;
      i += 1;
    }
  }
  cursor = 0;
  return {std::max(widest, lineWidth), total};
}

}  // namespace engine
