#pragma once

#include <string>

#include "engine/graphics/Geometry.h"
#include "interface/effects/Effect.h"

namespace interface {

// The overlay that goes with a monster's entrance: invisible while its delay runs, then it plays
// its sound once and moves its progress from 0 to 1 by a fixed step.
class EntranceEffect : public Effect {
 public:
  int Update() override;

  float progress = 0.0f;
  int delay = 0;

 protected:
  EntranceEffect(float stepPerFrame, const std::string& sound);
  bool Hidden() const { return delay >= 0; }

 private:
  float step_;
};

class EntranceFromLeftEffect : public EntranceEffect {
 public:
  EntranceFromLeftEffect();
  void Setup(std::string imageName, const engine::RectF* grownArea, int delayFrames);
  // Grows from the area's left edge to its full width while fading to 0.1.
  void Draw() override;

  engine::RectF area;
};

class EntranceFromAboveEffect : public EntranceEffect {
 public:
  static constexpr int kExtraDelay = 21;

  EntranceFromAboveEffect();
  // Waits kExtraDelay updates more than asked.
  void Setup(std::string imageName, const engine::Vec2* at, int delayFrames);
  void Draw() override;

  engine::Vec2 point;
};

class EntranceFromGroundEffect : public EntranceEffect {
 public:
  EntranceFromGroundEffect();
  void Setup(std::string imageName, const engine::Vec2* at, int delayFrames);
  // Always on the ground line; only the point's x is used.
  void Draw() override;

  engine::Vec2 point;
};

class EntranceWithFireEffect : public EntranceEffect {
 public:
  EntranceWithFireEffect();
  // size is the monster's width and height; the width scales the picture.
  virtual void Setup(std::string imageName, const engine::Vec2* at, const engine::Vec2* extent,
                     int delayFrames);
  void Draw() override;

  engine::Vec2 point;
  engine::Vec2 size;

 protected:
  EntranceWithFireEffect(float stepPerFrame, const std::string& sound);
  void DrawWithAlpha(float alpha);
};

// Fire's picture, shown in three flashes, the last ending at full strength.
class EntranceWithThunderEffect : public EntranceWithFireEffect {
 public:
  EntranceWithThunderEffect();
  void Draw() override;
};

}  // namespace interface
