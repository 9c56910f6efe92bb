/*
 * Tests the dungeon floor's random rolls: the treasure tables by draw, the layout chosen by
 * weights, monster ids from a block's range, star and boss ids, experience rolls and treasure item
 * picks. Most tests read the generator's seed, compute the expected raw draws with RawDraws, call
 * the floor, and then compare the seed with SeedAfter to prove that each roll takes exactly the
 * draws it should. Loose files written over the sample data feed damaged or missing tables, and
 * ReportCapture checks that each fault is told once, in the expected words.
 */
#include "scenes/floor/DungeonFloorRolls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "DungeonFloorFixture.h"
#include "TestSupport.h"
#include "data/MonsterKnowledge.h"
#include "engine/files/TextNumbers.h"
#include "engine/files/TextReader.h"
#include "platform/Report.h"

namespace {

using scenes::TreasureKind;
using test::DungeonFloorTest;

TEST(DungeonFloorTables, PlainTreasureByTheDraw) {
  using T = TreasureKind;
  struct Case {
    int32_t c;
    bool diaryFound;
    T treasure;
  };
  // Each band is pinned by its first and last draw and the draw just past it. Draw 55 is the only
  // case where the found diary changes the result, and the last case shows that the flag leaves
  // draw 40 alone.
  const Case cases[] = {
      {1, false, T::FactPaper},     {40, false, T::FactPaper},
      {41, false, T::RareItem},     {54, false, T::RareItem},
      {55, false, T::Diary},        {55, true, T::RareItem},
      {56, false, T::RareItem},     {60, false, T::RareItem},
      {61, false, T::UncommonItem}, {76, false, T::UncommonItem},
      {77, false, T::CommonItem},   {78, false, T::None},
      {332, false, T::None},        {333, false, T::CommonItemAndChance},
      {334, false, T::None},        {444, true, T::ChanceStart},
      {500, false, T::None},        {40, true, T::FactPaper},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenes::PlainTreasure(c.c, c.diaryFound), c.treasure)
        << c.c << (c.diaryFound ? " found" : "");
  }
}

TEST(DungeonFloorTables, ChanceTreasureByTheDraw) {
  using T = TreasureKind;
  // The chance draw r runs from 0 to 99: 0–49 gives five papers, 50–74 a common item, 75–79 a
  // special item and 80–99 ends the chance.
  const std::pair<int32_t, T> cases[] = {
      {0, T::FivePapers},   {49, T::FivePapers},  {50, T::CommonItem}, {74, T::CommonItem},
      {75, T::SpecialItem}, {79, T::SpecialItem}, {80, T::ChanceEnd},  {99, T::ChanceEnd}};
  for (const auto& [r, treasure] : cases) EXPECT_EQ(scenes::ChanceTreasure(r), treasure) << r;
}

