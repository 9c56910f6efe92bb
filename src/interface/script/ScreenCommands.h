#pragma once

#include <cstdint>

#include "interface/script/ScriptCommand.h"

namespace interface {

// Holds the script for ms milliseconds of the game clock.
class WaitCommand : public ScriptCommand {
 public:
  // A negative ms waits as 0 would.
  explicit WaitCommand(int ms);

  int Update() override;
  void Draw() override {}

  int32_t ms;
  uint32_t start;
};

// Tints the whole screen from clear to opaque over 20 frames.
class FadeCommand : public ScriptCommand {
 public:
  explicit FadeCommand(uint32_t rgb = 0xFFFFFF, int layer = 4) : layer(layer), rgb(rgb) {}

  int Update() override;
  void Draw() override;

  int32_t layer;
  float alpha = 0.0f;
  uint32_t rgb;
};

// Covers the whole screen once its delay has run out; never done.
class OverlayCommand : public ScriptCommand {
 public:
  OverlayCommand(uint32_t colour, int delay, int layer)
      : colour(colour), delay(delay), layer(layer) {}

  int Update() override;
  void Draw() override;

  uint32_t colour;
  int32_t delay;
  int32_t layer;
};

// Blinks the whole screen twice, on counts 2 and 12, and is done after 21 frames.
class FlashCommand : public ScriptCommand {
 public:
  FlashCommand(uint32_t colour, int layer) : colour(colour), layer(layer) {}

  int Update() override;
  void Draw() override;

  uint32_t colour;
  int32_t layer;
  int32_t count = 0;
};

}  // namespace interface
