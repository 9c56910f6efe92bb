#include "scenes/battle/Battle.h"

namespace scenes {

// What a won fight leads to: the star battle, a stage boss, the negotiation with its rewards and
// the level-ups belong here. Until they arrive a won battle simply ends.
int Battle::TakeWonPath() { return kBattleOver; }

// The states of the negotiation, the rewards, the level-ups and the star modes. Until they arrive
// only the end of the battle does anything: it reports the battle over.
int Battle::UpdateOutcome() { return state == BattleState::End ? kBattleOver : kBattleGoesOn; }

}  // namespace scenes