// Every draw 0 to 99 of every row of the weights: the first layout at which r minus the weights so
// far goes below zero.
TEST(DungeonFloorTables, LayoutsByTheirWeights) {
  using T = TreasureKind;
  using W = std::array<int, 8>;
  struct Row {
    bool chance;
    std::vector<T> treasures;
    W weights;
  };
  const std::vector<T> all = {
      T::None,        T::RareItem,     T::Diary,      T::FactPaper,
      T::FivePapers,  T::UncommonItem, T::CommonItem, T::CommonItemAndChance,
      T::SpecialItem, T::ChanceStart,  T::ChanceEnd};
  // One weight row is shared by every treasure listed with it. Each row sums to 100, so every draw
  // from 0 to 99 lands on one of layouts 1 to 8.
  const Row rows[] = {
      {true, {T::FivePapers}, {25, 20, 7, 8, 0, 0, 0, 40}},
      {true, {T::CommonItem}, {5, 5, 5, 5, 10, 10, 20, 40}},
      {true, {T::SpecialItem}, {30, 15, 10, 5, 5, 5, 10, 20}},
      {true,
       {T::None, T::RareItem, T::Diary, T::FactPaper, T::UncommonItem, T::CommonItemAndChance,
        T::ChanceStart, T::ChanceEnd},
       {50, 35, 10, 5, 0, 0, 0, 0}},
      {false, {T::RareItem}, {30, 30, 15, 10, 0, 0, 0, 15}},
      {false, {T::Diary, T::FactPaper}, {40, 25, 15, 10, 0, 0, 0, 10}},
      {false, {T::UncommonItem}, {10, 30, 20, 10, 5, 5, 0, 20}},
      {false, {T::CommonItem, T::CommonItemAndChance}, {5, 5, 10, 15, 20, 25, 15, 5}},
      {false, {T::ChanceStart}, {15, 15, 15, 15, 20, 20, 0, 0}},
      {false, {T::None, T::FivePapers, T::SpecialItem, T::ChanceEnd}, {50, 30, 10, 5, 0, 0, 0, 5}},
  };
  size_t covered = 0;
  for (const Row& row : rows) {
    for (T treasure : row.treasures) {
      ++covered;
      for (int32_t r = 0; r < 100; ++r) {
        int32_t expected = 0;
        // This is the reference walk the floor must match. For example, with weights
        // {25,20,7,8,...} and r = 50, left goes 25, 5, then -2, so the layout is 3. A zero weight
        // never lowers left, so its layout is never chosen.
        for (int32_t i = 0, left = r; i < 8 && expected == 0; ++i) {
          left -= row.weights[static_cast<size_t>(i)];
          if (left < 0) expected = i + 1;
        }
        ASSERT_EQ(scenes::LayoutForDraw(row.chance, treasure, r), expected)
            << (row.chance ? "chance " : "") << static_cast<int>(treasure) << " r " << r;
      }
    }
  }
  // There are eleven kinds and each table lists all of them once (chance rows 1+1+1+8, plain rows
  // 1+2+1+2+1+4), so 22 means no kind was skipped.
  EXPECT_EQ(covered, 2 * all.size()) << "every treasure on both tables";
}

// A seed whose second draw gives the box c.
int32_t SeedForSecondDraw(int32_t c) {
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  // The search only ends for c from 1 to 500, since the box is 1 + raw % 500.
  for (int32_t seed = 1;; ++seed) {
    random.SetSeed(seed);
    // The first draw is the one taken before the box, so the box comes from the second.
    random.NextRaw();
    if (static_cast<int32_t>(1 + random.NextRaw() % 500) == c) {
      // The generator is left at the found seed, so the caller's next EnterDungeon replays these
      // draws.
      random.SetSeed(seed);
      return seed;
    }
  }
}

TEST_F(DungeonFloorTest, DrawFiftyFiveIsTheDiaryUntilItIsFound) {
  const int32_t seed = SeedForSecondDraw(55);
  ASSERT_TRUE(Floor().EnterDungeon(3, 0));
  EXPECT_EQ(Floor().treasure, TreasureKind::Diary);
  // Marking dungeon 2's diary must not affect dungeon 3: only MarkDiaryFound(3) turns box 55 into
  // a rare item.
  Game().MarkDiaryFound(2);
  // Reseeding brings back the same box 55; without it the roll would continue from later draws.
  Random().SetSeed(seed);
  ASSERT_TRUE(Floor().EnterDungeon(3, 0));
  EXPECT_EQ(Floor().treasure, TreasureKind::Diary) << "another dungeon's diary";
  Game().MarkDiaryFound(3);
  Random().SetSeed(seed);
  ASSERT_TRUE(Floor().EnterDungeon(3, 0));
  EXPECT_EQ(Floor().treasure, TreasureKind::RareItem);
}

