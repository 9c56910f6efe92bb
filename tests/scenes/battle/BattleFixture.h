#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/Roster.h"
#include "engine/app/FrameTimer.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "interface/effects/EffectManager.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Clock.h"
#include "scenes/actors/ActionFixture.h"
#include "scenes/battle/Battle.h"
#include "scenes/battle/BattlePeer.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/floor/DungeonFloorFixture.h"

namespace test {

// A battle over the sample data on the recording device: the club's four sample members, the
// first floor of dungeon 1 (monsters 1 to 4), the input device on a scripted keyboard, the sound
// events logged, the generator at a fixed seed once the floor is made and the clock in the
// test's hands.
class BattleTest : public DungeonFloorTestOn<QueuedQuadTest> {
 protected:
  static constexpr int32_t kBattleSeed = 4242;
  static constexpr uint8_t kKeyZ = 44;  // decide

  void SetUp() override {
    platform::SetClock(&clock);
    DungeonFloorTestOn::SetUp();
    for (const data::MemberRecord& member : SampleClubMembers()) {
      data::Roster::Instance()->AddPartyMember(member);
    }
    ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    ASSERT_EQ(
        engine::InputDevice::Instance()->Init(nullptr, std::make_unique<ScriptedSource>(&keys)), 1);
    sounds.clear();
    Random().SetSeed(kBattleSeed);
    battle = std::make_unique<scenes::Battle>();
  }
  void TearDown() override {
    battle.reset();
    services_.End();
    DungeonFloorTestOn::TearDown();
    platform::SetClock(nullptr);
  }

  enum Press { kNothing = 0, kDecide = 1, kCancel = 2 };
  // One frame as the dungeon scene runs it, with what was pressed; the queued drawing is dropped
  // as the frame's end does. The battle's result.
  int Frame(int pressed = kNothing) {
    engine::InputState& state = engine::InputDevice::Instance()->pressedState;
    state = {};
    state.buttons[0] = (pressed & kDecide) ? 1 : 0;
    state.buttons[1] = (pressed & kCancel) ? 1 : 0;
    const int result = battle->Update();
    battle->Draw();
    graphics->ResetFrameQueues();
    return result;
  }
  // Frames until done says so or the battle ends; the frames it took, -1 past the limit.
  int RunUntil(const std::function<bool()>& done, int pressed = kNothing, int limit = 5000) {
    for (int n = 1; n <= limit; ++n) {
      if (Frame(pressed) != 0 || done()) return n;
    }
    return -1;
  }
  void RunIntro() {
    ASSERT_GT(RunUntil([this] { return battle->state() != scenes::BattleState::Intro; }), 0);
  }

  // The first seed from 1 on whose draws satisfy draws(): the draws a case needs, in the game's
  // order. The generator is left at that seed.
  static int32_t SeedWhere(const std::function<bool()>& draws) {
    const int32_t seed = FirstSeedWhere([&draws](engine::RandomGenerator&) { return draws(); });
    Random().SetSeed(seed);
    return seed;
  }
  static int32_t Below(int32_t n) { return Random().NextBelow(n); }

  // Set-ups of the battle and its outcome that no public path reaches.
  BattlePeer In() const { return BattlePeer(*battle); }
  BattleOutcomePeer Out() const { return In().Outcome(); }

  static scenes::Club& TheClub() { return *scenes::Club::Instance(); }
  static data::Roster& TheRoster() { return *data::Roster::Instance(); }
  static scenes::PartyMember& Member(size_t i) { return TheClub().PartyMemberAt(i); }
  std::vector<int32_t> ActiveNumbers() const {
    std::vector<int32_t> numbers;
    for (scenes::Enemy* enemy : battle->activeEnemies()) numbers.push_back(enemy->record.number);
    return numbers;
  }
  std::vector<int32_t> SpawningNumbers() const {
    std::vector<int32_t> numbers;
    for (scenes::Enemy* enemy : battle->spawningEnemies()) numbers.push_back(enemy->record.number);
    return numbers;
  }
  std::vector<scenes::BattleIntroItem> Intro() const {
    return {battle->introItems().begin(), battle->introItems().end()};
  }
  std::string MusicKey() const { return platform::Cp932ToUtf8(Game().bgmList.currentKey()); }
  std::vector<std::string> Backdrops() const {
    std::vector<std::string> images;
    for (const auto& backdrop : battle->backdrops()) images.push_back(backdrop->image);
    return images;
  }

  platform::ManualClock clock{1000};
  InputScript keys;
  std::unique_ptr<scenes::Battle> battle;
};

}  // namespace test
