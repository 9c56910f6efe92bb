/*
 * Makes one star that starts off-screen above and to the right and falls down and to the left at
 * 45 degrees, spinning. Setup takes colour, start, speed, spin and scale from the shared random
 * generator. Update records the old position in a trail of at most five points before moving, and
 * ends once the star leaves past the left or bottom edge. Draw shows the star and then each trail
 * point dimmer and on a later draw order.
 */
#include "interface/effects/ShootingStarEffect.h"

#include <array>
#include <cmath>

#include "engine/RandomGenerator.h"
#include "interface/effects/EffectSprites.h"

namespace interface {

namespace {

constexpr std::array<uint32_t, 7> kStarColours = {0xFFFF0000, 0xFFFFB74C, 0xFFFFFF00, 0xFF00FF00,
                                                  0xFF0000FF, 0xFF0F5474, 0xFFA757A8};
constexpr float kLeftEdge = -16.0f;
constexpr float kBottomEdge = 512.0f;
constexpr float kTrailFade = 0.8f;

}  // namespace

ShootingStarEffect::ShootingStarEffect() {
  pack = "effects.qvt";
  image = "star.png";
}

void ShootingStarEffect::Setup(int delayFrames) {
  trail.clear();
  delay = delayFrames;
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  colour = kStarColours.at(static_cast<size_t>(random.NextBelow(7)));
  // x runs 640 to 1279 and y -32 to -511, both past the visible 640 x 480 screen.
  position.x = static_cast<float>(640 + random.NextBelow(640));
  position.y = static_cast<float>(-32 - random.NextBelow(480));
  // Two draws the star does not use; they keep the generator's sequence.
  random.NextRaw();
  random.NextRaw();
  const float diagonal = 1.0f / std::sqrt(2.0f);
  // A speed of 16 to 31 pixels per update; 16 gives about 11.3 pixels on each axis.
  const float speed = static_cast<float>(16 + (random.NextRaw() & 15));
  starVelocity = {-diagonal * speed, diagonal * speed};
  angle = 0.0f;
  // Spin is -3 to -5 degrees per update and scale 1.01 to 2.00.
  spin = -static_cast<float>(3 + random.NextBelow(3));
  scale = static_cast<float>(101 + random.NextBelow(100)) * 0.01f;
}

int ShootingStarEffect::Update() {
  delay -= 1;
  if (delay > 0) return 0;
  // The position is saved before the move, so the trail holds the last five positions the star
  // left.
  trail.push_front(position);
  if (trail.size() > kTrailLength) trail.pop_back();
  position.x += starVelocity.x;
  position.y += starVelocity.y;
  angle += spin;
  return (position.x < kLeftEdge || position.y > kBottomEdge) ? 1 : 0;
}

void ShootingStarEffect::Draw() {
  if (delay > 0) return;
  engine::TexturePack* found = EffectPack(pack);
  if (!found) return;
  // Flickers between 0.25 and 1 as the angle turns. Each trail point then takes 0.8 of the one
  // before: 1, then 0.8, 0.64 and so on.
  float alpha = std::fabs(SinDegrees(angle * 5.0f)) * 0.75f + 0.25f;
  const float radians = angle * kDegreesToRadians;
  found->DrawSpriteEx(image, 0, 0, WithAlpha(alpha, colour), &position, nullptr, &scale, &radians);
  int order = 1;
  for (const engine::Vec2& point : trail) {
    alpha *= kTrailFade;
    found->DrawSpriteEx(image, 0, order++, WithAlpha(alpha, colour), &point, nullptr, &scale,
                        &radians);
  }
}

}  // namespace interface
