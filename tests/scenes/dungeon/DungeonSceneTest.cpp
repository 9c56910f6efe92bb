/*
 * Drives the dungeon scene through its fixture: each test writes game data, floor and scene fields
 * directly, then runs frames with held keys and checks the state machine, battles, rushes,
 * treasures, timed events and drawing. Helpers build star records, read the current music key as
 * UTF-8, find floor event positions, compare text images pixel by pixel and search for floor cells
 * with given walkable neighbours. Tests of random results note the seed before an action, restore
 * it with SetSeed and redraw, so they depend on the exact order of draws inside the scene.
 */
#include "scenes/dungeon/DungeonScene.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "DungeonSceneFixture.h"
#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/graphics/DrawItem.h"
#include "engine/graphics/TextureManager.h"
#include "interface/effects/ScreenFades.h"
#include "interface/effects/SpriteEffects.h"
#include "platform/Sjis.h"
#include "scenes/battle/BattlePeer.h"
#include "scenes/dungeon/BeatRushPeer.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/people/SchoolCharacter.h"

namespace {

using scenes::Battle;
using scenes::BattleKind;
using scenes::BattleState;
using scenes::Club;
using scenes::DungeonScene;
using scenes::DungeonSceneState;
using scenes::FieldWindows;
using scenes::FloorEventKey;
using scenes::SpecialEventKind;
using scenes::TreasureKind;
using test::DungeonSceneTest;
using test::ModelRoll;
using test::RollConditions;
using test::Rolled;
using State = DungeonSceneState;

// The mode is stored as its int32_t value in the record's third field, so a built record compares
// equal to one the scene wrote.
data::StarRecord Stars(int32_t count, int32_t limit, data::StarMode mode) {
  return {count, limit, static_cast<int32_t>(mode)};
}

// Converts the background list's current key from CP932 so it can be compared with UTF-8 literals;
// after Leave it is empty.
std::string MusicKey() {
  return platform::Cp932ToUtf8(data::GameData::Instance()->bgmList.currentKey());
}

// at() throws when the floor placed no such event, which fails the test rather than yielding a
// default position.
engine::Vec2 EventPosition(FloorEventKey key) {
  return scenes::DungeonFloor::Instance()->events().at(key);
}

// A null on either side counts as different, so an unopened box never matches; the size check
// comes first so the pixel scan stays inside both images and stops at the first difference.
bool SameImage(const engine::TextImage* a, const engine::TextImage* b) {
  if (!a || !b || a->width() != b->width() || a->height() != b->height()) return false;
  for (int y = 0; y < a->height(); ++y) {
    for (int x = 0; x < a->width(); ++x) {
      if (a->Pixel(x, y) != b->Pixel(x, y)) return false;
    }
  }
  return true;
}

// Whether the menu system's message box shows exactly this one-page text (UTF-8).
bool MessageShows(const std::string& utf8) {
  // The expected text goes through the same Open call as the real box, so the two are compared as
  // rendered images, not as strings.
  interface::MessageTextBox expected;
  expected.Open(platform::Utf8ToCp932(utf8));
  const interface::MessageTextBox& shown = interface::MenuSystem::Instance()->messageBox;
  // The box must also be the top window: text left in a box that lies under another window does
  // not count as shown.
  return interface::MenuSystem::Instance()->TopWindow() == &shown &&
         SameImage(expected.content.get(), shown.content.get());
}

// CountBattle is applied once per row: StarChance adds one until count reaches the limit, and at
// 10 of 10 the record drops to 0 in mode None; StarRush never counts, yet 21 of 20 still resets;
// None is left as it is.
TEST(DungeonStarRecordTest, OnlyStarChanceCountsAndAnyModeEndsPastItsLimit) {
  using M = data::StarMode;
  struct Case {
    data::StarRecord before;
    data::StarRecord after;
  };
  const Case cases[] = {
      {Stars(0, 10, M::StarChance), Stars(1, 10, M::StarChance)},
      {Stars(9, 10, M::StarChance), Stars(10, 10, M::StarChance)},
      {Stars(10, 10, M::StarChance), Stars(0, 10, M::None)},
      {Stars(0, 20, M::StarRush), Stars(0, 20, M::StarRush)},
      {Stars(21, 20, M::StarRush), Stars(0, 20, M::None)},
      {Stars(0, 20, M::None), Stars(0, 20, M::None)},
  };
  for (const Case& c : cases) {
    data::StarRecord stars = c.before;
    scenes::CountBattle(stars);
    // The input record is printed so a failing row can be told apart.
    EXPECT_EQ(stars, c.after) << c.before.count << "/" << c.before.limit << " in mode "
                              << c.before.mode;
  }
}

// In chance mode the number shown is limit - count + 1: 1 of 10 gives 10, 9 of 10 gives 2, padded
// with a space to two places; rush shows a fixed text and None an empty one.
TEST(DungeonStarLabelTest, RushOrTheChanceBattlesLeft) {
  using M = data::StarMode;
  EXPECT_EQ(platform::Cp932ToUtf8(scenes::StarLabelText(Stars(0, 20, M::StarRush))),
            "スターラッシュ中！");
  // Right after star chance began: its arming battle has counted once.
  EXPECT_EQ(platform::Cp932ToUtf8(scenes::StarLabelText(Stars(1, 10, M::StarChance))),
            "スターチャンスあと10回！！");
  EXPECT_EQ(platform::Cp932ToUtf8(scenes::StarLabelText(Stars(9, 10, M::StarChance))),
            "スターチャンスあと 2回！！");
  EXPECT_EQ(scenes::StarLabelText(Stars(0, 20, M::None)), "");
}

// Every piece of per-visit state is set to a non-default value first, so each check below proves
// Enter resets it.
TEST_F(DungeonSceneTest, EnterStartsTheVisitAfresh) {
  data::GameData& game = Game();
  game.starRecord = Stars(3, 5, data::StarMode::StarChance);
  game.winCounter = 7;
  game.treasureChance = 1;
  game.finalBossFlag = 1;
  // A pending scene change left from elsewhere must be dropped by Enter, or the new visit would
  // leave on its first update.
  engine::RequestSceneChange("TITLE");
  scene->backToSchool = 1;
  scene->pendingPapers = {1, 1};
  scene->ArmSpecialEvent(SpecialEventKind::StageBoss);
  scene->awakeningMember = &Club::Instance()->PartyMemberAt(0);
  Club::Instance()->visible = 0;
  // The pointer is kept to show that Enter reuses an existing label instead of making a new one.
  interface::TextBox* label = scene->starLabel.get();
  ASSERT_NE(label, nullptr);

  // Enter draws the countdown as the first draw after this seed; restoring the seed and drawing 1
  // + NextBelow(50) again gives the same value.
  const int32_t seed = Random().seed();
  scene->Enter();
  Random().SetSeed(seed);
  EXPECT_EQ(scene->encounterCountdown, 1 + Random().NextBelow(50));
  EXPECT_EQ(game.starRecord, data::StarRecord{});
  EXPECT_EQ(game.winCounter, 0);
  EXPECT_EQ(game.treasureChance, 0);
  EXPECT_EQ(game.finalBossFlag, 0);
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 0);
  EXPECT_EQ(engine::g_sceneChangeRequest.sceneName, "");
  EXPECT_EQ(scene->backToSchool, 0);
  EXPECT_TRUE(scene->pendingPapers.empty());
  EXPECT_FALSE(scene->SpecialEventArmed());
  // The last visit's pick: its member may have left the party in the school since.
  EXPECT_EQ(scene->awakeningMember, nullptr);
  EXPECT_EQ(scene->deadline, 0u);
  EXPECT_EQ(scene->State(), State::ExploringFloor);
  EXPECT_EQ(Club::Instance()->visible, 1);
  // The label is made only when there is none, at its place.
  EXPECT_EQ(scene->starLabel.get(), label);
  EXPECT_EQ(label->x, 400);
  EXPECT_EQ(label->y, 440);
  // Enter also registers the texture that the shatter transition copies the floor into, sized 1024
  // by 1024.
  const engine::TextureEntry* capture =
      engine::TextureManager::Instance()->Find(DungeonScene::kCaptureTexture);
  ASSERT_NE(capture, nullptr);
  EXPECT_EQ(capture->imageWidth, 1024);
  EXPECT_EQ(capture->imageHeight, 1024);
}

