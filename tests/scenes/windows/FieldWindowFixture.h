#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "interface/windows/TextBox.h"
#include "interface/windows/WindowInputFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/dungeon/DungeonFloor.h"
#include "scenes/windows/FieldWindows.h"

namespace test {

// The field windows under scripted input over the sample data set beside the game, loose files
// in the temporary current folder taking the place of the pack's.
class FieldWindowTest : public WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    ASSERT_EQ(engine::SoundSystem::Instance()->Init(nullptr, 1), 0);
    engine::RandomGenerator::Instance()->SetSeed(4321);
  }
  void TearDown() override {
    scenes::FieldWindows::DestroyInstance();
    scenes::DungeonFloor::DestroyInstance();
    scenes::Club::DestroyInstance();
    data::ItemTable::DestroyInstance();
    data::GameData::DestroyInstance();
    data::MonsterDatabase::DestroyInstance();
    engine::MusicCache::DestroyInstance();
    engine::SoundSystem::DestroyInstance();
    engine::RandomGenerator::DestroyInstance();
    engine::g_schoolSceneRequest = {};
    WindowInputTest::TearDown();
  }

  static scenes::FieldWindows& Field() { return *scenes::FieldWindows::Instance(); }
  static scenes::Club& TheClub() { return *scenes::Club::Instance(); }
  static data::GameData& Game() { return *data::GameData::Instance(); }

  // The first count of the four sample members, as the party.
  static void FillParty(size_t count) {
    const auto members = SampleClubMembers();
    for (size_t i = 0; i < count; ++i) TheClub().AddPartyMember(members.at(i));
  }
  // One frame of the top window with what was pressed.
  static int Frame(int keys) {
    Press(keys);
    return Menus().UpdateTopWindow();
  }
  static const std::string& Decide() { return SJIS("決定ボタンを押した時"); }
  // True when the box's image holds exactly what a plain box of its wrap width shows for text
  // (CP932).
  static bool Shows(const interface::TextBox& box, const std::string& text) {
    if (!box.content) return false;
    interface::TextBox probe;
    probe.wrapWidth = box.wrapWidth;
    probe.Open(text);
    return probe.content->pixels() == box.content->pixels();
  }
};

}  // namespace test
