/*
 * Fixture for the monster book window tests. It points the archive index at the game's sample data
 * after the base window-input setup, and widens the key bits with left and right. It also offers
 * helpers that set monster knowledge and build level-scaled records.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterKnowledge.h"
#include "engine/files/ArchiveIndex.h"
#include "interface/windows/WindowInputFixture.h"

namespace test {

// The monster book windows on the sample monster book, with the knowledge set by each test.
class MonsterBookTest : public WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override {
    WindowInputTest::TearDown();
    services_.End();
  }

  static constexpr int kLeft = 16;
  static constexpr int kRight = 32;
  // Up, down, decide and cancel go to the base fixture. Left and right set the horizontal axis to
  // -1 or +1, with left winning if both are set.
  static void Press(int keys) {
    WindowInputTest::Press(keys & (kUp | kDown | kDecide | kCancel));
    engine::InputDevice::Instance()->pressedState.x = (keys & kLeft) ? -1 : (keys & kRight) ? 1 : 0;
  }
  int Frame(int keys) {
    Press(keys);
    return Menus().UpdateTopWindow();
  }

  static std::map<int32_t, data::MonsterKnowledge>& Known() {
    return data::GameData::Instance()->monsterKnowledge;
  }
  // Monsters first, first + step, ... known as met.
  static void Know(int32_t count, int32_t first = 0, int32_t step = 1) {
    for (int32_t i = 0; i < count; ++i) Known()[first + i * step] = data::knowledge::kMet;
  }
  static data::MonsterRecord Scaled(int32_t index) {
    data::MonsterRecord record;
    data::MonsterDatabase::Instance()->CopyRecord(record, index);
    data::ScaleMonsterRecord(record);
    return record;
  }
};

}  // namespace test
