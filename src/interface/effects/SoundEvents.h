#pragma once

#include <functional>
#include <string>

namespace interface {

// Effects play their sounds through the game data's sound-effect list, which sits above this
// layer's includes; the game data hands its player in once at start-up.
using SoundEventPlayer = std::function<void(const std::string& eventName)>;

// Replaces the player; an empty one makes every sound event silent.
void SetSoundEventPlayer(SoundEventPlayer player);
// Plays the event through the player, or nothing when none is set.
void PlaySoundEvent(const std::string& eventName);

}  // namespace interface