// With every fact of the dungeon's monsters known the fact check takes no draw and the box is
// 41 + NextBelow(460): no paper can come.
TEST_F(DungeonFloorTest, WithNoFactLeftThePapersNeverCome) {
  // The ten low bits of records 0 to 24 are set, which this test treats as every fact known.
  for (int32_t index = 0; index < 25; ++index) Game().monsterKnowledge[index] = 0x3FF;
  const int32_t seed = SeedForSecondDraw(10);  // a paper, had a fact been left
  // RawDraws leaves the generator at seed, so EnterDungeon replays these same two draws.
  const std::vector<uint32_t> raw = RawDraws(seed, 2);
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  // With no fact check, the first draw goes straight to the box: 41 + raw % 460 spans 41 to 500,
  // so the paper band from 1 to 40 cannot be reached.
  const TreasureKind treasure =
      scenes::PlainTreasure(static_cast<int32_t>(41 + raw[0] % 460), false);
  EXPECT_EQ(Floor().treasure, treasure);
  EXPECT_NE(Floor().treasure, TreasureKind::FactPaper);
  EXPECT_EQ(Floor().layout,
            scenes::LayoutForDraw(false, treasure, static_cast<int32_t>(raw[1] % 100)));
  // Two draws in all: one for the box and one for the layout.
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 2));
  // One fact left brings them back.
  Game().monsterKnowledge[7] = 0x3FE;
  Random().SetSeed(seed);
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  EXPECT_EQ(Floor().treasure, TreasureKind::FactPaper);
}

// A dungeon without its line in the fact table is as one with no fact left: no paper, and the
// fault said once, not at every floor's treasure roll, the file as its subject.
TEST_F(DungeonFloorTest, AFactTableWithoutTheDungeonsLineIsToldOnceAndGivesNoPaper) {
  // The loose table has a line for dungeon 1 only, so dungeon 2 falls on the missing-line path.
  LooseText("monsterdata.txt", "1-5,1-5,1-5\r\n");
  const int32_t seed = SeedForSecondDraw(10);  // a paper, had a fact been left
  const std::vector<uint32_t> raw = RawDraws(seed, 1);
  platform::ReportCapture reports;
  for (int floor = 0; floor < 3; ++floor) {
    // Three entries with the same seed stand for three floors' rolls; the report is checked once
    // after all of them.
    Random().SetSeed(seed);
    ASSERT_TRUE(Floor().EnterDungeon(2, 0));
    EXPECT_EQ(Floor().treasure,
              scenes::PlainTreasure(static_cast<int32_t>(41 + raw[0] % 460), false));
  }
  Floor().NextFloor(false);
  EXPECT_EQ(reports.Take(),
            "tolvarine: monsterdata.txt: has no line for dungeon 2; no monster facts are told "
            "there\n");
}

// Sample stage 1-1 meets monsters 1 to 4 first: record index = 0 + NextBelow(4).
TEST_F(DungeonFloorTest, MonstersComeFromTheBlocksRangeInOneDraw) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  for (int i = 0; i < 12; ++i) {
    const int32_t seed = Random().seed();
    const uint32_t raw = RawDraws(seed, 1)[0];
    // Stage 1-1's first block holds monsters 1 to 4, so the index is raw % 4, from one draw each
    // time.
    EXPECT_EQ(Floor().RandomMonsterId(), static_cast<int32_t>(raw % 4));
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
  }
  Floor().NextFloor(false);
  Floor().NextFloor(false);  // the lower block: 3 to 6
  const uint32_t raw = RawDraws(Random().seed(), 1)[0];
  // The lower block starts at monster 3, so the index is 2 + raw % 4.
  EXPECT_EQ(Floor().RandomMonsterId(), static_cast<int32_t>(2 + raw % 4));
}

