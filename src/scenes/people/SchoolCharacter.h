#pragma once

#include <cstdint>

namespace scenes {

// A map cell as floats: pixel positions divided by 32, not truncated, so a position between cells
// never equals a person's cell.
struct MapCell {
  float x = 0;
  float y = 0;
};

// The cell one step from the pixel position (x, y) in facing (truncated; 1 up, 2 right, 3 down,
// 4 left; any other facing stays on the position's own cell).
MapCell CellAhead(float x, float y, float facing);

// A person standing on a map cell who turns to the party and talks: five on the school map, two on
// a dungeon's bottom floor. Holds a reference on "char.qvt" for its lifetime.
class SchoolCharacter {
 public:
  SchoolCharacter();
  ~SchoolCharacter();
  SchoolCharacter(const SchoolCharacter&) = delete;
  SchoolCharacter& operator=(const SchoolCharacter&) = delete;

  // Types 1 to 7 also place the person on their cell, facing down, in their own look.
  void SetType(int32_t newType);
  // The person's line from "メッセージ.txt" for the progress n (1 to 9), or null when the table
  // has none. Type 7 counts every call in GameData's talk counter.
  [[nodiscard]] const char* Talk(int32_t n) const;
  // The standing cell for the person's facing, on layer 5.
  void Draw(float scrollX, float scrollY) const;

  bool StandsOn(MapCell cell) const { return cellX == cell.x && cellY == cell.y; }
  // Turns to look back at someone who faces them with partyFacing (truncated; 1 to 4, others
  // change nothing).
  void FaceTowards(float partyFacing);

  int32_t type = -1;
  float cellX = -1;
  float cellY = -1;
  float facing = 0;
  int16_t graphic = 0;
  int16_t colourVariant = 0;
};

}  // namespace scenes
