#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/StarRecord.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "interface/effects/EffectManager.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Clock.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/dungeon/DungeonScene.h"
#include "scenes/field/FieldWindows.h"
#include "scenes/floor/DungeonFloorFixture.h"

namespace test {

// The first seed from 1 on whose draws satisfy draws(), which makes the draws a case needs in the
// game's order. The generator is left at that seed.
inline int32_t SeedWhere(const std::function<bool()>& draws) {
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  for (int32_t seed = 1; seed < 50000000; ++seed) {
    random.SetSeed(seed);
    if (draws()) {
      random.SetSeed(seed);
      return seed;
    }
  }
  ADD_FAILURE() << "no seed gives those draws";
  return 0;
}

// What the roll does from the generator's seed, by the order of its draws.
struct Rolled {
  int result = 0;
  scenes::SpecialEventKind event = scenes::SpecialEventKind::None;
  bool boss = false;
  int32_t formation = -1;
  bool operator==(const Rolled&) const = default;
};

struct RollConditions {
  std::vector<int64_t> kills;  // of the members not awakened
  bool bossOpen = true;
  int32_t bossOdds = 9;
  int32_t firstStarCountdown = 0;
  data::StarMode mode = data::StarMode::None;
};

inline Rolled ModelRoll(engine::RandomGenerator& random, const RollConditions& c) {
  Rolled r;
  auto normal = [&r](int32_t f) {
    r.result = 1;
    r.formation = f;
    return r;
  };
  using scenes::SpecialEventKind;
  if (c.mode == data::StarMode::StarRush) {
    int32_t f = random.NextBelow(23);
    if (f == 2) f = 3;
    if (f >= 8 && f <= 10) f = 7;
    return normal(f);
  }
  if (c.mode == data::StarMode::StarChance) return normal(random.NextBelow(59));
  for (int64_t kills : c.kills) {
    if (kills >= random.Next(250000)) {
      r.event = SpecialEventKind::BeatRush;
      return r;
    }
  }
  if (random.Next(240) == 7) {
    r.event = SpecialEventKind::BonusBeatRush;
    return r;
  }
  if (c.bossOpen && random.NextBelow(c.bossOdds) == 4) {
    if (random.Next(2) == 2) {
      r.result = 1;
      r.boss = true;
    } else {
      r.event = SpecialEventKind::StageBoss;
    }
    return r;
  }
  int32_t f = 7;
  if (c.firstStarCountdown - 1 != 0) {
    f = random.NextBelow(120);
    if (f == 119) {
      r.event = SpecialEventKind::FalseAlarm;
      return r;
    }
    if (f != 3 && f != 7) return normal(f);
  }
  const int32_t star = random.Next(10);
  if (star == 8 || star == 9) {
    r.event = SpecialEventKind::EventStarBattle;
    return r;
  }
  return normal(f);
}

// The conditions of the roll as the game stands now.
inline RollConditions CurrentRollConditions() {
  RollConditions c;
  for (const auto& member : scenes::Club::Instance()->party()) {
    if (!member->record.IsAwakened()) c.kills.push_back(member->record.kills);
  }
  const scenes::DungeonFloor& floor = *scenes::DungeonFloor::Instance();
  c.bossOpen = floor.IsStageBossPending() || floor.AreBossRematchesOpen();
  c.bossOdds = floor.BossOdds();
  c.firstStarCountdown = data::GameData::Instance()->firstStarCountdown;
  c.mode = static_cast<data::StarMode>(data::GameData::Instance()->starRecord.mode);
  return c;
}

// The dungeon scene entered on the first floor of sample dungeon 1 with the club's four sample
// members, on the recording device, the real input device reading scripted keys, the manual
// clock and the sound events logged; driven update by update as the frame loop does.
class DungeonSceneTest : public DungeonFloorTestOn<QueuedQuadTest> {
 protected:
  static constexpr uint8_t kZ = 44;  // decide
  static constexpr uint8_t kX = 45;  // cancel
  static constexpr uint8_t kUp = 200;
  static constexpr uint8_t kLeft = 203;
  static constexpr uint8_t kRight = 205;
  static constexpr uint8_t kDown = 208;
  static constexpr int kFrameLimit = 20000;

