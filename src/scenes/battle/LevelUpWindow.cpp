#include "scenes/battle/LevelUpWindow.h"

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "engine/RandomGenerator.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/windows/LayoutPage.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"
#include "scenes/actors/PartyMember.h"

namespace scenes {

namespace {

constexpr float kDigitsX = 224.0f;
constexpr float kFirstGainY = 60.0f;
constexpr float kGainPitch = 18.0f;

// From the last digit to the first, each one 8 pixels left of the one after it.
void DrawNumber(int32_t value, engine::Vec2 position) {
  do {
    interface::DrawBigDigit(value % 10, &position);
    value /= 10;
  } while (value > 0);
}

}  // namespace

LevelUpWindow::LevelUpWindow() {
  x = 160;
  y = 120;
  engine::LoadLayoutTable(kLayoutFile, layout);
}

void LevelUpWindow::Open(const interface::WindowArgument& /*argument*/) {
  throw std::bad_variant_access();
}

void LevelUpWindow::Open(const PartyMember& member) {
  engine::TextImage& image = TakeContent(kImageWidth, kImageHeight);
  revealed = 0;
  record = member.record;
  image.ClearAll();

  // Without entries the announcement still shows, at the top-left with no label after it.
  const engine::LayoutEntry first = layout.empty() ? engine::LayoutEntry{} : layout.front();
  std::vector<engine::TextRun> runs;
  // The heading keeps its one line inside the image and the screen: the name, drawn as it is, is
  // cut so that the levels and the label behind it still show.
  const int headingRight = std::min(kImageWidth, interface::ContentRightOnScreen(x));
  runs.push_back(interface::OneLineHeading(record.FullName(),
                                           std::to_string(record.lastLevelsGained) + first.text,
                                           first.x, first.y, headingRight));
  for (size_t i = 1; i < layout.size(); ++i) {
    runs.push_back(interface::MakeTextRun(layout[i].text, layout[i].x, layout[i].y));
  }
  image.DrawRuns(runs, rect, interface::kPageWrapWidth);
  gains = record.lastIncrements;
  rect.right = std::max(rect.right, kMinWidth);
}

int LevelUpWindow::Update() {
  if (engine::InputDevice::Instance()->pressedState.buttons[0]) {
    interface::PlaySoundEvent(revealed == kGainCount ? interface::DecideSoundEvent()
                                                     : SJIS("ドラム停止音"));
    revealed = std::min(revealed + 1, kGainCount + 1);
  }
  return revealed > kGainCount ? 1 : 0;
}

void LevelUpWindow::Draw() {
  const engine::Vec2 at{x, y};
  interface::DrawWindowFrame(rect, interface::kWindowLayer, nullptr, &at);
  if (content) content->Draw(interface::kWindowLayer, nullptr, &at, 1.0f);
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  for (int32_t i = 0; i < kGainCount; ++i) {
    const int32_t gain = gains[static_cast<size_t>(i)];
    const engine::Vec2 position{x + kDigitsX, y + kFirstGainY + kGainPitch * static_cast<float>(i)};
    // A gain that the data makes negative shows as 0, and rolls like a small one.
    DrawNumber(i < revealed ? std::max(gain, 0) : random.Next(std::max(gain, kRollAtLeast)),
               position);
  }
}

}  // namespace scenes
