// Placing the party on a floor, through the club.
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {

void DungeonFloor::PlaceParty(float x, float y) { Club::Instance()->PlaceAt(x, y, 3.0f); }

void DungeonFloor::PlacePartyInLine(float x, float y, float facing, float dx, float dy,
                                    float dfacing) {
  Club::Instance()->PlaceInLine(x, y, facing, dx, dy, dfacing);
}

}  // namespace scenes
