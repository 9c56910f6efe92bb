/*
 * Moves and tests the club's shared cursor against the roster's club list.
 */
#include "scenes/club/ClubCursor.h"

#include "data/Roster.h"
#include "engine/input/InputDevice.h"
#include "scenes/club/Club.h"

namespace scenes {

void MoveClubCursor() {
  Club& club = *Club::Instance();
  const int32_t axis = engine::InputDevice::Instance()->pressedState.y;
  const auto count = static_cast<int32_t>(data::Roster::Instance()->ClubSize());
  if (axis == 0 || count == 0) return;
  // Only the axis's sign counts: a positive axis on row 4 of five gives 5, which wraps to 0.
  club.cursor += axis < 0 ? -1 : 1;
  if (club.cursor < 0) club.cursor = count - 1;
  if (club.cursor >= count) club.cursor = 0;
}

bool ClubCursorOnMember() {
  const Club& club = *Club::Instance();
  return club.cursor >= 0 &&
         static_cast<size_t>(club.cursor) < data::Roster::Instance()->ClubSize();
}

}  // namespace scenes
