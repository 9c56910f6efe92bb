#pragma once

#include <cstdint>

#include "interface/effects/Effect.h"

namespace interface {

// Tints the whole screen; alpha climbs by speed per frame and the fade ends once it passes 1.
class LinearFade : public Effect {
 public:
  explicit LinearFade(float speed) : speed(speed) {}

  int Update() override;
  // One untextured 640 x 480 quad on the effect's layer.
  void Draw() override;

  float alpha = 0.0f;  // the maker sets it; every maker starts at 0
  float speed;
  uint32_t rgb = 0xFFFFFF;  // without alpha
  int layer = 0;
};

// Alpha follows the sine of an angle that climbs by speed degrees per frame, up to 90.
class SineFade : public LinearFade {
 public:
  SineFade(float startAngle, float speed) : LinearFade(speed), angle(startAngle) { rgb = 0; }

  int Update() override;

  float angle;  // degrees

 protected:
  // Steps the angle and the alpha; true once the angle has passed endAngle.
  bool Step(float endAngle);
};

// Up and back down: the angle runs on to 180.
class SineFlash : public SineFade {
 public:
  using SineFade::SineFade;

  int Update() override;
};

}  // namespace interface
