/*
 * Tests the GameData singleton over the sample data set. It covers the starting defaults and
 * tables, the bit fields for depth milestones, stage bosses and diaries, the conditions that open
 * boss rematches, and boss ally picks drawn from RandomGenerator. It also covers what a new game
 * clears and how InputDevice takes its joypad buttons from the game state. Each test points the
 * archive index at the executable's folder, runs in an empty current folder and ends the services
 * in TearDown.
 */
#include "data/GameData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestSupport.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Clock.h"
#include "platform/Sjis.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// Puts the stage in the high 16 bits and the dungeon in the low 16: Key(3, 10) = 3 << 16 | 10 =
// 196618.
int32_t Key(int32_t stage, int32_t dungeon) { return stage << 16 | dungeon; }

// The game state over the sample data set.
class GameDataTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override { services_.End(); }
  // Beats stages first to last inclusive of one dungeon.
  void BeatStages(int32_t dungeon, int32_t first, int32_t last) {
    for (int32_t stage = first; stage <= last; ++stage)
      game().RecordStageBossBeaten(Key(stage, dungeon));
  }
  GameData& game() { return *GameData::Instance(); }
  engine::RandomGenerator& random() { return *engine::RandomGenerator::Instance(); }

  test::DataFolder folder_;  // an empty current folder: no loose files
};

TEST_F(GameDataTest, StartsWithTheDefaultsAndTheSampleTables) {
  GameData& g = game();
  EXPECT_EQ(g.starRecord, (StarRecord{0, 20, 0}));
  EXPECT_EQ(g.treasureChance, 1);
  EXPECT_EQ(g.joypadDecide, 0);
  EXPECT_EQ(g.joypadCancel, 1);
  EXPECT_EQ(g.finalBossFlag, 0);
  EXPECT_TRUE(g.monsterKnowledge.empty());
  EXPECT_TRUE(g.killCounts.empty());
  EXPECT_TRUE(g.beatenStageBosses.empty());
  // The ally list starts with entry 387, whose values are {0, 0}; ResetForNewGame restores the
  // same list.
  EXPECT_EQ(g.bossAllies, (std::map<int32_t, GameData::BossAllyValues>{{387, {0, 0}}}));
  EXPECT_EQ(g.diaryBits | g.depthBits | g.bossBits | g.talkCounter | g.savedByte, 0);

  // The position comes from the sample position table: party.png at (64, 360).
  const engine::Vec2* party = g.FindPosition("party.png");
  ASSERT_NE(party, nullptr);
  EXPECT_EQ(party->x, 64.0f);
  EXPECT_EQ(party->y, 360.0f);
  EXPECT_EQ(g.FindPosition("nowhere.png"), nullptr);
  EXPECT_NE(g.diaries().Get(1), nullptr);
  EXPECT_GT(g.titles().size(), 0u);
  EXPECT_FALSE(g.bgmList.entries().empty());
  EXPECT_FALSE(g.seList.entries().empty());
}

TEST_F(GameDataTest, SameNamedSampleMonstersAreLinkedAndShareTheirTexts) {
  GameData& g = game();
  const auto& records = MonsterDatabase::Instance()->records();
  // Numbers 4 and 201 are both "キノコロ"; 201 has no first text of its own.
  ASSERT_GT(records.size(), 200u);
  // Records are indexed from 0, so index 3 holds number 4 and index 200 holds number 201; the
  // partner map links 3 to 200.
  ASSERT_EQ(records[3].name, records[200].name);
  EXPECT_EQ(g.sameNamePartners().at(3), 200);
  EXPECT_FALSE(records[200].texts[0].empty());
  EXPECT_EQ(records[200].texts[0], records[3].texts[0]);
}