TEST_F(DungeonSceneTest, LeaveDeletesTheFloorAndTheLabelAndAMissingFloorIsNeverTouched) {
  Game().starRecord = Stars(0, 20, data::StarMode::StarRush);
  // A battle is started first to show that Leave keeps it; only the next battle start replaces it.
  scene->StartNormalBattle(50);
  scene->Leave();
  EXPECT_FALSE(scenes::DungeonFloor::Exists());
  EXPECT_EQ(scene->starLabel, nullptr);
  EXPECT_EQ(engine::TextureManager::Instance()->Find(DungeonScene::kCaptureTexture), nullptr);
  EXPECT_EQ(MusicKey(), "");
  EXPECT_EQ(Game().starRecord, data::StarRecord{});
  EXPECT_NE(scene->battle, nullptr) << "a battle outlives the visit";

  // Without a floor every state updates and draws without one.
  for (State state : {State::ExploringFloor, State::Stairs, State::Battle, State::BeatRush}) {
    scene->SetState(state);
    for (int i = 0; i < 3; ++i) (void)Frame({kDown, kZ});
    EXPECT_FALSE(scenes::DungeonFloor::Exists());
  }
  // With no floor the roll returns 0, no stage boss starts, and the fact paper call must simply
  // return.
  EXPECT_EQ(scene->RollEncounter(), 0);
  EXPECT_EQ(scene->StartStageBossIfPending(), 0);
  scene->ShowMonsterFactPaper();

  // The next visit makes a new label.
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  scene->Enter();
  ASSERT_NE(scene->starLabel, nullptr);
  EXPECT_EQ(scene->starLabel->x, 400);
}

