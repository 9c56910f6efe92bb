#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "data/GameData.h"
#include "engine/input/InputDevice.h"
#include "platform/Folders.h"
#include "scenes/ScenarioFixture.h"
#include "scenes/joypad/JoypadConfigScene.h"
#include "scenes/title/TitleScene.h"

namespace {

namespace fs = std::filesystem;
using Entry = scenes::TitleMenuEntry;
using scenes::JoypadConfigScene;
using scenes::TitleScene;

constexpr int kVirtualButtons = 8;

// The game with one joypad plugged in before it starts: an SDL virtual joystick, attached before
// the input device enumerates the joysticks.
class JoypadScenarioTest : public test::GameScenarioTest {
 protected:
  void SetUp() override {
    fs::remove_all(platform::SaveFolder());
    // The offscreen window never has the keyboard focus, without which SDL drops joypad events.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, kVirtualButtons, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    GameScenarioTest::SetUp();
  }
  void TearDown() override {
    GameScenarioTest::TearDown();
    if (joystick_) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
  }

  // The joypad button held for one frame, then let go for one.
  void PressButton(int button) {
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED);
    RunFrame();
    SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED);
    RunFrame();
  }
  TitleScene* Title() const { return Current<TitleScene>(); }
  void TitleMenuWaits() {
    ASSERT_NE(Title(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Title()->state == TitleScene::kMenu; }, 40));
  }

  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(JoypadScenarioTest, TheChosenButtonsDecideAndReachTheConfigurationFile) {
  EXPECT_EQ(engine::InputDevice::Instance()->deviceCount, 2) << "the keyboard and the joypad";
  TitleMenuWaits();
  ASSERT_EQ(Title()->menu, (std::deque<Entry>{Entry::kStart, Entry::kInitJoypad, Entry::kEnd}));
  Tap(SDL_SCANCODE_DOWN);
  Tap(SDL_SCANCODE_Z);
  ASSERT_TRUE(RunUntil([this] { return Current<JoypadConfigScene>() != nullptr; }, 40));
  JoypadConfigScene* config = Current<JoypadConfigScene>();

  // Keys choose nothing here; the joypad's buttons do, cancel another than decide.
  Tap(SDL_SCANCODE_Z);
  EXPECT_EQ(config->state, JoypadConfigScene::kWaitForDecide);
  PressButton(6);
  EXPECT_EQ(config->state, JoypadConfigScene::kWaitForCancel);
  PressButton(6);
  EXPECT_EQ(config->state, JoypadConfigScene::kWaitForCancel);
  PressButton(3);
  ASSERT_EQ(config->state, JoypadConfigScene::kWaitForConfirm);
  EXPECT_EQ(data::GameData::Instance()->joypadDecide, 6);
  EXPECT_EQ(data::GameData::Instance()->joypadCancel, 3);

  // The new decide button confirms, and on the title it decides too: the end entry ends the game.
  PressButton(6);
  ASSERT_NE(Title(), nullptr);
  EXPECT_EQ(Title()->menu.at(static_cast<size_t>(Title()->cursor)), Entry::kInitJoypad);
  TitleMenuWaits();
  Tap(SDL_SCANCODE_DOWN);
  PressButton(6);
  EXPECT_EQ(Title()->state, TitleScene::kFadeOut);
  int frames = 0;
  while (RunFrame() && frames < 100) ++frames;
  ASSERT_TRUE(shell_->tornDown());
  EXPECT_EQ(shell_->exitCode(), 0);

  // A new game state reads them back.
  ASSERT_TRUE(fs::is_regular_file(platform::SaveFolder() / "game.cfg"));
  data::GameData& game = *data::GameData::Instance();
  EXPECT_EQ(game.joypadDecide, 6);
  EXPECT_EQ(game.joypadCancel, 3);
  game.joypadDecide = 0;
  game.joypadCancel = 1;
  game.LoadConfig();
  EXPECT_EQ(game.joypadDecide, 6);
  EXPECT_EQ(game.joypadCancel, 3);
}

}  // namespace
