/*
 * Implements the sprite effects, each of which owns a pack and image set by its Setup. Update
 * counts frames, alpha, progress or angle towards an end, and Draw maps that state to one draw
 * call on the pack, looked up by name each frame. Every effect but FadeInEffect ends by itself.
 * FadeInEffect ends only after its owner sets its state to kDismissed.
 */
#include "interface/effects/SpriteEffects.h"

#include <cmath>
#include <utility>

#include "interface/effects/EffectSprites.h"

namespace interface {

namespace {

constexpr int kFramesPerSecond = 30;
constexpr engine::Vec2 kScreenCentre{320, 240};
constexpr float kFadeInStep = 0.05f;
constexpr float kFadeOutStep = 0.1f;
constexpr float kMoveFadeStep = 0.05f;
constexpr float kSpinStep = 30.0f;
constexpr float kSpinEnd = 7200.0f;

void SetSprite(Effect& effect, std::string packName, std::string imageName) {
  effect.pack = std::move(packName);
  effect.image = std::move(imageName);
}

}  // namespace

void TimedSpriteEffect::Setup(std::string packName, std::string imageName, const engine::Vec2* at,
                              int frameCount, uint32_t argb) {
  SetSprite(*this, std::move(packName), std::move(imageName));
  position = *at;
  frames = frameCount;
  colour = argb;
}

int TimedSpriteEffect::Update() {
  frames -= 1;
  // Tested after the decrement, so a count of n ends on update n + 1; n = 2 reads 1, 0, then -1.
  return frames < 0 ? 1 : 0;
}

void TimedSpriteEffect::Draw() {
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSpriteScaled(image, 0, 0, &position, 1.0f, 1.0f, colour);
  }
}

void ScaledTimedSpriteEffect::Setup(std::string packName, std::string imageName, uint32_t argb,
                                    float scaleBy, int seconds, const engine::Vec2* at) {
  SetSprite(*this, std::move(packName), std::move(imageName));
  colour = argb;
  scale = scaleBy;
  frames = seconds * kFramesPerSecond;
  // Without a point the sprite is centred on the screen at (320, 240).
  position = at ? *at : kScreenCentre;
}

void ScaledTimedSpriteEffect::SetupSeconds(std::string packName, std::string imageName,
                                           uint32_t argb, float scaleBy, float seconds,
                                           const engine::Vec2* at) {
  // The frames from Setup are overwritten, truncated: 1.5 seconds gives 45 updates, 0.01 gives 0.
  Setup(std::move(packName), std::move(imageName), argb, scaleBy, 0, at);
  frames = static_cast<int>(seconds * static_cast<float>(kFramesPerSecond));
}

int ScaledTimedSpriteEffect::Update() {
  frames -= 1;
  return frames < 0 ? 1 : 0;
}

void ScaledTimedSpriteEffect::Draw() {
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSpriteScaled(image, 0, 0, &position, scale, 1.0f, colour);
  }
}

int FadeInEffect::Update() {
  if (state == kFadingIn) {
    // Steps of 0.05 pass 1 after about 20 updates; the alpha is then clamped and held for as long
    // as the owner keeps the effect.
    alpha += kFadeInStep;
    if (alpha > 1.0f) {
      alpha = 1.0f;
      state = kShown;
    }
  }
  return state == kDismissed ? 1 : 0;
}

void FadeInEffect::Draw() {
  if (engine::TexturePack* found = EffectPack(pack)) {
    // The colour's own alpha byte is dropped, so only alpha sets the opacity. Layer 8 keeps the
    // backdrop apart from the layer 0 and 5 sprites.
    found->DrawSpriteScaled(image, 8, 0, &position, 1.0f, alpha, colour & 0xFFFFFFu);
  }
}

void FadeOutEffect::Setup(std::string packName, std::string imageName,
                          const engine::RectF* sourcePixels, const engine::RectF* screen) {
  SetSprite(*this, std::move(packName), std::move(imageName));
  source = *sourcePixels;
  destination = *screen;
  alpha = 1.0f;
}

