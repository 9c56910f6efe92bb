#include "scenes/battle/PartyMember.h"

namespace scenes {

// The member's queued moves and drawing are built with its attack moves; until then it only runs
// what others queue for it.
int PartyMember::UpdateActions() { return RunFrontAction() ? 1 : 0; }

void PartyMember::PerformAction(BattleActor* /*target*/) {}

}  // namespace scenes
