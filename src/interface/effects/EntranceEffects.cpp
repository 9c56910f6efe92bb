/*
 * Runs the overlays that go with a monster's entrance. The shared Update counts the delay down,
 * plays the sound event once through PlaySoundEvent, then adds the class's step to progress until
 * it reaches 1, when the effect manager drops the effect. Each Setup stores the image, placement
 * and delay and resets progress. Each Draw maps progress to a width, alpha or scale and draws
 * nothing while Hidden. Thunder reuses fire's drawing with its own step, sound and alpha curve.
 */
#include "interface/effects/EntranceEffects.h"

#include <cmath>
#include <utility>

#include "interface/effects/EffectSprites.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Sjis.h"

namespace interface {

namespace {

constexpr float kBaseStep = 0.043478f;  // 24 updates
constexpr float kAboveStep = 0.1f;      // 10 updates
constexpr float kThunderStep = 0.08f;   // 13 updates
constexpr float kGroundLine = 252.0f;
constexpr float kAboveDrop = 24.0f;
constexpr float kFireScalePerPixel = 0.010416667f;  // the picture is 96 pixels wide
constexpr float kFadeTo = 0.9f;                     // fades to 0.1

}  // namespace

EntranceEffect::EntranceEffect(float stepPerFrame, const std::string& sound) : step_(stepPerFrame) {
  pack = "effects.qvt";
  soundEvent = sound;
}

int EntranceEffect::Update() {
  // The decrement comes first, so a delay of d keeps the effect waiting d updates: with 2 the
  // delay reads 1, then 0, then -1, and only the third update moves progress. A delay of 0 starts
  // at the first update.
  delay -= 1;
  if (delay >= 0) return 0;
  // The sound is cleared after playing, so it sounds only on the first visible update, however
  // long the effect then runs.
  if (!soundEvent.empty()) {
    PlaySoundEvent(soundEvent);
    soundEvent.clear();
  }
  progress += step_;
  // The update that reaches 1 reports the end, and the manager erases the effect before it is
  // drawn at that progress.
  return progress >= 1.0f ? 1 : 0;
}

EntranceFromLeftEffect::EntranceFromLeftEffect()
    : EntranceEffect(kBaseStep, SJIS("左から敵が登場")) {}

void EntranceFromLeftEffect::Setup(std::string imageName, const engine::RectF* grownArea,
                                   int delayFrames) {
  image = std::move(imageName);
  area = *grownArea;
  delay = delayFrames;
  progress = 0.0f;
}

void EntranceFromLeftEffect::Draw() {
  if (Hidden()) return;
  // Only the right edge moves: at progress 0.5 a 200-pixel-wide area shows its left 100 pixels, at
  // alpha 1 - 0.9 * 0.5 = 0.55.
  const engine::RectF shown{area.left, area.top, area.left + progress * (area.right - area.left),
                            area.bottom};
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSpriteStretched(image, &shown, 5, 0, nullptr, 1.0f - kFadeTo * progress, 0);
  }
}

EntranceFromAboveEffect::EntranceFromAboveEffect()
    : EntranceEffect(kAboveStep, SJIS("上から敵が登場")) {}

void EntranceFromAboveEffect::Setup(std::string imageName, const engine::Vec2* at,
                                    int delayFrames) {
  image = std::move(imageName);
  point = *at;
  // The extra delay is added here, so re-running Setup never adds it twice.
  delay = delayFrames + kExtraDelay;
  progress = 0.0f;
}

void EntranceFromAboveEffect::Draw() {
  if (Hidden()) return;
  const engine::Vec2 at{point.x, point.y + kAboveDrop};
  if (engine::TexturePack* found = EffectPack(pack)) {
    // The alpha rises and falls as a sine over the run: 0 at progress 0, 1 at 0.5, back near 0 at
    // 1. The sprite sits 24 pixels below the given point.
    found->DrawSprite(image, 5, 0, &at, nullptr, SinDegrees(progress * 180.0f));
  }
}

EntranceFromGroundEffect::EntranceFromGroundEffect()
    : EntranceEffect(kBaseStep, SJIS("地面から敵が登場")) {}

void EntranceFromGroundEffect::Setup(std::string imageName, const engine::Vec2* at,
                                     int delayFrames) {
  image = std::move(imageName);
  point = *at;
  delay = delayFrames;
  progress = 0.0f;
}

void EntranceFromGroundEffect::Draw() {
  if (Hidden()) return;
  // Layer 0, unlike the left and above entrances, which draw on layer 5.
  const engine::Vec2 at{point.x, kGroundLine};
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSprite(image, 0, 0, &at, nullptr, 1.0f - kFadeTo * progress);
  }
}

EntranceWithFireEffect::EntranceWithFireEffect()
    : EntranceWithFireEffect(kBaseStep, SJIS("炎と共に敵が登場")) {}

EntranceWithFireEffect::EntranceWithFireEffect(float stepPerFrame, const std::string& sound)
    : EntranceEffect(stepPerFrame, sound) {}

void EntranceWithFireEffect::Setup(std::string imageName, const engine::Vec2* at,
                                   const engine::Vec2* extent, int delayFrames) {
  image = std::move(imageName);
  point = *at;
  size = *extent;
  delay = delayFrames;
  progress = 0.0f;
}

void EntranceWithFireEffect::DrawWithAlpha(float alpha) {
  if (Hidden()) return;
  if (engine::TexturePack* found = EffectPack(pack)) {
    // The picture is scaled by the monster's width over 96: a monster 192 pixels wide gets a scale
    // of 2.
    found->DrawSpriteScaled(image, 0, 0, &point, size.x * kFireScalePerPixel, alpha, 0xFFFFFF);
  }
}

void EntranceWithFireEffect::Draw() { DrawWithAlpha(SinDegrees(progress * 180.0f)); }

EntranceWithThunderEffect::EntranceWithThunderEffect()
    : EntranceWithFireEffect(kThunderStep, SJIS("雷と共に敵が登場")) {}

// Over 450 degrees the absolute sine peaks at 90, 270 and 450, that is at progress 0.2, 0.6 and
// 1.0.
void EntranceWithThunderEffect::Draw() { DrawWithAlpha(std::fabs(SinDegrees(progress * 450.0f))); }

}  // namespace interface
