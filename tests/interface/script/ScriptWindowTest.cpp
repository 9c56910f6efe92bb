#include "interface/script/ScriptWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "interface/script/CharacterScriptPlayer.h"
#include "interface/windows/WindowInputFixture.h"
#include "platform/Clock.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

class FigureActor : public interface::ScriptActor {
 public:
  engine::Vec2 GetPosition() override { return position; }
  void PlaceAt(engine::Vec2 place) override { position = place; }
  void StartShake(float amplitude) override { shakes.push_back(amplitude); }
  engine::Vec2 position{480, 200};
  std::vector<float> shakes;
};

// The ending and the story script as the game has them: the sample pack beside the game, the
// real menu system, decide pressed every frame.
class SampleScriptTest : public test::WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    platform::SetClock(&clock);
    engine::ClearSceneChangeRequest();
  }
  void TearDown() override {
    Menus().CloseAll();
    Menus().scriptWindow.player.Reset();
    services_.End();
    platform::SetClock(nullptr);
    engine::ClearSceneChangeRequest();
    WindowInputTest::TearDown();
  }
  // Frames of the menu system, as the dungeon scene runs them, until the script window reports
  // the end; the number of frames, -1 when it never does.
  int RunEnding(int row) {
    int downs = 0;
    for (int frame = 1; frame <= 2000; ++frame) {
      clock.Advance(33);
      const bool choosing = Menus().TopWindow() == &Menus().choiceMenu;
      const bool moving = choosing && downs < row;
      if (moving) ++downs;
      Press(moving ? kDown : kDecide);
      if (Menus().UpdateTopWindow() == 1 && !choosing) return frame;
    }
    return -1;
  }

  platform::ManualClock clock{10000};
};

TEST_F(SampleScriptTest, EachEndingRunsToTheNextSceneAndClosesEveryWindow) {
  struct Case {
    const char* label;
    int row;  // chosen in the choice menu, if there is one
    bool schoolgirlStays;
  };
  for (const Case c : {Case{"エンディング１", 0, false}, Case{"エンディング１", 1, true},
                       Case{"エンディング２", 0, false}}) {
    SCOPED_TRACE(std::string(c.label) + " row " + std::to_string(c.row));
    engine::ClearSceneChangeRequest();
    platform::ReportCapture reports;
    Menus().OpenScriptWindow(SJIS("エンディング.txt,") + platform::Utf8ToCp932(c.label), "NEXT");
    EXPECT_EQ(Menus().TopWindow(), &Menus().scriptWindow);
    EXPECT_GT(RunEnding(c.row), 0);
    const std::string errors = reports.Take();
    EXPECT_EQ(errors.find("script:"), std::string::npos) << errors;
    EXPECT_EQ(engine::g_sceneChangeRequest.pending, 1);
    // The scene it was handed, whatever that is: the window names none.
    EXPECT_EQ(engine::g_sceneChangeRequest.sceneName, "NEXT");
    EXPECT_FALSE(Menus().AnyOpen());
    // The objects stay until the next start: the branch taken shows in them.
    EXPECT_EQ(Menus().scriptWindow.player.FindObject(SJIS("女生徒")) != nullptr, c.schoolgirlStays);
  }
}

TEST_F(SampleScriptTest, TheScriptWaitsUnderItsMessageBox) {
  Menus().OpenScriptWindow(SJIS("エンディング.txt,エンディング１"), "NEXT");
  // Black out, wait, white out, two portraits: the script window is on top until the first text.
  int frames = 0;
  while (Menus().TopWindow() == &Menus().scriptWindow && frames < 200) {
    clock.Advance(33);
    EXPECT_EQ(Menus().UpdateTopWindow(), 0);
    ++frames;
  }
  ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_EQ(Menus().scriptWindow.player.objects().size(), 2u);
  const size_t lines = Menus().scriptWindow.player.LinesLeft();
  for (int frame = 0; frame < 10; ++frame) {
    Press(kNone);
    EXPECT_EQ(Menus().UpdateTopWindow(), 0);
  }
  EXPECT_EQ(Menus().scriptWindow.player.LinesLeft(), lines);
  EXPECT_EQ(Menus().OpenCount(), 2u);
}

TEST_F(SampleScriptTest, AScriptStartArgumentOpensAsItsTextDoes) {
  interface::ScriptWindow window;
  window.Open(interface::ScriptStart{SJIS("エンディング.txt"), SJIS("エンディング２")});
  const size_t fromLabel = window.player.LinesLeft();
  window.Open(SJIS("エンディング.txt,エンディング２"));
  EXPECT_EQ(window.player.LinesLeft(), fromLabel);
  window.Open(interface::ScriptStart{SJIS("エンディング.txt"), ""});
  EXPECT_GT(window.player.LinesLeft(), fromLabel);
  EXPECT_THROW(window.Open(7), std::bad_variant_access);
}

TEST_F(SampleScriptTest, TheStoryScriptShakesAndWalksItsMonsterOffToTheLeft) {
  FigureActor monster;
  interface::CharacterScriptPlayer player;
  platform::ReportCapture reports;
  player.Start(SJIS("フォロンメルゥ.txt"), &monster, SJIS("フォロンメルゥ"));
  int frames = 0;
  while (player.Update() == 0 && frames < 2000) {
    clock.Advance(33);
    ++frames;
  }
  const std::string errors = reports.Take();
  EXPECT_EQ(errors.find("script:"), std::string::npos) << errors;
  EXPECT_LT(frames, 2000);
  EXPECT_EQ(monster.shakes, std::vector<float>{8.0f});
  EXPECT_LT(monster.position.x, 0.0f);
  // Its two text lines each pushed the message box once; the battle closes them.
  EXPECT_EQ(Menus().OpenCount(), 2u);
}

}  // namespace
