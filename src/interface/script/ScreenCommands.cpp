/*
 * Script commands that hold or colour the screen: a clock wait, a fade, a delayed overlay and a
 * flash. Each Update advances a counter once per frame and returns 1 when done. Each Draw adds one
 * full-screen quad when its counter allows.
 */
#include "interface/script/ScreenCommands.h"

#include <algorithm>

#include "engine/graphics/DrawItem.h"
#include "engine/graphics/Graphics.h"
#include "interface/effects/ScreenQuad.h"
#include "platform/Clock.h"

namespace interface {

namespace {

constexpr float kFadeStep = 0.05f;
constexpr int32_t kFlashFrames = 20;
constexpr int32_t kFlashPeriod = 10;
constexpr int32_t kFlashVisibleCount = 2;

void DrawScreenRect(int layer, uint32_t argb) {
  engine::Graphics::Instance()->AddQuad(layer, ScreenQuad(engine::SpriteDepth(layer, 1), argb));
}

}  // namespace

WaitCommand::WaitCommand(int ms) : ms(std::max(ms, 0)), start(platform::TimeGetTime()) {}

int WaitCommand::Update() {
  // Unsigned, so the clock's wrap does not matter.
  const uint32_t elapsed = platform::TimeGetTime() - start;
  // The test is strictly greater than, so a wait of 0 ends only on an update after the clock has
  // ticked.
  return elapsed > static_cast<uint32_t>(ms) ? 1 : 0;
}

int FadeCommand::Update() {
  alpha += kFadeStep;
  return alpha >= 1.0f ? 1 : 0;
}

void FadeCommand::Draw() {
  const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  DrawScreenRect(layer, (rgb & 0xFFFFFF) | a << 24);
}

int OverlayCommand::Update() {
  // Stops at 0 rather than counting down for ever.
  if (delay > 0) --delay;
  return 0;
}

void OverlayCommand::Draw() {
  if (delay <= 0) DrawScreenRect(layer, colour);
}

int FlashCommand::Update() {
  ++count;
  return count > kFlashFrames ? 1 : 0;
}

void FlashCommand::Draw() {
  // Visible at count 2 and count 12; count 22 never comes, since the command is done at 21.
  if (count % kFlashPeriod == kFlashVisibleCount) DrawScreenRect(layer, colour);
}

}  // namespace interface
