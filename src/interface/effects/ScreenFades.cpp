/*
 * Tints the whole screen with a single untextured quad whose alpha changes every update.
 * LinearFade adds speed to alpha and clamps at 1. The sine fades step an angle in degrees and take
 * its sine as alpha, ending at 90 degrees for SineFade or 180 for SineFlash.
 */
#include "interface/effects/ScreenFades.h"

#include <cmath>
#include <numbers>

#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Graphics.h"
#include "interface/effects/ScreenQuad.h"

namespace interface {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

}  // namespace

int LinearFade::Update() {
  alpha += speed;
  if (alpha > 1.0f) {
    alpha = 1.0f;
    return 1;
  }
  return 0;
}

void LinearFade::Draw() {
  engine::Graphics::Instance()->AddQuad(
      layer, ScreenQuad(engine::SpriteDepth(layer, 0), engine::SpriteColour(alpha, rgb)));
}

// Alpha comes from the angle before it is clamped. With speed 10 from 0, the tenth update reaches
// 100, gets alpha sin 100 = 0.98 and ends.
bool SineFade::Step(float endAngle) {
  angle += speed;
  const float s = std::sin(angle * kDegrees);
  // Past 180 degrees the sine is negative, so the flash's alpha is held at 0 instead.
  alpha = s > 0.0f ? s : 0.0f;
  if (angle > endAngle) {
    angle = endAngle;
    return true;
  }
  return false;
}

int SineFade::Update() { return Step(90.0f) ? 1 : 0; }

int SineFlash::Update() { return Step(180.0f) ? 1 : 0; }

}  // namespace interface
