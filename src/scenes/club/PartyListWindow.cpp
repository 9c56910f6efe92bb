/*
 * Draws the club's party list in its frame with a pointer beside one row, and moves a row cursor
 * by the vertical axis, wrapping at both ends.
 */
#include "scenes/club/PartyListWindow.h"

#include "engine/input/InputDevice.h"
#include "interface/windows/WindowDrawing.h"
#include "scenes/club/Club.h"

namespace scenes {

namespace {

constexpr int kPointerRows = 5;
constexpr float kPointerLeft = 8;
constexpr float kPointerTop = 10;
constexpr float kPointerPitch = 17;

}  // namespace

void DrawPartyListWindow(float x, float y, int row) {
  const Club& club = *Club::Instance();
  const engine::Vec2 frame{x - interface::kFrameBorder, y};
  interface::DrawWindowFrame(club.partyListRect(), interface::kWindowLayer, nullptr, &frame);
  club.DrawPartyList(interface::kWindowLayer, {x, y}, 1.0f);
  if (row < 0 || row >= kPointerRows) return;
  // Row 2 with y at 100 puts the pointer at 100 + 10 + 17 × 2 = 144, eight pixels left of x.
  const engine::Vec2 pointer{x - kPointerLeft, y + kPointerTop + kPointerPitch * row};
  interface::DrawPointer(&pointer, nullptr);
}

bool MoveOverRows(int& cursor, int count) {
  const int axis = engine::InputDevice::Instance()->pressedState.y;
  if (axis == 0 || count <= 0) return false;
  cursor += axis < 0 ? -1 : 1;
  // Over 5 rows, down from 4 gives 5 and wraps to 0; up from 0 gives -1 and wraps to 4.
  if (cursor < 0) cursor = count - 1;
  if (cursor >= count) cursor = 0;
  return true;
}

}  // namespace scenes
