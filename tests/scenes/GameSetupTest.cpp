#include "scenes/GameSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WaitUntil.h"
#include "data/GameData.h"
#include "engine/Singleton.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/sound/SoundSystem.h"
#include "engine/text/FontTable.h"
#include "interface/effects/SoundEvents.h"
#include "platform/GlDevice.h"
#include "platform/Sjis.h"
#include "platform/Window.h"

namespace {

std::vector<std::string> StepNames() {
  std::vector<std::string> names;
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) {
    names.emplace_back(step.name);
  }
  return names;
}

TEST(GameSetup, RegistersTheSixScenesByName) {
  test::GameServices services;
  engine::SceneManager manager;
  scenes::RegisterGameScenes(manager);
  for (const char* name : {"TITLE", "NEWGAME", "SCHOOL", "DUNGEON", "CREDIT", "CONFIGJOYPAD"}) {
    EXPECT_NE(manager.FindScene(name), nullptr) << name;
  }
}

TEST(GameSetup, EachTeardownStepEndsOneServiceOnce) {
  const std::vector<std::string> names = StepNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) {
    EXPECT_TRUE(step.destroy) << step.name;
    EXPECT_TRUE(step.exists) << step.name;
  }
}

// At the process's own exit only what the system would not do runs: joypads let go, the music
// threads joined, game.cfg written. Memory, textures, the GL context and the paused sound device
// go with the process.
TEST(GameSetup, TheProcessExitRunsOnlyTheStepsThatWriteJoinOrLetGo) {
  const std::set<std::string> run = {"InputDevice", "MusicCache", "GameData"};
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) {
    EXPECT_EQ(step.atExit, run.count(step.name) != 0 ? engine::AtExit::Run : engine::AtExit::Skip)
        << step.name;
  }
}

// Where the order matters: a holder goes before what it holds, and game.cfg is written after every
// service that could still change a setting.
TEST(GameSetup, TeardownEndsEachHolderBeforeWhatItHolds) {
  struct Pair {
    const char* first;
    const char* then;
  };
  const Pair pairs[] = {
      {"DungeonFloor", "PackRegistry"},
      {"Club", "PackRegistry"},
      {"Club", "Roster"},
      {"Club", "TextureManager"},
      {"FieldWindows", "MenuSystem"},
      {"ClubroomWindows", "MenuSystem"},
      {"DungeonMenus", "MenuSystem"},
      {"MenuSystem", "TextureManager"},
      {"TextImagePool", "TextureManager"},
      {"EffectManager", "SoundSystem"},
      {"PackRegistry", "TextureManager"},
      {"MusicCache", "SoundSystem"},
      {"TextureManager", "Graphics"},
      {"ArchiveIndex", "Graphics"},
      {"Graphics", "GameData"},
      {"GameData", "FontTable"},
  };
  const std::vector<std::string> names = StepNames();
  auto at = [&names](const char* name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  for (const Pair& pair : pairs) {
    ASSERT_LT(at(pair.first), static_cast<ptrdiff_t>(names.size())) << pair.first;
    ASSERT_LT(at(pair.then), static_cast<ptrdiff_t>(names.size())) << pair.then;
    EXPECT_LT(at(pair.first), at(pair.then)) << pair.first << " before " << pair.then;
  }
  EXPECT_EQ(names.back(), "FontTable");
}

// The whole game up on its window, with text drawn and textures made, then the shell's teardown:
// no service is left, and a second teardown finds nothing to do.
TEST(GameSetup, TheShellsTeardownLeavesNoServiceUp) {
  test::GameServices services;
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  {
    engine::Shell shell(scenes::GameShellConfig());
    ASSERT_EQ(shell.InitInstance(), 1);
    // A frame that comes late is updated but not drawn: on a loaded machine the first may be, so
    // the shell ticks on, without pausing, until the title has drawn.
    const auto end = std::chrono::steady_clock::now() + test::kGenerousWait;
    do {
      shell.FrameTick();
    } while (engine::TextureManager::Instance()->size() == 0 &&
             std::chrono::steady_clock::now() < end);
    engine::FontTable::Instance()->Get(18);
    EXPECT_GT(engine::TextureManager::Instance()->size(), 0u);
    EXPECT_GT(engine::ServicesUp(), 0);
  }
  EXPECT_EQ(engine::ServicesUp(), 0) << test::LeftBehind();
  for (const engine::TeardownStep& step : scenes::GameShellConfig().teardown) {
    EXPECT_FALSE(step.exists()) << step.name;
  }
}

// Graphics going first keeps no texture of its device; the manager itself stays for its own step.
TEST(GameSetup, TexturesGoWithTheirDevice) {
  test::GameServices services;
  auto window = platform::Window::Create("TOLVARINE", 640, 480);
  ASSERT_TRUE(window);
  ASSERT_EQ(engine::Graphics::Instance()->Init(window.get(), 1), 1);
  ASSERT_EQ(engine::TextureManager::Instance()->CreateBlankTexture("t", 8, 8), 1);
  engine::Graphics::DestroyInstance();
  ASSERT_TRUE(engine::TextureManager::Exists());
  EXPECT_EQ(engine::TextureManager::Instance()->size(), 0u);
  services.End();
}

// An effect's sound event is played through the game data's sound list, from the sample data.
TEST(GameSetup, EffectSoundEventsReachTheSoundSystem) {
  test::GameServices services;
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  engine::SoundSystem::Instance()->Init(nullptr, 1);
  scenes::ConnectGameServices();
  interface::PlaySoundEvent(SJIS("決定ボタンを押した時"));
  EXPECT_NE(engine::SoundSystem::Instance()->FindEffect("se_decide.wav"), nullptr);
}

}  // namespace