TEST_F(DungeonFloorTest, AnEmptyOrHugeMonsterRangeStillTakesOneDraw) {
  // The first stage line ends in 5,3, a reversed monster range. The second ends in the int32
  // extremes, a range wider than an int can count.
  LooseText("dungeon.txt",
            "＜1\r\n逆,a,0,-1,5,0,5,3\r\n広,a,0,-1,5,0,-2147483648,2147483647\r\n//\r\n");
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  int32_t seed = Random().seed();
  // For the reversed range, 5 - 1 plus a draw below an empty count gives 4, and one draw is still
  // consumed.
  EXPECT_EQ(Floor().RandomMonsterId(), 4);
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));

  ASSERT_TRUE(Floor().EnterDungeon(1, 1));
  seed = Random().seed();
  const uint32_t raw = RawDraws(seed, 1)[0];
  // Lowest - 1 + NextBelow(count), the count held to the largest int and the id to the int range.
  const int64_t id = int64_t{INT32_MIN} - 1 + raw % INT32_MAX;
  EXPECT_EQ(Floor().RandomMonsterId(), static_cast<int32_t>(std::max<int64_t>(id, INT32_MIN)));
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
}

TEST_F(DungeonFloorTest, StarAndBossIdsByDungeonStageAndDepth) {
  struct Case {
    int32_t dungeon, stage, depth, star, boss;
  };
  // Every case fits star = 264 + 8·(dungeon−1) + (stage−1) and boss = 328 + the same offset, up to
  // dungeon 8. Dungeon 9 has one boss, 385, and its star rises by one every 90 depths: depths 1–90
  // give 322 and 451 gives 327, while depth 0 gives 322. Dungeons outside 1 to 9 give -1.
  const Case cases[] = {
      {1, 1, 1, 264, 328},   {1, 8, 7, 271, 335},   {7, 4, 3, 315, 379},   {8, 1, 249, 320, 384},
      {8, 1, 250, 321, 384}, {9, 1, 1, 322, 385},   {9, 1, 90, 322, 385},  {9, 1, 91, 323, 385},
      {9, 1, 181, 324, 385}, {9, 1, 271, 325, 385}, {9, 1, 450, 326, 385}, {9, 1, 451, 327, 385},
      {9, 1, 0, 322, 385},   {0, 1, 1, -1, -1},     {10, 1, 1, -1, -1},
  };
  for (const Case& c : cases) {
    Floor().dungeon = c.dungeon;
    Floor().stage = c.stage;
    Floor().depth = c.depth;
    EXPECT_EQ(Floor().StarMonsterId(), c.star) << c.dungeon << "/" << c.stage << "/" << c.depth;
    EXPECT_EQ(Floor().StageBossId(), c.boss) << c.dungeon << "/" << c.stage;
  }
}

TEST_F(DungeonFloorTest, TheStageBossWaitsUntilBeatenAndComesBackByTheRematchRule) {
  ASSERT_TRUE(Floor().EnterDungeon(6, 2));
  // The key puts the stage number, here index 2 + 1 = 3, above bit 16 and the dungeon, 6, in the
  // low bits.
  EXPECT_EQ(Floor().StageBossKey(), 3 << 16 | 6);
  EXPECT_TRUE(Floor().IsStageBossPending());
  EXPECT_FALSE(Floor().AreBossRematchesOpen());
  Game().RecordStageBossBeaten(3 << 16 | 6);
  EXPECT_FALSE(Floor().IsStageBossPending());
  EXPECT_FALSE(Floor().AreBossRematchesOpen());
  // Rematches open only once key 1<<16|8 is recorded; beating this stage's own boss is not enough.
  Game().RecordStageBossBeaten(1 << 16 | 8);
  EXPECT_TRUE(Floor().AreBossRematchesOpen());
  // Same stage number, different dungeon: the key differs, so stage 1 of dungeon 6 entered next is
  // still pending.
  Game().RecordStageBossBeaten(3 << 16 | 5);  // the same stage of another dungeon
  ASSERT_TRUE(Floor().EnterDungeon(6, 0));
  EXPECT_TRUE(Floor().IsStageBossPending());
}

