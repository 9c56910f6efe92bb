/*
 * Per-frame timed screen effects: a blink counter, a decaying vertical shake, a frame countdown
 * and a one-shot sound cue. Update returns nonzero once an effect is finished, and Draw reads only
 * the state Update left.
 */
#include "interface/effects/TimingEffects.h"

#include <cmath>
#include <numbers>

#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Graphics.h"
#include "interface/effects/ScreenQuad.h"
#include "interface/effects/SoundEvents.h"

namespace interface {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

}  // namespace

int ScreenBlink::Update() {
  phase -= 1;
  // phase runs from period down to 0 and wraps from -1 back to period, so with period 3 the blink
  // shows on one update in four.
  if (phase < 0) {
    phase = period;
    blinks -= 1;
  }
  return 1;
}

void ScreenBlink::Draw() {
  if (phase != 0) return;
  engine::Graphics::Instance()->AddQuad(0, ScreenQuad(engine::SpriteDepth(0, 0), colour));
}

int ScreenShakeEffect::Update() {
  time -= step;
  if (time < 0.0f) return 1;
  // Each update keeps 95 % of the amplitude; starting from 8 pixels, it falls under 1 after 41
  // updates.
  amplitude *= 0.95f;
  return amplitude < 1.0f ? 1 : 0;
}

void ScreenShakeEffect::Draw() {
  engine::Graphics::Instance()->SetScreenOffset(0.0f,
                                                std::sin(time * 30.0f * kDegrees) * amplitude);
}

int FrameDelay::Update() {
  frames -= 1;
  return frames < 0 ? 1 : 0;
}

int SoundCueEffect::Update() {
  if (!soundEvent.empty()) {
    PlaySoundEvent(soundEvent);
    soundEvent.clear();
  }
  return 1;
}

}  // namespace interface
