#pragma once

#include <cstdint>

#include "scenes/floor/DungeonFloor.h"

namespace scenes {

// The layout (1 to 8) that r = NextBelow(100) falls on, by the treasure chance and the floor's
// treasure.
int32_t LayoutForDraw(bool treasureChance, TreasureKind treasure, int32_t r);
// The treasure of c = 1 + NextBelow(500) (or 41 + NextBelow(460)) without the treasure chance.
TreasureKind PlainTreasure(int32_t c, bool diaryFound);
// The treasure of r = NextBelow(100) during the treasure chance.
TreasureKind ChanceTreasure(int32_t r);

}  // namespace scenes
