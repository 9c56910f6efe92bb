#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "interface/effects/Effect.h"

namespace interface {

// A one-frame flash of the whole screen (a critical hit). Every update reports finished, so it is
// drawn only when added after the frame's UpdateAll.
class ScreenBlink : public Effect {
 public:
  int Update() override;
  // The full-screen quad on layer 0 while phase is 0.
  void Draw() override;

  int phase = 0;
  int blinks = 0;
  int period = 0;
  uint32_t colour = 0;  // ARGB, alpha included
};

// Shakes every quad layer up and down with a decaying amplitude.
class ScreenShakeEffect : public Effect {
 public:
  int Update() override;
  // Sets this frame's screen offset; the frame's end puts it back.
  void Draw() override;

  float amplitude = 0.0f;  // pixels
  float time = 0.0f;
  float step = 0.0f;
};

// Keeps the effect count above zero for frames + 1 updates, so waiters wait that long.
class FrameDelay : public Effect {
 public:
  int Update() override;
  void Draw() override {}

  int frames = 0;
};

// Plays its sound event at its first update and ends there; queued, it waits for the running
// effects to finish first.
class SoundCueEffect : public Effect {
 public:
  explicit SoundCueEffect(std::string eventName) { soundEvent = std::move(eventName); }

  int Update() override;
  void Draw() override {}
};

}  // namespace interface
