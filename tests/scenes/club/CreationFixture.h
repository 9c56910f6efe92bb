#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/SoundTestSupport.h"
#include "engine/text/FontTable.h"
#include "scenes/club/CharacterCreation.h"
#include "scenes/club/Club.h"

namespace test {

// Bytes as the window delivers them, one event each.
inline void TypeBytes(const std::string& bytes) {
  for (unsigned char c : bytes) engine::WmCharQueue.push_back({c, 1});
}
inline void TypeCharCode(uint32_t code) { engine::WmCharQueue.push_back({code, 1}); }

// A creation just made, driven to its end one update at a time: the ten waiting updates, the
// surname, "b" and "c" each typed with an Enter, the favourite statistic and the look taken as
// they stand. update runs one with keys in its fixture's own code (0 for none), decide among them;
// the result of every update but the last goes to step. The result of the last.
inline int DriveCreation(
    const std::string& surname, const std::function<int(int keys)>& update, int decide,
    const std::function<void(int result)>& step = [](int) {}) {
  const auto next = [&](int keys) { step(update(keys)); };
  for (int i = 0; i < 10; ++i) next(0);
  for (const std::string& field : {surname, std::string("b"), std::string("c")}) {
    TypeBytes(field);
    TypeCharCode(13);
    next(0);
  }
  next(decide);  // the favourite statistic
  next(0);       // the rolls
  next(decide);  // the look
  return update(0);
}

// Character creation on the sample data, driven update by update through the typed-character
// queue and the pressed input state, over a graphics fixture (a recording or the real device).
template <class GraphicsTest>
class CreationDriver : public GraphicsTest {
 protected:
  using State = scenes::CharacterCreationState;

  enum Key { kNone = 0, kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kDecide = 16 };

  void SetUp() override {
    GraphicsTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    engine::RandomGenerator::Instance()->SetSeed(12345);
    engine::WmCharQueue.clear();
  }
  void TearDown() override {
    creation.reset();
    this->services_.End();
    GraphicsTest::TearDown();
  }

  // What this frame pressed.
  static void Press(int keys) {
    engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
    pressed = {};
    pressed.x = (keys & kLeft) ? -1 : (keys & kRight) ? 1 : 0;
    pressed.y = (keys & kUp) ? -1 : (keys & kDown) ? 1 : 0;
    pressed.buttons[0] = (keys & kDecide) ? 1 : 0;
  }
  static void Type(const std::string& bytes) { TypeBytes(bytes); }
  static void TypeCode(uint32_t code) { TypeCharCode(code); }

  int Update(int keys = kNone) {
    Press(keys);
    return creation->Update();
  }
  void Make(int titleBound = 10) {
    creation = std::make_unique<scenes::CharacterCreation>();
    creation->Reset(titleBound);
  }
  // Made, and through the ten waiting updates to the surname.
  void StartTyping(int titleBound = 10) {
    Make(titleBound);
    for (int i = 0; i < 10; ++i) Update();
    ASSERT_EQ(creation->state(), State::Surname);
  }
  // Every field ended by Enter, the favourite statistic chosen as it stands.
  void ThroughTheFields() {
    for (int i = 0; i < 3; ++i) {
      TypeCode(13);
      Update();
    }
    ASSERT_EQ(creation->state(), State::FavouriteStat);
  }
  void ToTheLook() {
    ThroughTheFields();
    Update(kDecide);
    ASSERT_EQ(creation->state(), State::Rolling);
    Update();
    ASSERT_EQ(creation->state(), State::Look);
  }

  std::unique_ptr<scenes::CharacterCreation> creation;
};

class CreationTest : public CreationDriver<RecordingGraphicsTest> {
 protected:
  DataFolder folder_;  // an empty current folder, for loose files a test writes
};

}  // namespace test