// A cell of the floor whose neighbours in the first direction are walkable and in the second are
// not (0: either).
std::optional<std::pair<int, int>> FindCell(int open, int walled) {
  // Walkability is asked at the cell's top-left pixel, 32 pixels per cell, with the third argument
  // 3 passed as it stands; the first cell in row-major order that meets both conditions wins, else
  // nullopt.
  const scenes::DungeonFloor& floor = *scenes::DungeonFloor::Instance();
  const data::TileMap& map = *floor.tileMap();
  // Indexed by direction: 1 is up (row - 1), 2 right, 3 down, 4 left, and 0 is no offset; so
  // FindCell(0, 4) is any walkable cell with a wall to its left.
  const int offsets[5][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  auto walkable = [&](int col, int row) {
    return floor.IsWalkable(static_cast<float>(col * 32), static_cast<float>(row * 32), 3);
  };
  // Starting at 1 and stopping one short of each edge keeps col ± 1 and row ± 1 inside the map.
  for (int row = 1; row + 1 < map.height(); ++row) {
    for (int col = 1; col + 1 < map.width(); ++col) {
      if (!walkable(col, row)) continue;
      if (open && !walkable(col + offsets[open][0], row + offsets[open][1])) continue;
      if (walled && walkable(col + offsets[walled][0], row + offsets[walled][1])) continue;
      return std::pair{col, row};
    }
  }
  return std::nullopt;
}

TEST_F(DungeonSceneTest, VerticalWinsAndABlockedCellOnlyTurnsTheLeader) {
  // Up and right held together: up only.
  const auto both = FindCell(1, 0);
  ASSERT_TRUE(both.has_value());
  ASSERT_TRUE(FindCell(2, 0).has_value());
  std::optional<std::pair<int, int>> cell;
  for (int row = 1; row < Floor().tileMap()->height() && !cell; ++row) {
    for (int col = 1; col < Floor().tileMap()->width() && !cell; ++col) {
      auto ok = [&](int c, int r) {
        return Floor().IsWalkable(static_cast<float>(c * 32), static_cast<float>(r * 32), 3);
      };
      // The cell, the one above and the one to the right must all be walkable, so both held
      // directions could move and only the priority rule decides.
      if (ok(col, row) && ok(col, row - 1) && ok(col + 1, row)) cell = std::pair{col, row};
    }
  }
  ASSERT_TRUE(cell.has_value());
  scene->encounterCountdown = 50;
  PlacePartyOn(cell->first, cell->second);
  (void)Frame({kUp, kRight});
  // Three more frames finish the step started by the first; the leader then stands one cell up,
  // facing 1 (up), and one step was spent from 50.
  for (int i = 0; i < 3; ++i) (void)Frame();
  EXPECT_EQ(Leader().x, static_cast<float>(cell->first * 32));
  EXPECT_EQ(Leader().y, static_cast<float>((cell->second - 1) * 32));
  EXPECT_EQ(Leader().facing, 1);
  EXPECT_EQ(scene->encounterCountdown, 49);

  // A wall to the left: the leader turns, nobody steps, no countdown is spent.
  const auto walled = FindCell(0, 4);
  ASSERT_TRUE(walled.has_value());
  PlacePartyOn(walled->first, walled->second);
  // Six frames of left against a wall: long enough for a step to finish if one had begun.
  for (int i = 0; i < 6; ++i) (void)Frame({kLeft});
  EXPECT_EQ(Leader().x, static_cast<float>(walled->first * 32));
  EXPECT_EQ(Leader().y, static_cast<float>(walled->second * 32));
  EXPECT_EQ(Leader().facing, 4);
  // No queued step means the followers do not move either.
  EXPECT_TRUE(Club::Instance()->pendingSteps().empty());
  EXPECT_EQ(scene->encounterCountdown, 49);
}

TEST_F(DungeonSceneTest, TheCountdownCountsCompletedStepsAndRollsBelowOne) {
  const auto cell = FindCell(3, 0);
  ASSERT_TRUE(cell.has_value());
  PlacePartyOn(cell->first, cell->second);
  scene->encounterCountdown = 1;
  // Starting from the seed, the roll draws four awakening draws, the bonus draw and the boss draw
  // (none matches), then formation 50.
  const int32_t seed = SeedWhere([] {
    for (int i = 0; i < 4; ++i) (void)Random().Next(250000);
    return Random().Next(240) != 7 && Random().NextBelow(9) != 4 && Random().NextBelow(120) == 50;
  });
  (void)Frame({kDown});
  // The countdown drops only when a step completes, so after the first frame of a step it is still
  // 1.
  EXPECT_EQ(scene->encounterCountdown, 1) << "mid-step";
  (void)Frame();
  (void)Frame();
  EXPECT_EQ(scene->State(), State::ExploringFloor);
  // The seed is set just before the frame that completes the step, so the roll in that frame
  // starts from it.
  Random().SetSeed(seed);
  (void)Frame();
  EXPECT_EQ(scene->encounterCountdown, 0);
  ASSERT_NE(scene->battle, nullptr);
  EXPECT_EQ(scene->battle->kind(), BattleKind::Normal);
  EXPECT_EQ(scene->battle->formation(), 50);
  // A normal encounter does not go straight to Battle: it shatters first, with Battle stored as
  // the state to follow.
  EXPECT_EQ(scene->State(), State::Shattering);
  EXPECT_EQ(scene->nextState, State::Battle);
}

// For each case, 400 seeds are rolled twice from the same state, once by ModelRoll and once by the
// scene, so any change in draw order or in the conditions checked shows up as a mismatch.
TEST_F(DungeonSceneTest, TheEncounterRollDrawsInItsOrder) {
  const std::vector<int64_t> noKills(4, 0);
  std::vector<int64_t> oneKiller = noKills;
  // Only the third member gets kills, so the awakening draws differ from the no-kill case.
  oneKiller[2] = 125000;
  const RollConditions cases[] = {
      {noKills, true, 9, 0, data::StarMode::None},
      {noKills, false, 9, 0, data::StarMode::None},  // beaten: no boss draw at all
      {noKills, true, 5, 1, data::StarMode::None},   // the first star battle comes now
      {oneKiller, true, 9, 0, data::StarMode::None},
      {noKills, true, 9, 0, data::StarMode::StarRush},
      {noKills, true, 9, 0, data::StarMode::StarChance},
  };
  std::map<std::pair<SpecialEventKind, bool>, int> seen;
  for (const RollConditions& c : cases) {
    for (size_t i = 0; i < c.kills.size(); ++i) {
      Club::Instance()->PartyMemberAt(i).record.kills = c.kills[i];
    }
    Game().beatenStageBosses.clear();
    // Marking the floor's stage boss as beaten closes the boss draw for that case.
    if (!c.bossOpen) Game().beatenStageBosses.insert(Floor().StageBossKey());
    // Enter comes before the star record is set because Enter clears it.
    scene->Enter();
    Game().starRecord = Stars(0, 20, c.mode);
    // The model is given the floor's actual odds rather than a fixed number, and this assert pins
    // that value for the cases above.
    ASSERT_EQ(Floor().BossOdds(), 9);
    RollConditions conditions = c;
    conditions.bossOdds = Floor().BossOdds();
    for (int32_t seed = 1; seed <= 400; ++seed) {
      Random().SetSeed(seed * 7919);
      const Rolled expected = ModelRoll(Random(), conditions);
      Random().SetSeed(seed * 7919);
      // The countdown, battle and event are reset per seed since a roll may change them, and each
      // seed's result must be read on its own.
      Game().firstStarCountdown = c.firstStarCountdown;
      scene->battle.reset();
      scene->specialEvent = SpecialEventKind::None;
      Rolled got;
      got.result = scene->RollEncounter();
      got.event = scene->specialEvent;
      // A boss battle records no formation, matching how the model fills Rolled.
      if (scene->battle) {
        got.boss = scene->battle->kind() == BattleKind::Boss;
        if (!got.boss) got.formation = scene->battle->formation();
      }
      ASSERT_EQ(got, expected) << "seed " << seed * 7919 << ", case " << (&c - cases);
      ++seen[{got.event, got.boss}];
    }
  }
  // Every way out of the roll came up.
  for (SpecialEventKind kind :
       {SpecialEventKind::None, SpecialEventKind::StageBoss, SpecialEventKind::EventStarBattle,
        SpecialEventKind::FalseAlarm, SpecialEventKind::BeatRush}) {
    // Each listed event must have come up at least once without a boss battle, and None once with
    // one, so every way out of the roll was reached by some seed.
    EXPECT_GT((seen[{kind, false}]), 0) << static_cast<int>(kind);
  }
  EXPECT_GT((seen[{SpecialEventKind::None, true}]), 0) << "the boss at once";
}

TEST_F(DungeonSceneTest, TheRollKeepsTheAwakeningMemberAndArmsItsRush) {
  // With this kill count on member 1 the roll arms BeatRush, returns 0 and stores that member as
  // the awakening one.
  Club::Instance()->PartyMemberAt(1).record.kills = 250000;
  ASSERT_EQ(scene->RollEncounter(), 0);
  EXPECT_EQ(scene->awakeningMember, &Club::Instance()->PartyMemberAt(1));
  EXPECT_EQ(scene->specialEvent, SpecialEventKind::BeatRush);

  // An armed event fires only once kSpecialEventDelayMs have passed since arming.
  clock.Advance(DungeonScene::kSpecialEventDelayMs);
  (void)Frame();
  ASSERT_EQ(scene->State(), State::Shattering);
  EXPECT_EQ(scene->nextState, State::BeatRush);
  ASSERT_NE(scene->beatRush, nullptr);
  EXPECT_EQ(&scene->beatRush->actor(), &Club::Instance()->PartyMemberAt(1));
}

TEST_F(DungeonSceneTest, AnArmedEventHoldsTheEncountersForTwentyTwoSeconds) {
  const auto cell = FindCell(3, 0);
  ASSERT_TRUE(cell.has_value());
  scene->encounterCountdown = 9;
  scene->ArmSpecialEvent(SpecialEventKind::FalseAlarm);
  const uint32_t armedAt = clock.Milliseconds();
  // Arming sets a deadline 22000 ms ahead, forces the countdown to 1 and switches to the boss
  // music.
  EXPECT_EQ(scene->deadline, armedAt + 22000);
  EXPECT_EQ(scene->encounterCountdown, 1);
  EXPECT_EQ(MusicKey(), "戦闘・ボス");

  // Steps spend nothing while it is armed.
  PlacePartyOn(cell->first, cell->second);
  for (int i = 0; i < 4; ++i) (void)Frame({kDown});
  EXPECT_EQ(scene->encounterCountdown, 1);
  EXPECT_EQ(scene->battle, nullptr);

  // Up to the deadline itself it waits; a millisecond past it, the floor music is back.
  clock.Set(scene->deadline - 33);
  (void)Frame();
  EXPECT_TRUE(scene->SpecialEventArmed());
  // The seed is taken before the disarming frame because that frame rolls a new countdown the same
  // way Enter does.
  const int32_t seed = Random().seed();
  clock.Set(scene->deadline - 32);
  (void)Frame();
  EXPECT_FALSE(scene->SpecialEventArmed());
  EXPECT_EQ(scene->deadline, 0u);
  EXPECT_EQ(MusicKey(), "ダンジョン");
  Random().SetSeed(seed);
  EXPECT_EQ(scene->encounterCountdown, 1 + Random().NextBelow(50));
  EXPECT_EQ(scene->State(), State::ExploringFloor);
}

TEST_F(DungeonSceneTest, DeadlinesAtZeroAndAcrossTheClockWrapFire) {
  // Three arming times: one whose deadline wraps past zero (4294957295 + 22000 gives 11999), one
  // whose deadline is exactly 0, and one whose deadline crosses 0x80000000; the event must count
  // as armed even with deadline 0.
  for (const uint32_t armedAt : {0xFFFFFFFFu - 10000u, 0u - 22000u, 0x7FFFFFF0u}) {
    clock.Set(armedAt);
    scene->ArmSpecialEvent(SpecialEventKind::FalseAlarm);
    EXPECT_EQ(scene->deadline, armedAt + 22000u);
    EXPECT_TRUE(scene->SpecialEventArmed());
    (void)Frame();
    EXPECT_TRUE(scene->SpecialEventArmed()) << "armed at " << armedAt;
    // 22001 ms after arming, one past the deadline in wrapped unsigned arithmetic.
    clock.Set(armedAt + 22001u);
    (void)Frame();
    EXPECT_FALSE(scene->SpecialEventArmed()) << "armed at " << armedAt;
  }
}

TEST_F(DungeonSceneTest, AFiringEventClosesTheWindowsAndShattersIntoItsFight) {
  struct Case {
    SpecialEventKind kind;
    State next;
  };
  for (const Case& c : {Case{SpecialEventKind::StageBoss, State::Battle},
                        Case{SpecialEventKind::EventStarBattle, State::Battle},
                        Case{SpecialEventKind::BonusBeatRush, State::BonusBeatRush}}) {
    scene->Enter();
    scene->battle.reset();
    // A message is opened first so the check below shows that a firing event closes every window.
    Menus().OpenMessage(SJIS("待て"));
    scene->ArmSpecialEvent(c.kind);
    // One millisecond past the delay, so the next frame fires the event.
    clock.Advance(DungeonScene::kSpecialEventDelayMs + 1);
    device->records.clear();
    (void)Frame();
    EXPECT_FALSE(Menus().AnyOpen());
    ASSERT_EQ(scene->State(), State::Shattering);
    EXPECT_EQ(scene->nextState, c.next);
    // The floor picture is split into four shards for the transition.
    EXPECT_EQ(scene->shards.shards().size(), 4u);
    if (c.next == State::Battle) {
      ASSERT_NE(scene->battle, nullptr);
      EXPECT_EQ(scene->battle->kind(),
                c.kind == SpecialEventKind::StageBoss ? BattleKind::Boss : BattleKind::Star);
    } else {
      EXPECT_NE(scene->bonusBeatRush, nullptr);
    }
    // The shards leave at the 13th update; the fight runs from the next.
    EXPECT_EQ(FramesUntilState(c.next), 13);
  }
}

TEST_F(DungeonSceneTest, TheShatterCapturesTheFloorIntoItsTexture) {
  device->records.clear();
  // The shatter must copy the render target (the floor) on the device and give every shard the
  // capture texture.
  scene->BeginShatterTransition(State::Battle);
  bool copied = false;
  for (const test::RecordingDevice::Record& record : device->records) {
    copied = copied || record.call == test::RecordingDevice::Call::CopyTarget;
  }
  EXPECT_TRUE(copied);
  ASSERT_EQ(scene->shards.shards().size(), 4u);
  for (const auto& shard : scene->shards.shards()) {
    EXPECT_EQ(shard->textureName(), DungeonScene::kCaptureTexture);
  }
  // No effect advances while the shards fly.
  auto effect = std::make_unique<interface::TimedSpriteEffect>();
  interface::TimedSpriteEffect& timed = *effect;
  const engine::Vec2 at{320, 240};
  timed.Setup("effects.qvt", "none.png", &at, 100, 0xFFFFFFFF);
  Effects().Add(std::move(effect));
  (void)Frame();
  EXPECT_EQ(timed.frames, 100);
}

TEST_F(DungeonSceneTest, ALostBattleGoesToTheTitle) {
  scene->StartNormalBattle(50);
  scene->SetState(State::Battle);
  // After the peer shows the battle's verdict, one decide press makes Update return 1 with TITLE
  // and deletes the battle.
  test::BattlePeer(*scene->battle).ShowVerdict();
  EXPECT_EQ(Frame({kZ}), 1);
  EXPECT_EQ(scene->nextSceneName, "TITLE");
  EXPECT_EQ(scene->battle, nullptr);
}

TEST_F(DungeonSceneTest, AWonBattleCountsForStarChanceAndExploringGoesOn) {
  Game().starRecord = Stars(0, 10, data::StarMode::StarChance);
  scene->StartNormalBattle(50);
  scene->SetState(State::Battle);
  // An End outcome returns to exploring: the battle is deleted, star chance counts 0 to 1, the
  // countdown is rolled again and the floor music returns.
  test::BattlePeer(*scene->battle).Outcome().SetState(BattleState::End);
  const int32_t seed = Random().seed();
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(scene->battle, nullptr);
  EXPECT_EQ(scene->State(), State::ExploringFloor);
  EXPECT_EQ(Game().starRecord, Stars(1, 10, data::StarMode::StarChance));
  Random().SetSeed(seed);
  EXPECT_EQ(scene->encounterCountdown, 1 + Random().NextBelow(50));
  EXPECT_EQ(MusicKey(), "ダンジョン");
  // The label now says ten battles are left, and it shows while the mode is on.
  ASSERT_NE(scene->starLabel->content, nullptr);
  interface::TextBox expected;
  expected.Open(SJIS("スターチャンスあと10回！！"));
  EXPECT_TRUE(SameImage(scene->starLabel->content.get(), expected.content.get()));
}

TEST_F(DungeonSceneTest, AStageBossThatSendsThePartyHomeKeepsItsBattleTillTheNextOne) {
  Game().starRecord = Stars(0, 10, data::StarMode::StarChance);
  scene->StartStageBossBattle();
  scene->SetState(State::Battle);
  Battle* boss = scene->battle.get();
  // This outcome asks for a scene change in the first frame and leaves in the second, without
  // deleting the battle or counting stars.
  test::BattlePeer(*boss).Outcome().SetState(BattleState::StageBossBeaten);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 1);
  EXPECT_EQ(scene->battle.get(), boss) << "not deleted here";
  EXPECT_EQ(Game().starRecord, Stars(0, 10, data::StarMode::StarChance)) << "not counted";
  EXPECT_EQ(MusicKey(), "ダンジョン");
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(scene->nextSceneName, "SCHOOL");
  // Leaving and entering dungeon 1 again, then starting a battle, shows the old boss battle is
  // replaced only then.
  scene->Leave();
  // The next visit's first fight replaces it.
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  scene->Enter();
  scene->StartNormalBattle(50);
  EXPECT_NE(scene->battle.get(), nullptr);
  EXPECT_EQ(scene->battle->kind(), BattleKind::Normal);
}