// The sample "experience.txt": normal battles on lines 0 to 8, star battles 9 to 17, bosses 18 to
// 26; min + NextBelow(max - min), one draw.
TEST_F(DungeonFloorTest, ExperienceComesFromTheLineOfTheKindAndDungeon) {
  struct Case {
    int32_t dungeon, kind, min, max;
  };
  // Kind 2 reads the normal line, 1 the star line and 0 the boss line. Kinds 7 and -1 read dungeon
  // 4's normal line, as kind 2 does. Example: dungeon 1, kind 2 gives 6 + raw % 6.
  const Case cases[] = {{1, 2, 6, 12},    {1, 1, 20, 36},     {1, 0, 50, 80}, {9, 2, 200, 260},
                        {9, 1, 600, 780}, {9, 0, 1500, 1800}, {4, 7, 40, 60}, {4, -1, 40, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dungeon * 10 + c.kind);
    Floor().dungeon = c.dungeon;
    for (int i = 0; i < 5; ++i) {
      const int32_t seed = Random().seed();
      const uint32_t raw = RawDraws(seed, 1)[0];
      EXPECT_EQ(Floor().RollExperience(c.kind),
                c.min + static_cast<int32_t>(raw % (c.max - c.min)));
      EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
    }
  }
}

TEST_F(DungeonFloorTest, BadExperienceLinesGiveTheirMinAndStillDrawOnce) {
  // The blank line is not counted, so the lines read for dungeons 1 to 5 are "10,10", "20,5", "7",
  // the int32 extremes and " ,3". "//" ends the table, so "1,100" is never read.
  LooseText("experience.txt",
            "10,10\r\n20,5\r\n7\r\n-2147483648,2147483647\r\n\r\n ,3\r\n//\r\n1,100\r\n");
  struct Case {
    int32_t dungeon;
    int64_t expectedMin, span;  // span 0: exactly the min
  };
  const Case cases[] = {
      {1, 10, 0}, {2, 20, 0}, {3, 7, 0}, {4, INT32_MIN, int64_t{INT32_MAX} - INT32_MIN},
      {5, 0, 3},  {6, 0, 0},  // no such line
      {0, 0, 0},              // line -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dungeon);
    Floor().dungeon = c.dungeon;
    const int32_t seed = Random().seed();
    const uint32_t raw = RawDraws(seed, 1)[0];
    const int64_t expected = c.span > 0 ? c.expectedMin + raw % c.span : c.expectedMin;
    EXPECT_EQ(Floor().RollExperience(2), expected);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
  }
}

TEST_F(DungeonFloorTest, WithoutTheExperienceFileThereIsNoExperience) {
  test::TempDir empty;
  // The index is rebuilt over an empty folder, so the experience file is found nowhere.
  engine::ArchiveIndex::DestroyInstance();
  engine::ArchiveIndex::Instance()->Build(empty.path());
  Floor().dungeon = 1;
  const int32_t seed = Random().seed();
  platform::ReportCapture reports;
  // A missing file gives 0 but still takes its one draw, so the draw count is the same whether the
  // file is there or not.
  EXPECT_EQ(Floor().RollExperience(0), 0);
  EXPECT_NE(reports.Take().find("experience.txt"), std::string::npos);
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
  // Every battle rolls again: the fault was told already.
  EXPECT_EQ(Floor().RollExperience(0), 0);
  EXPECT_EQ(Floor().RollExperience(1), 0);
  EXPECT_EQ(reports.Take(), "");
}

