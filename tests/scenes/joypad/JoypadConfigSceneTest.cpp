/*
 * Tests the joypad configuration scene by feeding scripted input one frame at a time. Each test
 * checks the scene's state, the buttons it stores in the game data, how often the decide sound has
 * played and what the message box shows. The fixture sets the clock, the archive index, the sound
 * system and a one-pad scripted input device, then enters the scene; teardown leaves the scene
 * before ending the services. Frame is one frame of held input: it sets the pad and the z key,
 * advances the clock, polls the device and returns the scene's update result. The scene goes from
 * waiting for decide, to waiting for cancel, to waiting for confirm, where an accepted press makes
 * Update return 1.
 */
#include "scenes/joypad/JoypadConfigScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "engine/sound/SoundEffect.h"
#include "engine/sound/SoundSystem.h"
#include "interface/effects/SoundEvents.h"
#include "interface/windows/TextBox.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"

namespace {

// The key index the tests hold as the keyboard z key. While buttons are being chosen it changes
// nothing; in the confirm state it confirms like the decide button.
constexpr uint8_t kZ = 44;

class JoypadConfigSceneTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    // Frames advance this manual clock by 33 each, starting from 1000; teardown unsets it only
    // after the scene has left.
    platform::SetClock(&clock_);
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    // The sound system must be running so that DecidePlays can read the decide effect's play
    // counter through FindEffect.
    ASSERT_EQ(engine::SoundSystem::Instance()->Init(nullptr, 1), 0);
    // Pad 0 must exist in the script before the input device is built on it, because Frame writes
    // to pad 0.
    input_.pads.resize(1);
    data::GameData::Instance();  // hands the input device its joypad buttons
    ASSERT_EQ(engine::InputDevice::Instance()->Init(
                  nullptr, std::make_unique<test::ScriptedSource>(&input_)),
              1);
    // Start from decide 0 and cancel 1, so the buttons the tests choose (5 and 2, or 3 and 4) show
    // as changes.
    data::GameData::Instance()->joypadDecide = 0;
    data::GameData::Instance()->joypadCancel = 1;
    scene_.Enter();
  }
  void TearDown() override {
    scene_.Leave();
    services_.End();
    platform::SetClock(nullptr);
  }
  // Holds exactly these joypad buttons and keys for one frame.
  int Frame(std::vector<int> buttons, bool z = false) {
    // Releases all eight buttons first, so only the listed ones are held in this frame, whatever
    // the last frame held.
    for (int b = 0; b < 8; ++b) input_.Pad(0, b, false);
    for (int b : buttons) input_.Pad(0, b, true);
    input_.Key(kZ, z);
    clock_.Advance(33);
    engine::InputDevice::Instance()->Poll();
    // 0 while buttons are being chosen, and 1 once the scene is confirmed.
    return scene_.Update();
  }

  // Times the decide sound ("決定ボタンを押した時" in the sample list) has played.
  static uint32_t DecidePlays() {
    const engine::SoundEffect* effect =
        engine::SoundSystem::Instance()->FindEffect("se_decide.wav");
    // A missing effect reads as zero plays instead of a null dereference.
    return effect ? effect->playCounter() : 0;
  }
  // Whether the message box shows exactly this text (UTF-8, lines joined by backslashes).
  bool MessageShows(const char* utf8) const {
    // The scene's box keeps only a rendered image and not its text, so the wanted text is rendered
    // in a fresh box and the pixel buffers are compared.
    interface::TextBox expected;
    expected.Open(platform::Utf8ToCp932(utf8));
    const engine::TextImage* shown = scene_.messageBox->content.get();
    const engine::TextImage* want = expected.content.get();
    // Both images must exist; two null images count as different.
    const bool same = shown && want && shown->pixels() == want->pixels();
    expected.Close();
    return same;
  }

  platform::ManualClock clock_{1000};
  test::InputScript input_;
  scenes::JoypadConfigScene scene_;
};

// The title box sits at (64, 32). The message box at y 96 is centred on x 320 by half its width,
// so a width of 400 gives x 120.
TEST_F(JoypadConfigSceneTest, EnterOpensBothBoxesAtTheirPlaces) {
  ASSERT_TRUE(scene_.titleBox && scene_.messageBox);
  EXPECT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForDecide);
  EXPECT_EQ(scene_.nextSceneName, "TITLE");
  EXPECT_FLOAT_EQ(scene_.titleBox->x, 64.0f);
  EXPECT_FLOAT_EQ(scene_.titleBox->y, 32.0f);
  EXPECT_FLOAT_EQ(scene_.messageBox->y, 96.0f);
  const int width = scene_.messageBox->rect.right - scene_.messageBox->rect.left;
  EXPECT_GT(width, 0);
  EXPECT_FLOAT_EQ(scene_.messageBox->x, static_cast<float>(320 - width / 2));
}