TEST_F(DungeonSceneTest, TheFinalBossLeadsToTheEndingByTheDiaries) {
  struct Case {
    int32_t diaries;
    const char* firstLine;
  };
  // The ending file has two sections, each opened by its heading line and closed by a Return line,
  // each with a known first line.
  LooseText(
      "エンディング.txt",
      "//エンディング１\r\n一つ目\r\n//Return\r\n//エンディング２\r\n二つ目の一\r\n二つ目の二\r\n"
      "//Return\r\n//\r\n");
  // Per the expectations, 0x1FF leads to the second ending's first line, while 0x0FF and 0x3FE
  // lead to the first.
  for (const Case& c : {Case{0x1FF, "二つ目の一"}, Case{0x0FF, "一つ目"}, Case{0x3FE, "一つ目"}}) {
    ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    scene->Enter();
    Game().diaryBits = c.diaries;
    // With this flag set, even a normal battle ending in End starts the ending script: floor label
    // hidden, two people placed, the script window on top.
    Game().finalBossFlag = 1;
    scene->StartNormalBattle(50);
    scene->SetState(State::Battle);
    test::BattlePeer(*scene->battle).Outcome().SetState(BattleState::End);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(scene->battle, nullptr);
    EXPECT_EQ(scene->State(), State::ExploringFloor);
    EXPECT_TRUE(Floor().floorLabelHidden());
    EXPECT_EQ(Floor().people().size(), 2u) << "the two who wait at the end";
    ASSERT_EQ(Menus().TopWindow(), &Menus().scriptWindow);
    // The first line of the chosen ending reaches the message box.
    ASSERT_GT(FramesUntil([] { return Menus().TopWindow() == &Menus().messageBox; }, {}, 30), 0);
    EXPECT_TRUE(MessageShows(c.firstLine)) << c.diaries;
    // To its end: the credits are asked for, and the scene leaves for them.
    ASSERT_GT(FramesUntil([] { return engine::g_sceneChangeRequest.pending != 0; }, {kZ}, 200), 0);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(scene->nextSceneName, "CREDIT");
    // Windows are closed so the next case starts with none open.
    Menus().CloseAll();
  }
}

