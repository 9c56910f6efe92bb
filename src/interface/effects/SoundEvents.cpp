#include "interface/effects/SoundEvents.h"

#include <utility>

namespace interface {

namespace {

// A function-local static, so the player exists at the first call of either function, whatever the
// order of static initialisation.
SoundEventPlayer& Player() {
  static SoundEventPlayer player;
  return player;
}

}  // namespace

void SetSoundEventPlayer(SoundEventPlayer player) { Player() = std::move(player); }

void PlaySoundEvent(const std::string& eventName) {
  if (Player()) Player()(eventName);
}

}  // namespace interface
