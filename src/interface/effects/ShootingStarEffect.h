#pragma once

#include <cstdint>
#include <deque>

#include "engine/graphics/Geometry.h"
#include "interface/effects/Effect.h"

namespace interface {

// A coloured star falling from beyond the top right with a fading trail (a star intro).
class ShootingStarEffect : public Effect {
 public:
  static constexpr int kTrailLength = 5;

  ShootingStarEffect();

  // Eight draws of the shared generator: colour, start, speed, spin and scale.
  void Setup(int delayFrames);
  int Update() override;
  void Draw() override;

  int delay = 0;
  engine::Vec2 starVelocity;  // the star's own; the base velocity stays unused
  uint32_t colour = 0;
  float angle = 0.0f;  // degrees
  float spin = 0.0f;   // degrees per update
  float scale = 1.0f;
  std::deque<engine::Vec2> trail;  // newest first
};

}  // namespace interface