// Each row that is not "min,max" with max above min is told once with the file, the row and its
// text, and still used as read; an empty file is told once, as an empty table.
TEST_F(DungeonFloorTest, DamagedExperienceRowsAreToldOnceWithTheirText) {
  struct Case {
    std::string file;
    std::string told;
  };
  // A file whose first line is "//" is as empty as an empty file. Rows are checked and told from 1
  // in file order, including rows no roll here uses. "10,20,30" is not told. Dungeon 9's normal
  // line is row 9.
  const std::vector<Case> cases = {
      {"", "tolvarine: experience.txt: has no rows\n"},
      {"//\r\n1,2\r\n", "tolvarine: experience.txt: has no rows\n"},
      {"abc,100\r\n12abc,50\r\n20,5\r\n7\r\n ,3\r\n,4\r\n10,20,30\r\n",
       "tolvarine: experience.txt, row 1 \"abc,100\": field 1 \"abc\" is no number; kept as read\n"
       "tolvarine: experience.txt, row 2 \"12abc,50\": field 1 \"12abc\" is no number; kept as "
       "read\n"
       "tolvarine: experience.txt, row 3 \"20,5\": max 5 is not above min 20; gives its min\n"
       "tolvarine: experience.txt, row 4 \"7\": has 1 of its 2 fields; kept as read\n"
       "tolvarine: experience.txt, row 5 \" ,3\": field 1 \" \" is no number; kept as read\n"
       "tolvarine: experience.txt, row 6 \",4\": field 1 \"\" is no number; kept as read\n"
       "tolvarine: experience.txt: has no row 9; no experience\n"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    engine::ArchiveIndex::DestroyInstance();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    LooseText("experience.txt", c.file);
    platform::ReportCapture reports;
    // Every battle rolls again.
    for (int battle = 0; battle < 2; ++battle) {
      // Each case rolls twice over four dungeons; the expected text holds each fault once.
      for (const int32_t dungeon : {1, 2, 3, 9}) {
        Floor().dungeon = dungeon;
        (void)Floor().RollExperience(2);
      }
    }
    EXPECT_EQ(reports.Take(), c.told);
  }
  // The rows as they are read: "abc,100" rolls 0 to 99, "12abc,50" 12 to 49.
  Floor().dungeon = 1;
  for (int i = 0; i < 5; ++i) {
    const uint32_t draw = RawDraws(Random().seed(), 1)[0];
    // "abc,100" is kept as read: its min reads as 0, so the roll is 0 + raw % 100.
    EXPECT_EQ(Floor().RollExperience(2), static_cast<int32_t>(draw % 100));
  }
  Floor().dungeon = 2;
  for (int i = 0; i < 5; ++i) {
    const uint32_t draw = RawDraws(Random().seed(), 1)[0];
    // "12abc,50" reads its min as 12, so the roll is 12 + raw % 38.
    EXPECT_EQ(Floor().RollExperience(2), 12 + static_cast<int32_t>(draw % 38));
  }
}

TEST_F(DungeonFloorTest, TreasureItemsByRarityAndDungeon) {
  struct Case {
    int32_t rarity, dungeon, lowest, highest;
  };
  // Rarity 0 is 69 to 76 everywhere. Rarities 1 and 2 step four items per dungeon from 33 and 21,
  // and dungeons outside 1 to 9 use dungeon 1's four. Rarity 3 keeps 5 to 20 up to dungeon 2, then
  // its top rises by 4 per dungeon, reaching 48 at dungeon 9.
  const Case cases[] = {
      {0, 1, 69, 76},  {0, 12, 69, 76}, {1, 1, 33, 36}, {1, 9, 65, 68}, {1, 0, 33, 36},
      {1, 10, 33, 36}, {2, 1, 21, 24},  {2, 5, 37, 40}, {2, 9, 53, 56}, {2, -4, 21, 24},
      {3, 1, 5, 20},   {3, 2, 5, 20},   {3, 3, 5, 24},  {3, 9, 5, 48},  {3, 10, 5, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rarity * 100 + c.dungeon);
    Floor().dungeon = c.dungeon;
    for (int i = 0; i < 4; ++i) {
      const int32_t seed = Random().seed();
      const uint32_t raw = RawDraws(seed, 1)[0];
      EXPECT_EQ(
          Floor().PickTreasureItem(c.rarity),
          c.lowest + static_cast<int32_t>(raw % static_cast<uint32_t>(c.highest - c.lowest + 1)));
      EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
    }
  }
  // Any other rarity is the item itself, without a draw.
  const int32_t seed = Random().seed();
  EXPECT_EQ(Floor().PickTreasureItem(4), 4);
  EXPECT_EQ(Floor().PickTreasureItem(-1), -1);
  EXPECT_EQ(Floor().PickTreasureItem(77), 77);
  EXPECT_EQ(Random().seed(), seed);
}

}  // namespace

