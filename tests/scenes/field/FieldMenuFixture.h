#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "data/Roster.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "interface/windows/TextBox.h"
#include "scenes/field/FieldWindowFixture.h"
#include "scenes/floor/DungeonFloor.h"

namespace test {

// The field windows that lead into a dungeon: the field window fixture with a silent sound
// system for the floor's music, the dungeon floor and the scene change request.
class FieldMenuTest : public FieldWindowTest {
 protected:
  void SetUp() override {
    FieldWindowTest::SetUp();
    ASSERT_EQ(engine::SoundSystem::Instance()->Init(nullptr, 1), 0);
  }
  void TearDown() override {
    services_.End();
    engine::ClearSceneChangeRequest();
    FieldWindowTest::TearDown();
  }

  static scenes::Club& TheClub() { return *scenes::Club::Instance(); }
  static data::Roster& TheRoster() { return *data::Roster::Instance(); }
  static data::GameData& Game() { return *data::GameData::Instance(); }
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
