#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/MemberRecord.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "interface/effects/EffectManager.h"
#include "platform/Clock.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/dungeon/BeatRush.h"
#include "scenes/dungeon/BeatRushPeer.h"
#include "scenes/floor/DungeonFloorFixture.h"

namespace test {

// Beat rushes on the first sample dungeon: a party of up to four, the manual clock, the real
// input device reading scripted keys, sound events logged; on top of Base, a plain test or one on
// a recording graphics device.
template <class Base>
class BeatRushTestOn : public DungeonFloorTestOn<Base> {
 protected:
  using Floors = DungeonFloorTestOn<Base>;
  static constexpr uint8_t kZ = 44;  // decide
  static constexpr uint8_t kX = 45;  // cancel
  static constexpr uint8_t kC = 46;  // any other key
  static constexpr int kFrameLimit = 20000;

  void SetUp() override {
    Floors::SetUp();
    platform::SetClock(&clock);
    ASSERT_EQ(
        engine::InputDevice::Instance()->Init(nullptr, std::make_unique<ScriptedSource>(&keys)), 1);
    FillParty(4);
    ASSERT_TRUE(Floors::Floor().EnterDungeon(1, 0));
    Floors::Random().SetSeed(kRushSeed);
  }
  void TearDown() override {
    rush.reset();
    this->services_.End();
    platform::SetClock(nullptr);
    Floors::TearDown();
  }

  static constexpr int32_t kRushSeed = 4242;

  // The dungeon table from this text (UTF-8) in place of the sample's, and the party on the first
  // floor of dungeon 1.
  void UseDungeons(const std::string& utf8) {
    Floors::LooseText("dungeon.txt", utf8);
    scenes::DungeonFloor::DestroyInstance();
    Floors::Game().dungeonTable() = data::DungeonTable();
    ASSERT_TRUE(Floors::Floor().EnterDungeon(1, 0));
    Floors::Random().SetSeed(kRushSeed);
  }

  void FillParty(size_t count) {
    data::Roster::Instance()->Clear();
    const std::vector<data::MemberRecord> members = SampleClubMembers();
    for (size_t i = 0; i < count; ++i) data::Roster::Instance()->AddPartyMember(members.at(i));
  }
  static scenes::PartyMember& Member(size_t n) {
    return scenes::Club::Instance()->PartyMemberAt(n);
  }
  static interface::EffectManager& Effects() { return *interface::EffectManager::Instance(); }

  template <class Rush = scenes::BeatRush, class... Args>
  Rush& Make(Args&&... args) {
    auto made = std::make_unique<Rush>(std::forward<Args>(args)...);
    Rush& made_ref = *made;
    rush = std::move(made);
    return made_ref;
  }

  // One frame of 33 ms: the keys held in it polled, then the rush's update.
  int Frame(std::initializer_list<uint8_t> held = {}, uint32_t ms = 33) {
    clock.Advance(ms);
    for (uint8_t code : {kZ, kX, kC}) keys.Key(code, false);
    for (uint8_t code : held) keys.Key(code, true);
    engine::InputDevice::Instance()->Poll();
    return rush->Update();
  }
  // Frames without a key until done says so; the frames it took, -1 past the limit.
  int FramesUntil(const std::function<bool()>& done) {
    for (int n = 1; n <= kFrameLimit; ++n) {
      (void)Frame();
      if (done()) return n;
    }
    return -1;
  }
  int FramesUntilState(scenes::BeatRushState wanted) {
    return FramesUntil([&] { return rush->state() == wanted; });
  }
  // Strikes every remaining beat with a decide press as soon as the member waits for it.
  void StrikeEveryBeat() {
    for (int beat = 0; rush->state() != scenes::BeatRushState::ResultDelay; ++beat) {
      ASSERT_LT(beat, 100) << "the beats never ended";
      ASSERT_GT(FramesUntilState(scenes::BeatRushState::AwaitingAttack), 0);
      ASSERT_EQ(Frame({kZ}), 0);
      ASSERT_EQ(rush->state(), scenes::BeatRushState::Attacking);
      ASSERT_GT(FramesUntil([&] { return rush->state() != scenes::BeatRushState::Attacking; }), 0);
    }
  }
  BeatRushPeer Peer() const { return BeatRushPeer(*rush); }

  // Sets the generator to a seed from which a bonus rush draws that many beats.
  static void SeedForBeats(int32_t beats) {
    SeedWhere([beats] { return 1 + Floors::Random().NextBelow(29) == beats; });
  }
  // Sets the generator to a seed from which an awakening rush draws that entrance.
  static void SeedForEntrance(scenes::EntranceStyle style) {
    SeedWhere([style] {
      return scenes::RushEntranceStyle(scenes::BeatRush::kBeats, Floors::Random().NextBelow(100)) ==
             style;
    });
  }
  // The first seed from 1 on whose draws satisfy wanted.
  template <class Wanted>
  static void SeedWhere(Wanted wanted) {
    for (int32_t seed = 1; seed <= 100000; ++seed) {
      Floors::Random().SetSeed(seed);
      if (wanted()) {
        Floors::Random().SetSeed(seed);
        return;
      }
    }
    ADD_FAILURE() << "no seed up to 100000 gives the draws wanted";
  }
  int Count(const std::string& sound) const {
    int n = 0;
    for (const std::string& s : Floors::sounds) n += s == sound;
    return n;
  }

  platform::ManualClock clock{1000};
  InputScript keys;
  std::unique_ptr<scenes::BeatRush> rush;
};

using BeatRushTest = BeatRushTestOn<testing::Test>;

}  // namespace test