  void SetUp() override {
    DungeonFloorTestOn::SetUp();
    platform::SetClock(&clock);
    ASSERT_EQ(
        engine::InputDevice::Instance()->Init(nullptr, std::make_unique<ScriptedSource>(&keys)), 1);
    for (const data::MemberRecord& member : SampleClubMembers()) {
      data::Roster::Instance()->AddPartyMember(member);
    }
    ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    scene = std::make_unique<scenes::DungeonScene>();
    scene->Enter();
    sounds.clear();
  }
  void TearDown() override {
    scene.reset();
    engine::ClearSceneChangeRequest();
    services_.End();
    platform::SetClock(nullptr);
    DungeonFloorTestOn::TearDown();
  }

  // One frame of 33 ms with these keys held: polled, updated, drawn, the queues emptied. The
  // update's result.
  int Frame(std::initializer_list<uint8_t> held = {}) {
    clock.Advance(33);
    for (uint8_t code : {kZ, kX, kUp, kLeft, kRight, kDown}) keys.Key(code, false);
    for (uint8_t code : held) keys.Key(code, true);
    engine::InputDevice::Instance()->Poll();
    const int result = scene->Update();
    scene->Draw();
    graphics->ResetFrameQueues();
    return result;
  }
  // A press: one frame down, one up.
  int Tap(uint8_t key) {
    const int result = Frame({key});
    return result != 0 ? result : Frame();
  }
  // Frames with keys held until done says so; the frames it took, -1 past the limit.
  int FramesUntil(const std::function<bool()>& done, std::initializer_list<uint8_t> held = {},
                  int limit = kFrameLimit) {
    for (int n = 1; n <= limit; ++n) {
      (void)Frame(held);
      if (done()) return n;
    }
    return -1;
  }
  int FramesUntilState(scenes::DungeonSceneState wanted) {
    return FramesUntil([&] { return scene->State() == wanted; });
  }

  // The party standing on cell (col, row) facing down, its followers on the same cell.
  static void PlacePartyOn(int col, int row) {
    scenes::Club::Instance()->PlaceAt(static_cast<float>(col * 32), static_cast<float>(row * 32),
                                      3);
  }
  static data::TrailPoint Leader() { return scenes::Club::Instance()->LeaderPosition(); }
  // The arrow key that steps from a cell to the next one in direction 1 to 4.
  static uint8_t KeyOf(int direction) {
    switch (direction) {
      case 1:
        return kUp;
      case 2:
        return kRight;
      case 3:
        return kDown;
      default:
        return kLeft;
    }
  }
  // A walkable cell next to the pixel position and the direction from it back onto the position.
  struct Approach {
    int col = 0;
    int row = 0;
    int direction = 0;
  };
  static std::optional<Approach> WalkableNeighbour(const engine::Vec2& at) {
    const int col = static_cast<int>(at.x) / 32;
    const int row = static_cast<int>(at.y) / 32;
    // From below, the left, above, the right: the step back is up, right, down, left.
    const int offsets[4][3] = {{0, 1, 1}, {-1, 0, 2}, {0, -1, 3}, {1, 0, 4}};
    for (const auto& [dx, dy, back] : offsets) {
      const float x = static_cast<float>((col + dx) * 32);
      const float y = static_cast<float>((row + dy) * 32);
      if (Floor().IsWalkable(x, y, 3)) return Approach{col + dx, row + dy, back};
    }
    return std::nullopt;
  }
  // Stands the party next to the position and walks one cell onto it; the frames of the step.
  void StepOnto(const engine::Vec2& at) {
    const std::optional<Approach> from = WalkableNeighbour(at);
    ASSERT_TRUE(from.has_value()) << "no way onto " << at.x << "," << at.y;
    PlacePartyOn(from->col, from->row);
    (void)Frame({KeyOf(from->direction)});
    for (int i = 0; i < 3; ++i) (void)Frame();
    ASSERT_EQ(Leader().x, at.x);
    ASSERT_EQ(Leader().y, at.y);
  }

  static int32_t SeedWhere(const std::function<bool()>& draws) { return test::SeedWhere(draws); }

  static interface::MenuSystem& Menus() { return *interface::MenuSystem::Instance(); }
  static interface::EffectManager& Effects() { return *interface::EffectManager::Instance(); }

  platform::ManualClock clock{1000};
  InputScript keys;
  std::unique_ptr<scenes::DungeonScene> scene;
};

}  // namespace test