TEST_F(DungeonSceneTest, ARushEndsLikeABattle) {
  // A finished rush returns to exploring and counts like a won battle: 4 becomes 5, then the bonus
  // rush makes it 6.
  Game().starRecord = Stars(4, 10, data::StarMode::StarChance);
  scene->awakeningMember = &Club::Instance()->PartyMemberAt(0);
  scene->StartBeatRush();
  ASSERT_NE(scene->beatRush, nullptr);
  scene->SetState(State::BeatRush);
  test::BeatRushPeer(*scene->beatRush).Finish();
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(scene->beatRush, nullptr);
  EXPECT_EQ(scene->State(), State::ExploringFloor);
  EXPECT_EQ(Game().starRecord, Stars(5, 10, data::StarMode::StarChance));

  scene->StartBonusBeatRush();
  ASSERT_NE(scene->bonusBeatRush, nullptr);
  scene->SetState(State::BonusBeatRush);
  test::BeatRushPeer(*scene->bonusBeatRush).Finish();
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(scene->bonusBeatRush, nullptr);
  EXPECT_EQ(Game().starRecord, Stars(6, 10, data::StarMode::StarChance));

  // Without an awakening member there is no rush.
  scene->awakeningMember = nullptr;
  // With no awakening member nothing is built, and the BeatRush state without a rush falls back to
  // exploring in one frame.
  scene->StartBeatRush();
  EXPECT_EQ(scene->beatRush, nullptr);
  scene->SetState(State::BeatRush);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(scene->State(), State::ExploringFloor);
}