// Walks the three states with pad buttons. The z key is ignored while choosing, pressing decide's
// button again is not taken for cancel, and once cancel is set the new decide button returns 1.
TEST_F(JoypadConfigSceneTest, SetsDecideThenADifferentCancelThenConfirms) {
  // Keyboard keys do nothing while buttons are being chosen.
  EXPECT_EQ(Frame({}, true), 0);
  EXPECT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForDecide);
  EXPECT_EQ(Frame({}), 0);

  // Button 5 becomes decide, replacing the 0 set in SetUp.
  EXPECT_EQ(Frame({5}), 0);
  EXPECT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForCancel);
  EXPECT_EQ(data::GameData::Instance()->joypadDecide, 5);
  // The decide button again is ignored.
  EXPECT_EQ(Frame({}), 0);
  EXPECT_EQ(Frame({5}), 0);
  EXPECT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForCancel);
  EXPECT_EQ(Frame({}), 0);

  EXPECT_EQ(Frame({2}), 0);
  EXPECT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForConfirm);
  EXPECT_EQ(data::GameData::Instance()->joypadCancel, 2);
  EXPECT_EQ(Frame({}), 0);
  // The new decide button confirms at once.
  EXPECT_EQ(Frame({5}), 1);
}

// Buttons 3 and 4 set decide and cancel; after that, z with no button held confirms.
TEST_F(JoypadConfigSceneTest, TheKeyboardDecideKeyConfirmsToo) {
  Frame({3});
  Frame({});
  Frame({4});
  Frame({});
  ASSERT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForConfirm);
  EXPECT_EQ(Frame({}, true), 1);
}

// Leave drops the boxes. Enter opens them again with the state back at waiting for decide, even
// though decide was already set to 3.
TEST_F(JoypadConfigSceneTest, EnteringAgainStartsOver) {
  Frame({3});
  scene_.Leave();
  EXPECT_FALSE(scene_.titleBox);
  scene_.Enter();
  EXPECT_EQ(scene_.state, scenes::JoypadConfigScene::kWaitForDecide);
  EXPECT_TRUE(scene_.titleBox && scene_.messageBox);
}

// Each accepted step plays the decide sound once and shows the next message; an ignored press
// neither sounds nor changes the message.
TEST_F(JoypadConfigSceneTest, EachAcceptedStepSoundsOnceAndShowsTheNextMessage) {
  const char* first =
      "ジョイパッドの設定をします\\Tolva "
      "Rineでは、ボタンを２つ使います。\\まずは決定ボタンを決めます"
      "\\ジョイパッドで、決定ボタンに振り分けるボタンを押してください。";
  const char* second =
      "決定ボタンは設定されました\\次にキャンセルボタンを設定します。\\ジョイパッドで、キャンセル"
      "ボタンに振り分けるボタンを押してください。";
  const char* third =
      "ジョイパッドのボタンは正しく設定されました\\ジョイパッドの決定ボタン又はキーボードのｚキーを"
      "押すと、タイトル画面に戻ります。";
  struct Step {
    std::vector<int> buttons;
    bool z;
    int result;
    uint32_t plays;
    const char* message;
  };
  // Each row is one frame: held buttons, z, the expected update result, the total decide plays so
  // far and the message shown. Plays rise only on rows 2, 6 and 8, where a step is accepted.
  const std::vector<Step> steps = {
      {{}, false, 0, 0, first},  {{}, true, 0, 0, first},    {{5}, false, 0, 1, second},
      {{}, false, 0, 1, second}, {{5}, false, 0, 1, second}, {{}, false, 0, 1, second},
      {{2}, false, 0, 2, third}, {{}, false, 0, 2, third},   {{5}, false, 1, 3, third},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    EXPECT_EQ(Frame(step.buttons, step.z), step.result) << "step " << i;
    EXPECT_EQ(DecidePlays(), step.plays) << "step " << i;
    EXPECT_TRUE(MessageShows(step.message)) << "step " << i;
  }
}

}  // namespace