int FadeOutEffect::Update() {
  alpha -= kFadeOutStep;
  return alpha <= 0.0f ? 1 : 0;
}

void FadeOutEffect::Draw() {
  if (engine::TexturePack* found = EffectPack(pack)) {
    // The source rectangle is in sprite pixels and the destination in screen pixels, with opacity
    // falling by 0.1 per update.
    found->DrawSpriteRegion(image, 5, 0, &source, &destination, alpha, 0);
  }
}

void MoveFadeEffect::Setup(std::string packName, std::string imageName, const engine::RectF* screen,
                           const engine::Vec2* perFrame, const engine::RectF* fraction) {
  SetSprite(*this, std::move(packName), std::move(imageName));
  destination = *screen;
  velocity = *perFrame;
  sourceFraction = *fraction;
  progress = 0.0f;
}

int MoveFadeEffect::Update() {
  // The whole destination rectangle moves, so its size stays fixed.
  destination.left += velocity.x;
  destination.right += velocity.x;
  destination.top += velocity.y;
  destination.bottom += velocity.y;
  progress += kMoveFadeStep;
  // Strictly above 1, and the alpha drawn is 1 - progress, so the last frames are nearly clear.
  return progress > 1.0f ? 1 : 0;
}

void MoveFadeEffect::Draw() {
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSpriteStretched(image, &destination, 5, 0, &sourceFraction, 1.0f - progress, 0);
  }
}

void RampEffect::Setup(std::string packName, std::string imageName, const engine::Vec2* start,
                       const engine::Vec2* end, float stepPerFrame, uint32_t argb) {
  SetSprite(*this, std::move(packName), std::move(imageName));
  // position stays the start point; Draw interpolates towards target, so the path is recomputed
  // every frame.
  position = *start;
  target = *end;
  step = stepPerFrame;
  colour = argb;
}

int RampEffect::Update() {
  progress += step;
  if (progress > 1.0f) {
    // Clamped, so the final progress is exactly 1 even when step does not divide 1.
    progress = 1.0f;
    return 1;
  }
  return 0;
}

void RampEffect::Draw() {
  const engine::Vec2 at{position.x + progress * (target.x - position.x),
                        position.y + progress * (target.y - position.y)};
  // The angle of start minus target: from (0, 0) to (100, 0) it is pi, pointing back towards the
  // start. At progress 0.25 the sprite is drawn at (25, 0).
  const float radians = std::atan2(position.y - target.y, position.x - target.x);
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSpriteScaledRotated(image, 0, 0, &at, 1.0f, radians, 1.0f, colour, 0);
  }
}

void SpinEffect::Setup(std::string packName, std::string imageName, std::string settledImage,
                       const engine::Vec2* at) {
  SetSprite(*this, std::move(packName), std::move(imageName));
  secondImage = std::move(settledImage);
  centre = *at;
  angle = 0.0f;
}

int SpinEffect::Update() {
  angle += kSpinStep;
  // 30 degrees per update passes 7200 on update 241, since 7200 itself does not end the effect.
  return angle > kSpinEnd ? 1 : 0;
}

const std::string& SpinEffect::ShownImage() const {
  // The threshold rises past 1 as the spin goes on, so the first image shows less and less.
  const float threshold = 1.1f * SinDegrees(angle / 90.0f);
  // At angle 3600 the threshold is 1.1 * sin 40 = 0.71; near 7200 it is about 1.08, above any
  // sine, so only the second image shows. At every multiple of 180 the sine is 0, so the second
  // image shows there too.
  return std::fabs(SinDegrees(angle)) > threshold ? image : secondImage;
}

void SpinEffect::Draw() {
  if (engine::TexturePack* found = EffectPack(pack)) {
    found->DrawSprite(ShownImage(), 5, 0, &centre, nullptr, 1.0f);
  }
}

}  // namespace interface