TEST_F(DungeonSceneTest, EffectsRunOnceInABattleAndTwiceInARushAndAreDrawnTwice) {
  auto add = [] {
    auto effect = std::make_unique<interface::TimedSpriteEffect>();
    interface::TimedSpriteEffect* timed = effect.get();
    const engine::Vec2 at{320, 240};
    timed->Setup("effects.qvt", "none.png", &at, 100, 0xFFFFFFFF);
    interface::EffectManager::Instance()->Add(std::move(effect));
    return timed;
  };
  scene->StartNormalBattle(50);
  scene->SetState(State::Battle);
  interface::TimedSpriteEffect* inBattle = add();
  (void)Frame();
  // In a battle an effect advances once per frame: 100 to 99.
  EXPECT_EQ(inBattle->frames, 99);

  scene->awakeningMember = &Club::Instance()->PartyMemberAt(0);
  scene->StartBeatRush();
  scene->SetState(State::BeatRush);
  interface::TimedSpriteEffect* inRush = add();
  (void)Frame();
  // In a rush a fresh effect advances twice per frame: 100 to 98.
  EXPECT_EQ(inRush->frames, 98);

  // One effect of a known quad, queued by the scene and again by the rush.
  Effects().Clear();
  auto fade = std::make_unique<interface::LinearFade>(0.0f);
  fade->alpha = 0.5f;
  fade->layer = 7;
  Effects().Add(std::move(fade));
  (void)RenderQuads();
  scene->Draw();
  int fades = 0;
  for (const test::QueuedQuad& quad : RenderQuads()) {
    // A quad counts when its colour is the fade's half-alpha white; two such quads show the effect
    // was queued twice.
    fades += quad.color == engine::SpriteColour(0.5f, 0xFFFFFF);
  }
  EXPECT_EQ(fades, 2);
}

TEST_F(DungeonSceneTest, StairsFadeToBlackAndTheNextFloorShowsAtOnce) {
  // Stepping onto the stairs plays the stairs sound and enters Stairs while the depth is still 1.
  const engine::Vec2 stairs = EventPosition(FloorEventKey::Stairs);
  StepOnto(stairs);
  EXPECT_EQ(scene->State(), State::Stairs);
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back(), platform::Utf8ToCp932("階段を下りる音"));
  EXPECT_EQ(Floor().depth, 1);
  // Eight frames of darkening; the floor changes in the update that finds the fade gone.
  EXPECT_EQ(FramesUntilState(State::NewFloor), 8);
  EXPECT_EQ(Floor().depth, 2);
  EXPECT_EQ(FramesUntilState(State::ExploringFloor), 1);
}

TEST_F(DungeonSceneTest, StairsKeepTheMusicOfAnArmedEvent) {
  scene->ArmSpecialEvent(SpecialEventKind::FalseAlarm);
  StepOnto(EventPosition(FloorEventKey::Stairs));
  ASSERT_GT(FramesUntilState(State::NewFloor), 0);
  // An armed event's boss music survives the floor change.
  EXPECT_EQ(MusicKey(), "戦闘・ボス");
}

