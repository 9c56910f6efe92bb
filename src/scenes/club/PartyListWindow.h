#pragma once

namespace scenes {

// The club's party-list image in its frame at (x, y) with the pointer on row (rows 0 to 4); the
// member windows share it.
void DrawPartyListWindow(float x, float y, int row);

// One frame of the vertical axis over count rows, wrapping at both ends; with no rows the cursor
// stays where it is. True when it moved.
bool MoveOverRows(int& cursor, int count);

}  // namespace scenes
