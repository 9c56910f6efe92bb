#pragma once

#include <cstdint>
#include <string>

#include "engine/graphics/Geometry.h"
#include "interface/effects/Effect.h"

namespace interface {

// One sprite shown for a number of updates (a sword trail).
class TimedSpriteEffect : public Effect {
 public:
  void Setup(std::string packName, std::string imageName, const engine::Vec2* at, int frameCount,
             uint32_t argb);
  int Update() override;
  void Draw() override;

  int frames = 0;  // updates left
  uint32_t colour = 0;
};

// One scaled sprite shown for whole or fractional seconds (a banner).
class ScaledTimedSpriteEffect : public Effect {
 public:
  // A null position centres the sprite on the screen.
  void Setup(std::string packName, std::string imageName, uint32_t argb, float scaleBy, int seconds,
             const engine::Vec2* at);
  void SetupSeconds(std::string packName, std::string imageName, uint32_t argb, float scaleBy,
                    float seconds, const engine::Vec2* at);
  int Update() override;
  void Draw() override;

  int frames = 0;
  float scale = 1.0f;
  uint32_t colour = 0;
};

// A backdrop that fades in and stays until its owner dismisses it; kept and driven by its owner,
// outside the effect manager. Set up with TimedSpriteEffect::Setup.
class FadeInEffect : public TimedSpriteEffect {
 public:
  static constexpr int kFadingIn = 0;
  static constexpr int kShown = 1;
  static constexpr int kDismissed = 3;

  int Update() override;
  void Draw() override;

  int state = kFadingIn;
  float alpha = 0.0f;
};

// A part of a sprite fading out in place over ten updates.
class FadeOutEffect : public Effect {
 public:
  void Setup(std::string packName, std::string imageName, const engine::RectF* sourcePixels,
             const engine::RectF* screen);
  int Update() override;
  void Draw() override;

  float alpha = 1.0f;
  engine::RectF source;       // pixels of the sprite
  engine::RectF destination;  // screen
};

// A picture that slides by the velocity and fades out over twenty updates.
class MoveFadeEffect : public Effect {
 public:
  void Setup(std::string packName, std::string imageName, const engine::RectF* screen,
             const engine::Vec2* perFrame, const engine::RectF* fraction);
  int Update() override;
  void Draw() override;

  float progress = 0.0f;
  engine::RectF sourceFraction;  // 0 to 1 of the sprite
  engine::RectF destination;
};

// A sprite flying from position to target (a bullet), pointing back along its line.
class RampEffect : public Effect {
 public:
  void Setup(std::string packName, std::string imageName, const engine::Vec2* start,
             const engine::Vec2* end, float stepPerFrame, uint32_t argb);
  int Update() override;
  void Draw() override;

  uint32_t colour = 0;
  float progress = 0.0f;
  float step = 0.0f;
  engine::Vec2 target;
};

// A picture flickering between two images that settles on the second (a coin toss).
class SpinEffect : public Effect {
 public:
  void Setup(std::string packName, std::string imageName, std::string settledImage,
             const engine::Vec2* at);
  int Update() override;
  void Draw() override;
  // The image this frame shows.
  const std::string& ShownImage() const;

  float angle = 0.0f;  // degrees
  engine::Vec2 centre;
  std::string secondImage;
};

}  // namespace interface