namespace {

// The encounter roll meets the stage boss only when NextBelow(boss odds) gives 4, so odds below 5
// would keep a boss away for good.
constexpr int32_t kOddsThatLetTheBossCome = 5;

// Every stage of the sample table, floor by floor to its bottom (endless stages for a thousand
// floors): the boss can always come.
TEST_F(DungeonFloorTest, TheSampleBossesCanAlwaysCome) {
  for (int32_t dungeon = 1; dungeon <= 9; ++dungeon) {
    const std::vector<data::DungeonStage>* stages = Game().dungeonTable().GetStages(dungeon);
    ASSERT_NE(stages, nullptr);
    for (const data::DungeonStage& stage : *stages) {
      int32_t firstDepth = 1;
      for (const data::FloorBlock& block : stage.blocks) {
        // An endless block (negative last depth) is checked over a thousand floors.
        const int32_t lastDepth = block.lastDepth < 0 ? firstDepth + 999 : block.lastDepth;
        // With a falling step the odds are lowest at the block's last depth: odds 20 and step -1
        // over depths 1 to 10 give 20 - 9 = 11. A zero or rising step leaves the first floor's
        // odds as the lowest.
        const int64_t lowest =
            block.bossOdds +
            int64_t{block.bossOddsStep} * (block.bossOddsStep < 0 ? lastDepth - firstDepth : 0);
        EXPECT_GE(lowest, kOddsThatLetTheBossCome) << platform::Cp932ToUtf8(stage.name);
        // The next block starts at the floor after this one's last.
        firstDepth = lastDepth + 1;
      }
    }
  }
}

// The first stage is a short visit: four floors, the boss possible on each.
TEST_F(DungeonFloorTest, TheFirstSampleStageIsAShortVisit) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  // The walk goes on while the floor has events; the depth guard ends the test if the stage never
  // runs out.
  while (!Floor().events().empty()) {
    ASSERT_LT(Floor().depth, 100) << "the stage never ended";
    EXPECT_GE(Floor().BossOdds(), kOddsThatLetTheBossCome) << Floor().depth;
    Floor().NextFloor(false);
  }
  EXPECT_EQ(Floor().depth, 4);
  EXPECT_GE(Floor().BossOdds(), kOddsThatLetTheBossCome);
  EXPECT_TRUE(Floor().IsStageBossPending());
  EXPECT_EQ(Floor().StageBossId(), 328);
  EXPECT_LT(static_cast<size_t>(Floor().StageBossId()),
            data::MonsterDatabase::Instance()->records().size());
}

TEST_F(DungeonFloorTest, TheSampleExperienceTableHasItsTwentySevenRisingLines) {
  std::deque<std::string> lines;
  // No loose file is written here, so this reads the sample table itself.
  engine::LoadLines(scenes::kExperienceFileName, lines);
  ASSERT_EQ(lines.size(), 27u);
  for (const std::string& line : lines) {
    // SplitToken takes the min and leaves the rest in cursor; an empty optional would mean the
    // line had no comma.
    std::optional<std::string_view> cursor = std::string_view(line);
    const int32_t min = engine::Atoi(*engine::SplitToken(cursor, ","));
    ASSERT_TRUE(cursor.has_value()) << line;
    EXPECT_GT(engine::Atoi(*cursor), min) << line;
    EXPECT_GT(min, 0) << line;
  }
}

}  // namespace