TEST_F(DungeonSceneTest, EachTreasureGivesItsContents) {
  struct Case {
    TreasureKind kind;
    int32_t lowest, highest;  // the item offered; 0 for none
    const char* message;      // UTF-8; null for none
    int32_t chanceAfter;
  };
  // Item cases are checked by the range the offered item must fall in; message cases by the exact
  // text shown; every case also checks treasureChance afterwards.
  const Case cases[] = {
      {TreasureKind::RareItem, 5, 20, nullptr, 0},
      {TreasureKind::UncommonItem, 21, 24, nullptr, 0},
      {TreasureKind::CommonItem, 33, 36, nullptr, 0},
      {TreasureKind::CommonItemAndChance, 33, 36, nullptr, 1},
      {TreasureKind::SpecialItem, 69, 76, nullptr, 0},
      {TreasureKind::ChanceStart, 0, 0, "トレジャーチャンス突入！！", 1},
      {TreasureKind::ChanceEnd, 0, 0, "トレジャーチャンス終了！！", 0},
      {TreasureKind::Diary, 0, 0, "中には日記が入っていた！！", 0},
  };
  for (const Case& c : cases) {
    Menus().CloseAll();
    // ChanceEnd only acts while a chance is on, so that case starts at 1 and the rest at 0.
    Game().treasureChance = c.kind == TreasureKind::ChanceEnd ? 1 : 0;
    Floor().treasure = c.kind;
    // The box is placed again after the kind is set, on the floor's current layout.
    Floor().PlaceTreasureBox(Floor().layout);
    StepOnto(EventPosition(FloorEventKey::TreasureBox));
    ASSERT_FALSE(sounds.empty()) << static_cast<int>(c.kind);
    EXPECT_EQ(sounds.back(), platform::Utf8ToCp932("宝箱を開けたときの音"));
    EXPECT_EQ(Game().treasureChance, c.chanceAfter) << static_cast<int>(c.kind);
    if (c.message) {
      EXPECT_TRUE(MessageShows(c.message)) << static_cast<int>(c.kind);
    } else {
      const scenes::EquipTargetPicker& picker = FieldWindows::Instance()->equipTargetPicker;
      ASSERT_EQ(Menus().TopWindow(), &picker) << static_cast<int>(c.kind);
      EXPECT_GE(picker.itemId, c.lowest);
      EXPECT_LE(picker.itemId, c.highest);
    }
  }
  // The Diary row above found diary 1.
  EXPECT_EQ(Game().IsDiaryFound(1), 1);
  // A diary found already: a paper instead.
  Menus().CloseAll();
  Floor().treasure = TreasureKind::Diary;
  Floor().PlaceTreasureBox(Floor().layout);
  StepOnto(EventPosition(FloorEventKey::TreasureBox));
  // A second diary box opens the drum window instead of the diary message.
  EXPECT_EQ(Menus().TopWindow(), &Menus().drumWindow);
}

// An event falling due while a box's item waits for its wearer holds until the item is given or
// refused, then fires on the very next frame.
TEST_F(DungeonSceneTest, AnEventDueWhileAnItemWaitsForItsWearerFiresAfterIt) {
  // Each case arms a star battle, opens a box and reaches the item picker; with the picker on top,
  // a due event stays armed until the picker closes.
  struct Case {
    const char* what;
    bool refuse;
  };
  for (const Case& c : {Case{"given", false}, Case{"refused", true}}) {
    scene->Enter();
    scene->battle.reset();
    Floor().treasure = TreasureKind::CommonItem;
    Floor().PlaceTreasureBox(Floor().layout);
    scene->ArmSpecialEvent(SpecialEventKind::EventStarBattle);
    StepOnto(EventPosition(FloorEventKey::TreasureBox));
    const scenes::EquipTargetPicker& picker = FieldWindows::Instance()->equipTargetPicker;
    ASSERT_EQ(Menus().TopWindow(), &picker) << c.what;
    const int32_t item = picker.itemId;
    ASSERT_EQ(data::Roster::Instance()->IsItemEquipped(item), 0);
    if (c.refuse) (void)Tap(kUp);  // up from the first member: "いらない"

    // Past the delay, yet the frame below must leave the event armed because the picker is open.
    clock.Advance(DungeonScene::kSpecialEventDelayMs + 1);
    (void)Frame();
    EXPECT_EQ(Menus().TopWindow(), &picker) << c.what;
    EXPECT_TRUE(scene->SpecialEventArmed()) << c.what;
    (void)Frame({kZ});
    EXPECT_FALSE(Menus().AnyOpen()) << c.what;
    EXPECT_EQ(data::Roster::Instance()->IsItemEquipped(item), c.refuse ? 0 : 1) << c.what;
    EXPECT_EQ(scene->State(), State::ExploringFloor) << c.what;
    (void)Frame();
    EXPECT_FALSE(scene->SpecialEventArmed()) << c.what;
    EXPECT_EQ(scene->State(), State::Shattering) << c.what;
    EXPECT_EQ(scene->nextState, State::Battle) << c.what;
  }
}

TEST_F(DungeonSceneTest, FivePapersComeOneAfterTheOther) {
  Floor().treasure = TreasureKind::FivePapers;
  Floor().PlaceTreasureBox(Floor().layout);
  StepOnto(EventPosition(FloorEventKey::TreasureBox));
  int shown = 0;
  for (int paper = 0; paper < 5; ++paper) {
    ASSERT_TRUE(Menus().AnyOpen()) << "paper " << paper;
    ++shown;
    // pendingPapers holds the papers still to come: four while the first is open, none while the
    // last is.
    EXPECT_EQ(scene->pendingPapers.size(), static_cast<size_t>(4 - paper));
    // Pressed until it closes; the next one opens in the frame after.
    ASSERT_GT(FramesUntil([] { return !Menus().AnyOpen(); }, {kZ}, 2000), 0);
    if (paper < 4) {
      (void)Frame();
    }
  }
  EXPECT_EQ(shown, 5);
  EXPECT_TRUE(scene->pendingPapers.empty());
  (void)Frame();
  EXPECT_FALSE(Menus().AnyOpen());
}

TEST_F(DungeonSceneTest, NoFactLeftShowsAnEmptyBoxThatClosesAtOnce) {
  // Dungeon 1 without a candidate monster: both reveals find nothing.
  LooseText("monsterdata.txt", "5-4,5-4,5-4\r\n1-5,6-9,40-41\r\n");
  scene->ShowMonsterFactPaper();
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_TRUE(MessageShows(""));
  (void)Tap(kZ);
  EXPECT_FALSE(Menus().AnyOpen());
}

