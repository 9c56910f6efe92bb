#pragma once

#include <string>

#include "interface/effects/SoundEvents.h"

namespace scenes {

// Plays an action's sound event at its first update only: the cleared name marks that it sounded.
inline void PlaySoundOnce(std::string& soundEvent) {
  if (soundEvent.empty()) return;
  interface::PlaySoundEvent(soundEvent);
  soundEvent.clear();
}

}  // namespace scenes
