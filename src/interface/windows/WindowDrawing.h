#pragma once

#include "engine/graphics/Geometry.h"
#include "engine/text/IntRect.h"

namespace interface {

constexpr int kWindowLayer = 3;
constexpr float kFrameBorder = 16.0f;
constexpr int kScreenWidth = 640;

// How far right of x a window's content may reach with its right frame still on the screen.
[[nodiscard]] int ContentRightOnScreen(float x);

// The nine pieces of "wnd.qvt" around rect, centred on centre or moved by topLeft; nothing when
// both are null.
void DrawWindowFrame(const engine::IntRect& rect, int layer, const engine::Vec2* centre,
                     const engine::Vec2* topLeft);
// The list pointer, centred on centre, else from topLeft.
void DrawPointer(const engine::Vec2* centre, const engine::Vec2* topLeft);
// 1 up, 2 right, 3 down, 4 left, centred on the point and always on layer 3; other directions
// draw nothing.
void DrawCursorArrow(int direction, const engine::Vec2* centre);
// One big digit ("number0000.png" for anything but 1 to 9) at half size, centred on position,
// which then moves 8 pixels left for the digit before it.
void DrawBigDigit(int digit, engine::Vec2* position);

}  // namespace interface
