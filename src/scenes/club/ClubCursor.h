#pragma once

namespace scenes {

// The vertical axis of this frame moves the club's cursor over the club list, wrapping at both
// ends; an empty list has no row to move to.
void MoveClubCursor();

// Whether the club's cursor stands on a member of the club list.
bool ClubCursorOnMember();

}  // namespace scenes