TEST_F(GameDataTest, OnlyTheDeepMilestonesOfDungeonsEightAndNineCount) {
  struct Case {
    int32_t dungeon, depth, bits;
  };
  // Dungeon 8's milestones 100, 200, 300, 400 and 499 set bits 0 to 4. Dungeon 9's bits start at
  // 16: 100 sets bit 16 and 499 sets bit 20. Depths off a milestone (150, 500, 0) and other
  // dungeons set nothing.
  const Case cases[] = {
      {8, 100, 1 << 0}, {8, 200, 1 << 1},  {8, 300, 1 << 2},  {8, 400, 1 << 3},
      {8, 499, 1 << 4}, {9, 100, 1 << 16}, {9, 499, 1 << 20}, {8, 500, 0},
      {7, 100, 0},      {9, 150, 0},       {1, 499, 0},       {8, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so one case's bit cannot satisfy the next case.
    game().depthBits = 0;
    game().RecordDepthReached(c.dungeon, c.depth);
    EXPECT_EQ(game().depthBits, c.bits) << c.dungeon << " " << c.depth;
  }
}

TEST_F(GameDataTest, StageBossesSetTheBossBitOfRealDungeonsOnly) {
  // Dungeon 10 is still recorded in the set of beaten bosses, but sets no bit. Dungeon n sets bit
  // n - 1: Key(2, 4) sets bit 3 and Key(1, 9) sets bit 8. Dungeon 0 sets nothing.
  game().RecordStageBossBeaten(Key(3, 10));
  EXPECT_TRUE(game().beatenStageBosses.contains(Key(3, 10)));
  EXPECT_EQ(game().bossBits, 0);
  game().RecordStageBossBeaten(Key(2, 4));
  game().RecordStageBossBeaten(Key(1, 9));
  EXPECT_EQ(game().bossBits, (1 << 3) | (1 << 8));
  game().RecordStageBossBeaten(Key(1, 0));
  EXPECT_EQ(game().bossBits, (1 << 3) | (1 << 8));
}

TEST_F(GameDataTest, RematchesOpenOnceTheLaterBossAndEveryStageFall) {
  BeatStages(2, 1, 7);
  EXPECT_EQ(game().AreBossRematchesOpen(2), 0);  // dungeon 5's boss still stands
  game().RecordStageBossBeaten(Key(1, 5));
  EXPECT_EQ(game().AreBossRematchesOpen(2), 1);          // stage 8 is not needed
  EXPECT_EQ(game().AreBossRematchesOpen(Key(4, 2)), 1);  // the stage bits of the key are ignored

  // Dungeon 1 needs all eight of its stages as well as the stage-1 boss of dungeon 4.
  BeatStages(1, 1, 7);
  game().RecordStageBossBeaten(Key(1, 4));
  EXPECT_EQ(game().AreBossRematchesOpen(1), 0);  // stage 8 of dungeon 1 missing
  game().RecordStageBossBeaten(Key(8, 1));
  EXPECT_EQ(game().AreBossRematchesOpen(1), 1);

  // Dungeon 6 needs only the stage-1 boss of dungeon 8.
  EXPECT_EQ(game().AreBossRematchesOpen(6), 0);
  game().RecordStageBossBeaten(Key(1, 8));
  EXPECT_EQ(game().AreBossRematchesOpen(6), 1);  // no stage of dungeon 6 needed

  // Dungeons 7, 8 and 9 and the numbers 0 and 10 stay closed, even with every stage of every
  // dungeon beaten.
  for (int32_t d = 1; d <= 9; ++d) BeatStages(d, 1, 8);
  for (int32_t d : {7, 8, 9, 0, 10}) EXPECT_EQ(game().AreBossRematchesOpen(d), 0) << d;
}

TEST_F(GameDataTest, PickBossAllyNeverPicksTheHighestEntry) {
  int32_t index = -7;
  GameData::BossAllyValues values{-1, -1};
  // With only entry 387 nothing is pickable: the call returns 0 and leaves both outputs untouched.
  EXPECT_EQ(game().PickBossAlly(index, values), 0);  // only 387
  EXPECT_EQ(index, -7);
  EXPECT_EQ(values, (GameData::BossAllyValues{-1, -1}));

  // With one pickable entry, every pick returns it with values {0, 0}.
  game().AddBossAlly(12);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(game().PickBossAlly(index, values), 1);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(values, (GameData::BossAllyValues{0, 0}));
  }

  game().AddBossAlly(5);
  std::set<int32_t> picked;
  for (int i = 0; i < 200; ++i) {
    // One draw per pick, below the number of pickable entries.
    random().SetSeed(i);
    const int32_t expected = random().NextBelow(2) == 0 ? 5 : 12;
    const int32_t seedAfter = random().seed();
    random().SetSeed(i);
    ASSERT_EQ(game().PickBossAlly(index, values), 1);
    EXPECT_EQ(index, expected);
    EXPECT_EQ(random().seed(), seedAfter);
    picked.insert(index);
  }
  EXPECT_EQ(picked, (std::set<int32_t>{5, 12}));

  // An empty list, 387 included, also gives 0.
  game().bossAllies.clear();
  EXPECT_EQ(game().PickBossAlly(index, values), 0);
}