TEST_F(DungeonSceneTest, EscapeFromTheCommandMenuFadesToTheSchool) {
  // Nobody ahead: decide opens the command menu, which may escape here.
  (void)Tap(kZ);
  const scenes::CommandMenu& menu = FieldWindows::Instance()->commandMenu;
  ASSERT_EQ(Menus().TopWindow(), &menu);
  EXPECT_EQ(menu.escapeAllowed, 1);
  (void)Tap(kRight);
  (void)Tap(kDown);
  ASSERT_EQ(menu.cursor, scenes::CommandMenu::Escape);
  EXPECT_EQ(Frame({kZ}), 0);
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(scene->State(), State::Leaving);
  EXPECT_EQ(scene->nextSceneName, "SCHOOL");
  // A white fade of twenty frames, then the scene leaves.
  int frames = 1;
  while (Frame() == 0 && frames < 100) ++frames;
  EXPECT_EQ(frames, 20);
}

// The bottom floor of dungeon 8, with its two people and the boss cell.
class DungeonBottomTest : public DungeonSceneTest {
 protected:
  void SetUp() override {
    DungeonSceneTest::SetUp();
    // If the base setup failed fatally, the floor is not entered.
    if (HasFatalFailure()) return;
    // Depth 499 of dungeon 8 is the floor with the waiting people and the boss cell.
    ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
    scene->Enter();
  }
};

TEST_F(DungeonBottomTest, TheOneWhoWaitsSendsThePartyHomeWithoutAnotherStep) {
  const scenes::SchoolCharacter* home = nullptr;
  for (const auto& person : Floor().people()) {
    // The person who sends the party home is found by graphic, not by position.
    if (person->graphic == DungeonScene::kGoHomeGraphic) home = person.get();
  }
  ASSERT_NE(home, nullptr);
  // Below the person, facing up.
  Club::Instance()->PlaceAt(home->cellX * 32, (home->cellY + 1) * 32, 1);
  (void)Tap(kZ);
  ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_EQ(scene->backToSchool, 1);
  ASSERT_GT(FramesUntil([] { return !Menus().AnyOpen(); }, {kZ}, 100), 0);
  const data::TrailPoint before = Leader();
  (void)Frame({kDown});
  // Once the message closes, the next frame leaves for the school before the held down key can
  // start a step.
  EXPECT_EQ(scene->State(), State::Leaving);
  EXPECT_EQ(scene->nextSceneName, "SCHOOL");
  for (int i = 0; i < 3; ++i) (void)Frame({kDown});
  EXPECT_EQ(Leader().y, before.y) << "no step once leaving";
}

TEST_F(DungeonBottomTest, TheBossCellStartsOnlyAPendingBoss) {
  const engine::Vec2 cell = EventPosition(FloorEventKey::BossCell);
  // While the stage boss is not beaten, stepping onto its cell starts a Boss battle through a
  // shatter; in dungeon 8 the final boss flag stays 0.
  StepOnto(cell);
  ASSERT_NE(scene->battle, nullptr);
  EXPECT_EQ(scene->battle->kind(), BattleKind::Boss);
  EXPECT_EQ(scene->State(), State::Shattering);
  EXPECT_EQ(scene->nextState, State::Battle);
  EXPECT_EQ(Game().finalBossFlag, 0);

  scene->Enter();
  scene->battle.reset();
  // Once the boss is marked beaten, the same cell starts nothing.
  Game().beatenStageBosses.insert(Floor().StageBossKey());
  StepOnto(cell);
  EXPECT_EQ(scene->battle, nullptr);
  EXPECT_EQ(scene->State(), State::ExploringFloor);
}

TEST_F(DungeonSceneTest, AStageBossInTheLastDungeonIsTheFinalBoss) {
  ASSERT_TRUE(Floor().EnterDungeon(9, 0));
  scene->Enter();
  // In dungeon 9 the stage boss battle also sets the final boss flag.
  scene->StartStageBossBattle();
  ASSERT_NE(scene->battle, nullptr);
  EXPECT_EQ(scene->battle->kind(), BattleKind::Boss);
  EXPECT_EQ(Game().finalBossFlag, 1);
}

TEST_F(DungeonSceneTest, TheMailboxLeavesAtOnceAndNothingIsDrawn) {
  engine::RequestSceneChange("CREDIT");
  // A pending request makes Update leave at once with that scene name and leave the request
  // pending.
  EXPECT_EQ(scene->Update(), 1);
  EXPECT_EQ(scene->nextSceneName, "CREDIT");
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 1) << "only Enter clears it";
  (void)RenderQuads();
  scene->Draw();
  // While leaving this way, Draw queues no quads at all.
  EXPECT_TRUE(RenderQuads().empty());
}

TEST_F(DungeonSceneTest, TheFloorScrollsWithTheLeaderAndTheStarLabelShowsInAStarMode) {
  scene->Draw();
  const data::TileMap& map = *Floor().tileMap();
  // Drawing scrolls the map so the leader sits 320 by 240 pixels from its top-left corner.
  EXPECT_EQ(map.scrollX, Leader().x - 320);
  EXPECT_EQ(map.scrollY, Leader().y - 240);
  (void)RenderQuads();

  auto labelQuads = [this] {
    scene->Draw();
    int n = 0;
    for (const test::QueuedQuad& quad : RenderQuads()) {
      // Counts quads whose first corner lies in the label's band at the bottom right, around its
      // place at 400, 440.
      n += quad.corners[0].x >= 390 && quad.corners[0].y >= 430 && quad.corners[0].y < 480;
    }
    return n;
  };
  const int plain = labelQuads();
  Game().starRecord = Stars(0, 20, data::StarMode::StarRush);
  // The label text is refreshed after the record changes, so rush mode adds quads in that band.
  scene->RefreshStarLabel();
  EXPECT_GT(labelQuads(), plain);
  Game().starRecord = Stars(0, 20, data::StarMode::None);
  // Back in None without a refresh the count is as before, so the label is drawn only while a star
  // mode is on.
  EXPECT_EQ(labelQuads(), plain);
}

}  // namespace
