/*
 * Drawing helpers shared by windows: a nine-piece frame stretched around a content rectangle, the
 * list pointer, cursor arrows and big digits. Each sprite is looked up by name in its pack, and
 * the drawing is skipped when that pack is missing. DrawWindowFrame first turns the rectangle into
 * screen coordinates. Then, for each piece, it maps the piece's column and row to one span of a
 * border, inner, border grid.
 */
#include "interface/windows/WindowDrawing.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/graphics/PackRegistry.h"

namespace interface {

namespace {

// The draw order given to every frame piece.
constexpr int kFrameOrder = 1;

engine::TexturePack* Pack(const char* name) {
  return engine::PackRegistry::Instance()->GetPack(name);
}

struct FramePiece {
  const char* sprite;
  int column;  // 0 left of the inner rectangle, 1 over it, 2 right of it
  int row;
};

// Row by row from the top-left; the sprite numbers follow a keypad layout, 7 8 9 on top and 1 2 3
// at the bottom.
constexpr std::array<FramePiece, 9> kFramePieces = {{
    {"w_frame7.png", 0, 0},
    {"w_frame8.png", 1, 0},
    {"w_frame9.png", 2, 0},
    {"w_frame4.png", 0, 1},
    {"w_frame5.png", 1, 1},
    {"w_frame6.png", 2, 1},
    {"w_frame1.png", 0, 2},
    {"w_frame2.png", 1, 2},
    {"w_frame3.png", 2, 2},
}};

// The span of column or row k: the border before the inner span, the inner span, the border after.
void Span(int k, float low, float high, float& from, float& to) {
  // k must be 0, 1 or 2, since k + 1 indexes edges. With low 100 and high 300, the columns span 84
  // to 100, 100 to 300 and 300 to 316.
  const std::array<float, 4> edges = {low - kFrameBorder, low, high, high + kFrameBorder};
  from = edges[static_cast<size_t>(k)];
  to = edges[static_cast<size_t>(k) + 1];
}

}  // namespace

int ContentRightOnScreen(float x) {
  // The floor keeps a fractional x from rounding the limit outward: x 64 gives 560, and x 63.5
  // gives 560 rather than 561.
  return static_cast<int>(std::floor(static_cast<float>(kScreenWidth) - kFrameBorder - x));
}

void DrawWindowFrame(const engine::IntRect& rect, int layer, const engine::Vec2* centre,
                     const engine::Vec2* topLeft) {
  engine::RectF inner;
  // When both are given, centre wins over topLeft.
  if (centre) {
    // Halved as floats, so an odd size keeps its last pixel.
    const float halfW = static_cast<float>(rect.right - rect.left) / 2.0f;
    const float halfH = static_cast<float>(rect.bottom - rect.top) / 2.0f;
    // With rect 0, 0, 101, 50 centred at 320, 240, halfW is 50.5 and inner spans 269.5 to 370.5,
    // still 101 wide.
    inner = {centre->x - halfW, centre->y - halfH, centre->x + halfW, centre->y + halfH};
  } else if (topLeft) {
    // rect's own left and top are kept and shifted, so a rectangle not starting at 0 is drawn
    // offset from topLeft.
    inner = {static_cast<float>(rect.left) + topLeft->x, static_cast<float>(rect.top) + topLeft->y,
             static_cast<float>(rect.right) + topLeft->x,
             static_cast<float>(rect.bottom) + topLeft->y};
  } else {
    return;
  }
  engine::TexturePack* pack = Pack("wnd.qvt");
  if (!pack) return;
  for (const FramePiece& piece : kFramePieces) {
    engine::RectF dst;
    Span(piece.column, inner.left, inner.right, dst.left, dst.right);
    Span(piece.row, inner.top, inner.bottom, dst.top, dst.bottom);
    // Each piece is stretched to fill its cell, so the borders stay 16 pixels and the middle takes
    // the rectangle's size.
    pack->DrawSpriteStretched(piece.sprite, &dst, layer, kFrameOrder, nullptr, 1.0f, 0);
  }
}

void DrawPointer(const engine::Vec2* centre, const engine::Vec2* topLeft) {
  if (!centre && !topLeft) return;
  engine::TexturePack* pack = Pack("wnd.qvt");
  // topLeft is passed only when centre is null, so the sprite is never given both.
  if (pack)
    pack->DrawSprite("cursor.png", kWindowLayer, 0, centre, centre ? nullptr : topLeft, 1.0f);
}

void DrawCursorArrow(int direction, const engine::Vec2* centre) {
  static const std::array<std::string, 4> kArrows = {"cursorup.png", "cursorright.png",
                                                     "cursordown.png", "cursorleft.png"};
  if (direction < 1 || direction > 4 || !centre) return;
  engine::TexturePack* pack = Pack("cursor.qvt");
  if (pack) {
    // direction 3, for example, reads index 2, cursordown.png.
    pack->DrawSprite(kArrows[static_cast<size_t>(direction - 1)], kWindowLayer, 0, centre, nullptr,
                     1.0f);
  }
}

void DrawBigDigit(int digit, engine::Vec2* position) {
  static const std::array<std::string, 10> kDigits = {
      "number0000.png", "number0001.png", "number0002.png", "number0003.png", "number0004.png",
      "number0005.png", "number0006.png", "number0007.png", "number0008.png", "number0009.png"};
  if (!position) return;
  // 0 and anything outside 1 to 9 share number0000.png.
  const size_t index = digit >= 1 && digit <= 9 ? static_cast<size_t>(digit) : 0;
  engine::TexturePack* pack = Pack("number.qvt");
  if (pack) pack->DrawSpriteScaled(kDigits[index], 0, 0, position, 0.5f, 1.0f, 0xFFFFFF);
  // The step happens even when the pack is missing. Called for 2 and then 4 from x 100, the 2
  // lands at 100 and the 4 at 92.
  position->x -= 8.0f;
}

}  // namespace interface
