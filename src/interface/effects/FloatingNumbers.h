#pragma once

#include <cstdint>

#include "engine/graphics/Geometry.h"
#include "interface/effects/Effect.h"

namespace interface {

// One digit of a damage or healing number, fading in and out in place after its delay.
class DigitPopEffect : public Effect {
 public:
  static constexpr int kStartValue = 180;

  DigitPopEffect();

  // Digits other than 0 to 9 show the image of 0.
  void Setup(int digit, const engine::Vec2* at, uint32_t argb, int delayFrames);
  int Update() override;
  void Draw() override;

  int value = kStartValue;  // 180 down to 0: the fade's angle in degrees, backwards
  uint32_t colour = 0;
  int delay = 0;
};

// Adds the digits of value to the effect manager, last digit first at the right, each further one
// 16 pixels to the left and two updates later; red when negative, blue otherwise, nothing for 0.
void SpawnFloatingNumber(int value, const engine::Vec2* position);

}  // namespace interface
