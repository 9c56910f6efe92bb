/*
 * Draws damage and healing numbers as one effect per decimal digit. SpawnFloatingNumber splits the
 * magnitude into digits from the last, places them right to left and staggers their delays. It
 * hands each DigitPopEffect to the effect manager. Each digit waits out its delay, then steps its
 * value from 180 towards 0, using it as the angle of a sine fade, and ends once the value drops
 * below 0.
 */
#include "interface/effects/FloatingNumbers.h"

#include <cstdio>
#include <memory>

#include "interface/effects/EffectManager.h"
#include "interface/effects/EffectSprites.h"

namespace interface {

namespace {

constexpr uint32_t kNegativeColour = 0xFFFF0000;
constexpr uint32_t kPositiveColour = 0xFF0000FF;
constexpr int kValueStep = 5;
constexpr float kDigitSpacing = 16.0f;
constexpr float kHalfWidthPerDigit = 11.0f;
constexpr int kDelayPerDigit = 2;

// Counts digits by repeated division; 0 and negative numbers give 0, so a value of 0 spawns
// nothing.
int DecimalDigits(int64_t n) {
  int count = 0;
  for (; n > 0; n /= 10) ++count;
  return count;
}

}  // namespace

DigitPopEffect::DigitPopEffect() { pack = "number2.qvt"; }

void DigitPopEffect::Setup(int digit, const engine::Vec2* at, uint32_t argb, int delayFrames) {
  char name[16];
  std::snprintf(name, sizeof name, "number%04d.png", (digit >= 0 && digit <= 9) ? digit : 0);
  image = name;
  position = *at;
  colour = argb;
  delay = delayFrames;
}

int DigitPopEffect::Update() {
  delay -= 1;
  // Unlike the entrance effects, the test is delay > 0 after the decrement, so a delay of d waits
  // d - 1 updates, and both 0 and 1 start at once.
  if (delay > 0) return 0;
  value -= kValueStep;
  // From 180 in steps of 5, the value first goes below 0 on the 37th active update (180 - 185 =
  // -5).
  return value < 0 ? 1 : 0;
}

void DigitPopEffect::Draw() {
  if (delay > 0) return;
  engine::TexturePack* found = EffectPack(pack);
  if (!found) return;
  // The angle 180 - value runs 0 to 180, so the digit fades in to full at value 90 and out again.
  const uint32_t argb = WithAlpha(SinDegrees(static_cast<float>(kStartValue - value)), colour);
  found->DrawSpriteEx(image, 1, 1, argb, &position, nullptr, nullptr, nullptr);
}

void SpawnFloatingNumber(int value, const engine::Vec2* position) {
  const uint32_t colour = value < 0 ? kNegativeColour : kPositiveColour;
  // Widened, so the most negative int has a magnitude too.
  int64_t n = value < 0 ? -static_cast<int64_t>(value) : value;
  // For -123: three digits, halfCount 1, so the 3 sits 11 pixels right of position with delay 0,
  // the 2 at 5 pixels left with delay 2, and the 1 at 21 pixels left with delay 4, all red.
  const int halfCount = DecimalDigits(n) / 2;  // whole digits: the integer division is meant
  engine::Vec2 at{position->x + static_cast<float>(halfCount) * kHalfWidthPerDigit, position->y};
  int delay = 0;
  while (n > 0) {
    auto digit = std::make_unique<DigitPopEffect>();
    digit->Setup(static_cast<int>(n % 10), &at, colour, delay);
    EffectManager::Instance()->Add(std::move(digit));
    n /= 10;
    at.x -= kDigitSpacing;
    delay += kDelayPerDigit;
  }
}

}  // namespace interface