TEST_F(GameDataTest, DiariesOneToNine) {
  // Diary n sets bit n - 1, so diary 9 is 0x100. IsDiaryFound returns that masked bit, not 1.
  game().MarkDiaryFound(9);
  EXPECT_EQ(game().IsDiaryFound(9), 0x100);
  // Numbers outside 1 to 9 neither set a bit nor read as found.
  for (int32_t n : {0, 10, -1, 32, 33}) {
    game().MarkDiaryFound(n);
    EXPECT_EQ(game().IsDiaryFound(n), 0) << n;
  }
  EXPECT_EQ(game().diaryBits, 0x100);
  game().MarkDiaryFound(1);
  EXPECT_EQ(game().IsDiaryFound(1), 1);
  EXPECT_EQ(game().IsDiaryFound(2), 0);
}

TEST_F(GameDataTest, ANewGameClearsProgressAndKeepsSettings) {
  GameData& g = game();
  g.AddMonsterKnowledge(2, knowledge::kLevel);
  g.killCounts[3] = 4;
  g.RecordStageBossBeaten(Key(1, 1));
  g.AddBossAlly(12);
  g.MarkDiaryFound(2);
  g.savedByte = 9;
  g.RecordDepthReached(8, 100);
  g.talkCounter = 5;
  g.starRecord = {3, 10, 2};
  g.treasureChance = 0;
  g.joypadDecide = 4;
  g.joypadCancel = 6;
  g.finalBossFlag = 1;
  g.winCounter = 7;

  // Drawing Next(3) from the same seed predicts the countdown that ResetForNewGame sets. The
  // checks below keep it within 1 to 3.
  random().SetSeed(1234);
  const int32_t countdown = random().Next(3);
  random().SetSeed(1234);
  // The reset clears progress, but keeps the star record, treasure chance, joypad buttons, final
  // boss flag, win counter and same-name partners.
  g.ResetForNewGame();

  EXPECT_TRUE(g.monsterKnowledge.empty());
  EXPECT_TRUE(g.killCounts.empty());
  EXPECT_TRUE(g.beatenStageBosses.empty());
  EXPECT_EQ(g.bossAllies, (std::map<int32_t, GameData::BossAllyValues>{{387, {0, 0}}}));
  EXPECT_EQ(g.diaryBits | g.depthBits | g.bossBits | g.talkCounter | g.savedByte, 0);
  EXPECT_EQ(g.firstStarCountdown, countdown);
  EXPECT_GE(countdown, 1);
  EXPECT_LE(countdown, 3);
  EXPECT_EQ(g.starRecord, (StarRecord{3, 10, 2}));
  EXPECT_EQ(g.treasureChance, 0);
  EXPECT_EQ(g.joypadDecide, 4);
  EXPECT_EQ(g.joypadCancel, 6);
  EXPECT_EQ(g.finalBossFlag, 1);
  EXPECT_EQ(g.winCounter, 7);
  EXPECT_EQ(g.sameNamePartners().at(3), 200);
}

TEST_F(GameDataTest, InputTakesTheJoypadButtonsFromTheGameState) {
  // A manual clock makes each Poll see a fixed 33 ms step.
  platform::ManualClock clock;
  platform::SetClock(&clock);
  test::InputScript script;  // one joypad whose buttons the test holds
  script.pads.resize(1);
  engine::InputDevice& input = *engine::InputDevice::Instance();
  ASSERT_EQ(input.Init(nullptr, std::make_unique<test::ScriptedSource>(&script)), 1);
  game().joypadDecide = 3;
  game().joypadCancel = 5;

  uint32_t now = 0;
  // Holds the button for one poll and releases it for another, so each press starts from a
  // released pad; it returns the pressed state of the first poll.
  const auto press = [&](int button) {
    script.Pad(0, button, true);
    clock.Set(now += 33);
    input.Poll();
    const engine::InputState pressed = input.pressedState;
    script.Pad(0, button, false);
    clock.Set(now += 33);
    input.Poll();
    return pressed;
  };
  // Once decide is mapped to button 3, button 0 no longer decides; cancel on button 5 shows in
  // buttons[1].
  EXPECT_EQ(press(0).buttons[0], 0);
  EXPECT_NE(press(3).buttons[0], 0);
  EXPECT_NE(press(5).buttons[1], 0);

  // Without the game state the defaults hold again.
  GameData::DestroyInstance();
  // After the game state is destroyed, button 0 decides again.
  EXPECT_NE(press(0).buttons[0], 0);
  // Clears the manual clock so later tests use the normal clock.
  platform::SetClock(nullptr);
}

}  // namespace
}  // namespace data
