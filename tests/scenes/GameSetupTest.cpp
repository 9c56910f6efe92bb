#include "scenes/GameSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundSystem.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Sjis.h"

namespace {

TEST(GameSetup, RegistersTheSixScenesByName) {
  engine::SceneManager manager;
  scenes::RegisterGameScenes(manager);
  for (const char* name : {"TITLE", "NEWGAME", "SCHOOL", "DUNGEON", "CREDIT", "CONFIGJOYPAD"}) {
    EXPECT_NE(manager.FindScene(name), nullptr) << name;
  }
}

// Every service has its step, in this order, the game data last.
TEST(GameSetup, TeardownKeepsTheShutdownOrder) {
  const std::vector<std::string> order = {
      "DungeonFloor", "Club",         "MonsterDatabase", "ItemTable",
      "FieldWindows", "MenuSystem",   "InputDevice",     "RandomGenerator",
      "FrameTimer",   "PackRegistry", "TextImagePool",   "EffectManager",
      "MusicCache",   "SoundSystem",  "Graphics",        "GameData"};
  const engine::ShellConfig config = scenes::GameShellConfig();
  ptrdiff_t previous = -1;
  for (const engine::TeardownStep& step : config.teardown) {
    const auto at = std::find(order.begin(), order.end(), step.name);
    ASSERT_NE(at, order.end()) << step.name << " is no service of the shutdown order";
    EXPECT_GT(at - order.begin(), previous) << step.name << " goes too late";
    previous = at - order.begin();
    EXPECT_TRUE(step.destroy) << step.name;
  }
  EXPECT_EQ(config.teardown.size(), order.size()) << "a service has no step";
  // Graphics takes the texture manager and the archive index with it; it must be there.
  EXPECT_TRUE(
      std::any_of(config.teardown.begin(), config.teardown.end(),
                  [](const engine::TeardownStep& s) { return std::string(s.name) == "Graphics"; }));
}

// An effect's sound event is played through the game data's sound list, from the sample data.
TEST(GameSetup, EffectSoundEventsReachTheSoundSystem) {
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  engine::SoundSystem::Instance()->Init(nullptr, 1);
  scenes::ConnectGameServices();
  interface::PlaySoundEvent(SJIS("決定ボタンを押した時"));
  EXPECT_NE(engine::SoundSystem::Instance()->FindEffect("se_decide.wav"), nullptr);
  interface::SetSoundEventPlayer(nullptr);
  data::GameData::DestroyInstance();
  engine::SoundSystem::DestroyInstance();
  engine::ArchiveIndex::DestroyInstance();
}

}  // namespace
