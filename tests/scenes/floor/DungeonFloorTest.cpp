/*
 * Tests the dungeon floor singleton, mostly by seeding the shared random generator and checking
 * what the floor builds. The builds checked are entering a stage, going down the stairs with
 * NextFloor, skipping to a depth, and bottom and ending floors. The expected treasure and layout
 * are derived from the fixture's RawDraws, then fed through PlainTreasure, ChanceTreasure and
 * LayoutForDraw. SeedAfter then proves exactly how many draws each step consumed. Other tests
 * cover position lookups (walkability, events, people), music, the floor label, malformed data and
 * drawing. Tests that need a particular file swap it in through LooseText or LooseBytes.
 */
#include "scenes/floor/DungeonFloor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "DungeonFloorFixture.h"
#include "data/TileMapFormat.h"
#include "engine/graphics/PackFixtures.h"
#include "platform/Report.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloorRolls.h"
#include "scenes/people/SchoolCharacter.h"

namespace {

using scenes::FloorEventKey;
using scenes::TreasureKind;
using test::DungeonFloorTest;

// Looks the key up in the live floor's event map and copies out its pixel position, so a test can
// check both whether an event exists and where it is.
std::optional<engine::Vec2> EventAt(FloorEventKey key) {
  const auto& events = scenes::DungeonFloor::Instance()->events();
  const auto found = events.find(key);
  if (found == events.end()) return std::nullopt;
  return found->second;
}

// The party leader's trail point from the club singleton: pixel x, y and facing.
data::TrailPoint Leader() { return scenes::Club::Instance()->LeaderPosition(); }

// The first floor of the first sample stage, as the seed makes it: the map, where the party
// starts, the stairs and the box, what the box holds, and that nobody else stands there.
TEST_F(DungeonFloorTest, FirstFloorsOfTheFirstSampleDungeonByTheSeed) {
  // One expected first floor per seed; box is empty exactly when the treasure is None, as the rows
  // show.
  struct Row {
    int32_t seed;
    int32_t layout;
    TreasureKind treasure;
    engine::Vec2 stairs;
    std::optional<engine::Vec2> box;
  };
  const Row rows[] = {
      {2, 1, TreasureKind::RareItem, {128, 1280}, engine::Vec2{544, 96}},
      {4, 3, TreasureKind::FactPaper, {160, 96}, engine::Vec2{640, 832}},
      {16, 2, TreasureKind::Diary, {1152, 1216}, engine::Vec2{768, 224}},
      {22, 8, TreasureKind::None, {1184, 1312}, std::nullopt},
      {26, 4, TreasureKind::None, {96, 1312}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seed);
    // Reseeding per row keeps rows independent of each other and of the order they run in.
    Random().SetSeed(row.seed);
    ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    EXPECT_EQ(Floor().layout, row.layout);
    EXPECT_EQ(Floor().treasure, row.treasure);
    const scenes::FloorLayout& layout = scenes::LayoutAt(row.layout);
    // Start positions are cells times 32 pixels; with seed 2 (layout 1) the start cell (32, 7)
    // puts the leader at (1024, 224).
    EXPECT_EQ(Leader().x, layout.startCol * 32.0f);
    EXPECT_EQ(Leader().y, layout.startRow * 32.0f);
    // Facing 3 is down: in the person lookup below, facing 3 from cell (4, 1) finds the person on
    // (4, 2).
    EXPECT_EQ(Leader().facing, 3.0f);
    ASSERT_TRUE(EventAt(FloorEventKey::Stairs).has_value());
    EXPECT_EQ(EventAt(FloorEventKey::Stairs)->x, row.stairs.x);
    EXPECT_EQ(EventAt(FloorEventKey::Stairs)->y, row.stairs.y);
    ASSERT_EQ(EventAt(FloorEventKey::TreasureBox).has_value(), row.box.has_value());
    if (row.box) {
      EXPECT_EQ(EventAt(FloorEventKey::TreasureBox)->x, row.box->x);
      EXPECT_EQ(EventAt(FloorEventKey::TreasureBox)->y, row.box->y);
    }
    // The upper layer is switched on only when a box is placed; opening the box turns it off
    // again.
    EXPECT_EQ(Floor().tileMap()->upperLayer, row.box ? 1 : 0);
    EXPECT_FALSE(EventAt(FloorEventKey::BossCell).has_value());
    EXPECT_TRUE(Floor().people().empty());
    EXPECT_EQ(Floor().tileMap()->width(), 40);
    // The view is centred on the start cell.
    EXPECT_EQ(Floor().tileMap()->scrollX, layout.startCol * 32.0f - 304.0f);
    EXPECT_EQ(Floor().tileMap()->scrollY, layout.startRow * 32.0f - 224.0f);
  }
}

// Three draws make a first floor: the fact check (over the 25 candidates of dungeon 1), the box's
// content c = 1 + NextBelow(500), then the layout r = NextBelow(100).
TEST_F(DungeonFloorTest, AFirstFloorDrawsTheFactCheckTheTreasureThenTheLayout) {
  for (int32_t seed : {1, 2, 3, 4, 16, 99, 12345, -7}) {
    SCOPED_TRACE(seed);
    // raw[0] feeds the fact check, which this test does not reproduce; only raw[1] and raw[2] are
    // turned into expectations.
    const std::vector<uint32_t> raw = RawDraws(seed, 3);
    const TreasureKind treasure =
        scenes::PlainTreasure(static_cast<int32_t>(1 + raw[1] % 500), false);
    const int32_t layout =
        scenes::LayoutForDraw(false, treasure, static_cast<int32_t>(raw[2] % 100));
    ASSERT_TRUE(Floor().EnterDungeon(1, 0));
    EXPECT_EQ(Floor().treasure, treasure);
    EXPECT_EQ(Floor().layout, layout);
    // SeedAfter(seed, 3) fails if EnterDungeon took a fourth draw or skipped one, even when
    // treasure and layout happen to match.
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 3));
  }
}

TEST_F(DungeonFloorTest, EnteringSetsUpTheDungeonStageAndFirstBlock) {
  // Set beforehand so the next check proves that entering clears the chance flag.
  Game().treasureChance = 1;
  ASSERT_TRUE(Floor().EnterDungeon(2, 1));
  EXPECT_EQ(Floor().dungeon, 2);
  // The stage field counts from 1 while the argument counts from 0: EnterDungeon(2, 1) gives stage
  // 2 and the record named for dungeon 2, stage 2.
  EXPECT_EQ(Floor().stage, 2);
  EXPECT_EQ(Floor().depth, 1);
  EXPECT_EQ(Floor().blockIndex(), 0);
  // Same value as entry 2 of the tint table tested below.
  EXPECT_EQ(Floor().tint(), 0xFF00FF00u);
  EXPECT_EQ(Game().treasureChance, 0);
  ASSERT_NE(Floor().stageRecord(), nullptr);
  EXPECT_EQ(Floor().stageRecord()->name, SJIS("迷宮2-2"));
  EXPECT_EQ(Floor().currentBlock(), Floor().stageRecord()->blocks.at(0));
  EXPECT_EQ(Floor().floorMusic(), SJIS("ダンジョン"));
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("ダンジョン"));
  EXPECT_EQ(scenes::Club::Instance()->visible, 1);
  EXPECT_EQ(Floor().floorLabel().x, 30.0f);
  EXPECT_EQ(Floor().floorLabel().y, 30.0f);
}

// The table is indexed by dungeon number and covers both ends, 0 and 10.
TEST_F(DungeonFloorTest, WallTintsByDungeon) {
  const uint32_t tints[] = {0xFFFFFFFF, 0xFFA06800, 0xFF00FF00, 0xFFFFFF00, 0xFFFFFFFF, 0xFF0000FF,
                            0xFFEF810F, 0xFFC0C0C0, 0xFFC39143, 0xFF909090, 0xFFFFFFFF};
  for (int32_t dungeon = 0; dungeon <= 10; ++dungeon)
    EXPECT_EQ(scenes::DungeonTint(dungeon), tints[dungeon]) << dungeon;
}

TEST_F(DungeonFloorTest, TheNextFloorIsOneDeeperWithItsOddsGrownAndANewLayout) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 1));  // blocks end at 5 and 11; odds 50 then 40, steps -2, -3
  // At depth 1 the odds are the block's starting value, with no step applied yet.
  EXPECT_EQ(Floor().BossOdds(), 50);
  const int32_t seed = Random().seed();
  // Taken before NextFloor so the expected draws come from the same point the stairs start from.
  const std::vector<uint32_t> raw = RawDraws(seed, 3);
  Floor().NextFloor(false);
  EXPECT_EQ(Floor().depth, 2);
  // One stair step: 50 + (-2) = 48.
  EXPECT_EQ(Floor().BossOdds(), 48);
  EXPECT_EQ(Floor().blockIndex(), 0);
  const TreasureKind treasure =
      scenes::PlainTreasure(static_cast<int32_t>(1 + raw[1] % 500), false);
  EXPECT_EQ(Floor().treasure, treasure);
  EXPECT_EQ(Floor().layout,
            scenes::LayoutForDraw(false, treasure, static_cast<int32_t>(raw[2] % 100)));
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 3));
  EXPECT_TRUE(EventAt(FloorEventKey::Stairs).has_value());
}

// Sample stage 1-1: the upper block to floor 2 (odds 9, step -2), the lower to floor 4 (odds 6,
// step -1), floor 4 the bottom.
TEST_F(DungeonFloorTest, TheBlockChangesByDepthAndTheOddsStartAgain) {
  struct Expected {
    int32_t depth, block, odds;
  };
  // Worked through: 9 at depth 1, 9 - 2 = 7 at depth 2, then block 1 restarts at its own 6 at
  // depth 3, and 6 - 1 = 5 at depth 4.
  const Expected floors[] = {{1, 0, 9}, {2, 0, 7}, {3, 1, 6}, {4, 1, 5}};
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  for (size_t i = 0; i < std::size(floors); ++i) {
    if (i > 0) Floor().NextFloor(false);
    SCOPED_TRACE(floors[i].depth);
    EXPECT_EQ(Floor().depth, floors[i].depth);
    EXPECT_EQ(Floor().blockIndex(), floors[i].block);
    EXPECT_EQ(Floor().BossOdds(), floors[i].odds);
    EXPECT_EQ(Floor().currentBlock().lowestMonster, floors[i].block == 0 ? 1 : 3);
  }
}

// The bottom of dungeons 1 to 7: the last map, no event at all, the party on a random plain-ground
// cell (one draw), facing down.
TEST_F(DungeonFloorTest, TheBottomFloorHasNoEventAndPutsThePartyOnRandomGround) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(1, 0, 3));
  const int32_t seed = Random().seed();
  const TreasureKind before = Floor().treasure;
  const int32_t layout = Floor().layout;
  data::TileMap last;
  // The bottom map is loaded separately and its ground picked with the current generator, then the
  // seed is restored. NextFloor therefore has to make that same single draw to land on (col, row).
  last.Load(SJIS("ダンジョンＩ.scm"), nullptr);
  const auto [col, row] = last.PickRandomGround();
  Random().SetSeed(seed);

  Floor().NextFloor(false);
  EXPECT_EQ(Floor().depth, 4);
  EXPECT_TRUE(Floor().events().empty());
  EXPECT_EQ(Floor().tileMap()->width(), last.width());
  // FindStairs reports x = -1 when the map has no stairs.
  EXPECT_EQ(Floor().tileMap()->FindStairs().x, -1.0f);
  EXPECT_EQ(Leader().x, col * 32.0f);
  EXPECT_EQ(Leader().y, row * 32.0f);
  EXPECT_EQ(Leader().facing, 3.0f);
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
  // Neither a treasure nor a layout is rolled for it.
  EXPECT_EQ(Floor().treasure, before);
  EXPECT_EQ(Floor().layout, layout);
  EXPECT_TRUE(Floor().people().empty());
}

// Skipped floors take no draw, record no depth and show no label; the bottom of dungeon 8 has its
// two people, a boss cell and no stairs.
TEST_F(DungeonFloorTest, TheBottomOfDungeonEightHasItsPeopleAndBossCell) {
  const int32_t seed = Random().seed();
  // The seed is unchanged: neither the 498 skipped floors nor dungeon 8's fixed bottom take a
  // draw.
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
  EXPECT_EQ(Random().seed(), seed);
  EXPECT_EQ(Floor().depth, 499);
  EXPECT_EQ(Floor().blockIndex(), 4);
  ASSERT_EQ(Floor().events().size(), 1u);
  ASSERT_TRUE(EventAt(FloorEventKey::BossCell).has_value());
  // Pixel (352, 384) is cell (11, 12); the boss cell is the floor's only event.
  EXPECT_EQ(EventAt(FloorEventKey::BossCell)->x, 352.0f);
  EXPECT_EQ(EventAt(FloorEventKey::BossCell)->y, 384.0f);
  ASSERT_EQ(Floor().people().size(), 2u);
  EXPECT_EQ(Floor().people()[0]->type, 6);
  EXPECT_EQ(Floor().people()[0]->cellX, 4.0f);
  EXPECT_EQ(Floor().people()[0]->cellY, 2.0f);
  EXPECT_EQ(Floor().people()[1]->type, 7);
  EXPECT_EQ(Floor().people()[1]->graphic, 47);
  // Unlike the bottom of dungeons 1 to 7, the leader here has a fixed spot, cell (14, 2), rather
  // than a drawn one.
  EXPECT_EQ(Leader().x, 448.0f);
  EXPECT_EQ(Leader().y, 64.0f);
  EXPECT_EQ(Leader().facing, 3.0f);
  // Exactly one bit is set, so the skipped depths left no trace in the depth record.
  EXPECT_EQ(Game().depthBits, 1 << 4) << "only 499 was reached by the stairs";
  EXPECT_EQ(Floor().StarMonsterId(), 321);
  EXPECT_EQ(Floor().StageBossId(), 384);
}

// Down the stairs of a generated floor 498: the bottom of dungeon 8 keeps none of the events of
// the floor above; the boss cell is its only one, so there is no way further down.
TEST_F(DungeonFloorTest, TheStairsToTheBottomOfDungeonEightLeaveOnlyTheBossCell) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 498));
  ASSERT_EQ(Floor().depth, 498);
  ASSERT_TRUE(EventAt(FloorEventKey::Stairs).has_value());
  Floor().NextFloor(false);
  ASSERT_EQ(Floor().depth, 499);
  // None of floor 498's events, its stairs included, survive the move to the bottom.
  ASSERT_EQ(Floor().events().size(), 1u);
  ASSERT_TRUE(EventAt(FloorEventKey::BossCell).has_value());
  EXPECT_EQ(EventAt(FloorEventKey::BossCell)->x, 352.0f);
  EXPECT_EQ(EventAt(FloorEventKey::BossCell)->y, 384.0f);
  EXPECT_EQ(Floor().people().size(), 2u);
}

// Dungeon 8 from floor 100: 98 floors skipped without a draw, the stairs once into the second
// block.
TEST_F(DungeonFloorTest, EnteringAtADepthSkipsToTheFloorAboveAndTakesTheStairs) {
  const int32_t seed = Random().seed();
  // Only three draws are spent, the ones for the single stairs step into floor 100, so all 98
  // skipped floors are free.
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 100));
  EXPECT_EQ(Floor().depth, 100);
  EXPECT_EQ(Floor().blockIndex(), 1);
  // The odds reflect being in block 1 at depth 100, not a step per skipped floor from block 0.
  EXPECT_EQ(Floor().BossOdds(), 260);
  EXPECT_EQ(Floor().currentBlock().lowestMonster, 184);
  EXPECT_EQ(Game().depthBits, 1);
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 3));
  EXPECT_TRUE(EventAt(FloorEventKey::Stairs).has_value());
  EXPECT_EQ(Floor().StarMonsterId(), 320);
}

TEST_F(DungeonFloorTest, EnteringAtDepthOneIsTheStairsTakenOnceFromDepthZero) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  const TreasureKind treasure = Floor().treasure;
  const int32_t layout = Floor().layout;
  const auto events = Floor().events();
  const int32_t after = Random().seed();

  // Back to the fixture's starting seed so both ways of reaching depth 1 draw from the same point.
  Random().SetSeed(kSeed);
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(1, 0, 1));
  EXPECT_EQ(Floor().depth, 1);
  EXPECT_EQ(Floor().treasure, treasure);
  EXPECT_EQ(Floor().layout, layout);
  EXPECT_EQ(Floor().events().size(), events.size());
  EXPECT_EQ(Random().seed(), after);
  // The stairs grew the odds once.
  EXPECT_EQ(Floor().BossOdds(), 7);
  EXPECT_EQ(Game().treasureChance, 0);
}

// Dungeon 9 never ends: floor 500 of the selection is a generated floor in the fifth block.
TEST_F(DungeonFloorTest, DungeonNineHasNoBottom) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(9, 0, 500));
  EXPECT_EQ(Floor().depth, 500);
  EXPECT_EQ(Floor().blockIndex(), 4);
  EXPECT_TRUE(EventAt(FloorEventKey::Stairs).has_value());
  EXPECT_EQ(Floor().StarMonsterId(), 327);
  EXPECT_EQ(Floor().StageBossId(), 385);
  Floor().NextFloor(false);
  // Going below 500 moves into a sixth block whose lastDepth is INT32_MAX, so the dungeon keeps
  // going.
  EXPECT_EQ(Floor().blockIndex(), 5);
  EXPECT_EQ(Floor().currentBlock().lastDepth, INT32_MAX);
}

TEST_F(DungeonFloorTest, LeavingABoxOfTheTreasureChanceSwitchesItForTheNextFloor) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 1));
  // Setting the box content by hand stands in for the box the floor would have held before the
  // stairs.
  Floor().treasure = TreasureKind::CommonItemAndChance;
  int32_t seed = Random().seed();
  std::vector<uint32_t> raw = RawDraws(seed, 2);
  Floor().NextFloor(false);
  EXPECT_EQ(Game().treasureChance, 1);
  // On the chance table: no fact check, one draw for the box and one for the layout.
  TreasureKind treasure = scenes::ChanceTreasure(static_cast<int32_t>(raw[0] % 100));
  EXPECT_EQ(Floor().treasure, treasure);
  EXPECT_EQ(Floor().layout,
            scenes::LayoutForDraw(true, treasure, static_cast<int32_t>(raw[1] % 100)));
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 2));

  // ChanceEnd clears the flag and returns to the plain three-draw sequence with its fact check.
  Floor().treasure = TreasureKind::ChanceEnd;
  seed = Random().seed();
  raw = RawDraws(seed, 3);
  Floor().NextFloor(false);
  EXPECT_EQ(Game().treasureChance, 0);
  treasure = scenes::PlainTreasure(static_cast<int32_t>(1 + raw[1] % 500), false);
  EXPECT_EQ(Floor().treasure, treasure);
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 3));

  // Other boxes leave the flag as it is.
  Game().treasureChance = 1;
  Floor().treasure = TreasureKind::CommonItem;
  Floor().NextFloor(false);
  EXPECT_EQ(Game().treasureChance, 1);
}

TEST_F(DungeonFloorTest, WalkabilityIsTheMapsByPosition) {
  // The 40-column map is 1280 pixels wide, so x = 1280 is already outside it.
  Random().SetSeed(2);  // layout 1, "ダンジョンＡ.scm"
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  struct Case {
    float x, y;
    bool walkable;
  };
  const Case cases[] = {
      {1024, 224, true},     // the start cell (32, 7)
      {0, 0, false},         // the wall round the map
      {64, 32, true},        // cell (2, 1)
      {63.9f, 32, false},    // still cell (1, 1), a wall
      {95.9f, 63.9f, true},  // cell (2, 1)
      {-1, 64, false},       // left of the map
      {1280, 64, false},     // right of the map
      {64, 1408, false},     // below the map
  };
  for (const Case& c : cases) {
    // Facings 1 and 3 plus the out-of-range 9 must all give the same answer: walkability depends
    // on position alone.
    for (float facing : {1.0f, 3.0f, 9.0f})
      EXPECT_EQ(Floor().IsWalkable(c.x, c.y, facing), c.walkable) << c.x << ", " << c.y;
  }
}

TEST_F(DungeonFloorTest, EventsAreFoundByTheirExactPosition) {
  Random().SetSeed(2);  // stairs at (128, 1280), a rarity-3 item in the box at (544, 96)
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  // Half a pixel off, or the neighbouring cell, finds nothing and plays no sound. The lookup needs
  // the exact position, and the third argument does not matter.
  EXPECT_EQ(Floor().CheckEventAt(128.5f, 1280, 3), scenes::kNoFloorEvent);
  EXPECT_EQ(Floor().CheckEventAt(96, 1280, 3), scenes::kNoFloorEvent);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(Floor().CheckEventAt(128, 1280, 0), scenes::kStairsEvent);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("階段を下りる音")});
  // A second query on the stairs still answers, so stairs are not used up the way a box is.
  EXPECT_EQ(Floor().CheckEventAt(128, 1280, 2), scenes::kStairsEvent) << "the stairs stay";

  sounds.clear();
  ASSERT_EQ(Floor().tileMap()->upperLayer, 1);
  // A box answers with its content's TreasureKind value, then is removed from the events and the
  // upper layer.
  EXPECT_EQ(Floor().CheckEventAt(544, 96, 7), static_cast<int32_t>(TreasureKind::RareItem));
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("宝箱を開けたときの音")});
  EXPECT_EQ(Floor().tileMap()->upperLayer, 0);
  EXPECT_FALSE(EventAt(FloorEventKey::TreasureBox).has_value());
  EXPECT_EQ(Floor().CheckEventAt(544, 96, 7), scenes::kNoFloorEvent) << "an opened box is gone";
  EXPECT_EQ(Floor().treasure, TreasureKind::RareItem) << "the floor still knows what it held";
}

TEST_F(DungeonFloorTest, TheBossCellAnswersElevenSilently) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
  EXPECT_EQ(Floor().CheckEventAt(352, 384, 1), scenes::kBossCellEvent);
  // One pixel above the boss cell is already a miss, and neither query plays a sound.
  EXPECT_EQ(Floor().CheckEventAt(352, 383, 1), scenes::kNoFloorEvent);
  EXPECT_TRUE(sounds.empty());
}

// Person 6 stands on cell (4, 2), person 7 on (5, 1).
TEST_F(DungeonFloorTest, ThePersonAheadIsFoundOnTheNextCellInTheFacing) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
  const scenes::SchoolCharacter* six = Floor().people()[0].get();
  const scenes::SchoolCharacter* seven = Floor().people()[1].get();
  struct Case {
    float x, y, facing;
    const scenes::SchoolCharacter* found;
  };
  // The search moves one cell in the facing: 1 up, 2 right, 3 down, 4 left. y = 100 lies in row 3
  // just below six yet finds no one, so the position is not rounded to cells.
  const Case cases[] = {
      {128, 96, 1, six},   {96, 64, 2, six},    {128, 32, 3, six},     {160, 64, 4, six},
      {160, 64, 1, seven}, {128, 32, 2, seven}, {128, 96, 3, nullptr}, {128, 100, 1, nullptr},
      {128, 64, 0, six},  // no facing: the cell itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Floor().FindNpcAt(c.x, c.y, c.facing), c.found)
        << c.x << ", " << c.y << " facing " << c.facing;
  }
  EXPECT_EQ(six->facing, 3.0f) << "finding a person does not turn them";
}

TEST_F(DungeonFloorTest, TheEndingFloorHasTheTwoPeopleOnlyAndThePartyInALine) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
  const int32_t seed = Random().seed();
  // No draw is taken; the people are replaced with the two ending positions, and the events are
  // cleared.
  Floor().LoadEndingFloor();
  EXPECT_EQ(Random().seed(), seed);
  ASSERT_EQ(Floor().people().size(), 2u) << "the bottom floor's people are gone first";
  EXPECT_EQ(Floor().people()[0]->type, 6);
  EXPECT_EQ(Floor().people()[0]->cellX, 4.0f);
  EXPECT_EQ(Floor().people()[0]->cellY, 4.0f);
  EXPECT_EQ(Floor().people()[0]->facing, 3.0f);
  EXPECT_EQ(Floor().people()[1]->type, 7);
  EXPECT_EQ(Floor().people()[1]->cellX, 3.0f);
  EXPECT_EQ(Floor().people()[1]->cellY, 3.0f);
  EXPECT_EQ(Floor().people()[1]->facing, 3.0f);
  EXPECT_TRUE(Floor().events().empty());
  EXPECT_EQ(Floor().tileMap()->scrollX, -224.0f);
  EXPECT_EQ(Floor().tileMap()->scrollY, -112.0f);
  const auto& trail = scenes::Club::Instance()->trail();
  // Sixteen trail points stacked 8 pixels apart below (128, 160), all facing up (1), so the party
  // stands in a column.
  ASSERT_EQ(trail.size(), 16u);
  for (size_t i = 0; i < trail.size(); ++i) {
    EXPECT_EQ(trail[i].x, 128.0f);
    EXPECT_EQ(trail[i].y, 160.0f + 8.0f * static_cast<float>(i));
    EXPECT_EQ(trail[i].facing, 1.0f);
  }
  // The ending floor leaves the dungeon music playing.
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("ダンジョン"));
}

TEST_F(DungeonFloorTest, StarRushPlaysItsMusicAndKeepsTheFloorMusic) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  Game().starRecord.mode = static_cast<int32_t>(data::StarMode::StarRush);
  // Under StarRush the star track plays, but the floor's own track is still remembered for later.
  Floor().PlayDungeonBgm();
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("戦闘・スター"));
  EXPECT_EQ(Floor().floorMusic(), SJIS("ダンジョン"));
  Game().PlayBgm(SJIS("戦闘"));
  // Resuming after a battle goes back to the star track while StarRush lasts, and to the floor
  // track once the mode changes.
  Floor().ResumeFloorBgm();
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("戦闘・スター"));
  Game().starRecord.mode = static_cast<int32_t>(data::StarMode::StarChance);
  Floor().ResumeFloorBgm();
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("ダンジョン"));
  // Keeping the music on the stairs leaves what plays.
  Game().PlayBgm(SJIS("戦闘・ボス"));
  // NextFloor(true) leaves the boss battle track playing; NextFloor(false) starts the floor track
  // again.
  Floor().NextFloor(true);
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("戦闘・ボス"));
  Floor().NextFloor(false);
  EXPECT_EQ(Game().bgmList.currentKey(), SJIS("ダンジョン"));
}

TEST_F(DungeonFloorTest, TheLabelNamesTheStageAndTheDepthInPlainDigits) {
  EXPECT_EQ(scenes::FloorLabelText(SJIS("苔むす洞窟"), 12), SJIS("苔むす洞窟 地下12階"));
  // An empty name still gets the separating space, and a negative depth is printed as plain digits
  // with its minus sign.
  EXPECT_EQ(scenes::FloorLabelText("", -3), SJIS(" 地下-3階"));
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 100));
  // The label shows exactly what a box opened with the text would.
  interface::TextBox reference;
  reference.Open(SJIS("果ての大迷宮 地下100階"));
  const interface::TextBox& label = Floor().floorLabel();
  EXPECT_EQ(label.rect, reference.rect);
  ASSERT_NE(label.content, nullptr);
  EXPECT_EQ(label.content->pixels(), reference.content->pixels());
  EXPECT_TRUE(label.pages.empty());
}

// The fault decisions.

TEST_F(DungeonFloorTest, ADungeonWithoutTheStageOrItsBlocksIsNotEntered) {
  // One dungeon: stage 0 is a block line (lastDepth 3, odds 10, step 1) and stage 1 is a bare name
  // with no block fields. The cases cover that stage, an index past the end, a negative index, a
  // missing dungeon and dungeon 0.
  LooseText("dungeon.txt", "＜1\r\n洞窟,上,0,3,10,1,1,3\r\n空洞\r\n//\r\n");
  Game().treasureChance = 1;
  const int32_t seed = Random().seed();
  struct Case {
    int32_t dungeon, stageIndex;
  };
  for (const Case& c : {Case{1, 1}, Case{1, 2}, Case{1, -1}, Case{2, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.dungeon * 100 + c.stageIndex);
    EXPECT_FALSE(Floor().EnterDungeon(c.dungeon, c.stageIndex));
    EXPECT_FALSE(Floor().EnterDungeonAtDepth(c.dungeon, c.stageIndex, 5));
  }
  // A failed entry leaves nothing behind: no stage, no map, the chance flag untouched, no music
  // started and no draw taken.
  EXPECT_EQ(Floor().dungeon, 0);
  EXPECT_EQ(Floor().stageRecord(), nullptr);
  EXPECT_EQ(Floor().tileMap(), nullptr);
  EXPECT_EQ(Game().treasureChance, 1);
  EXPECT_EQ(Game().bgmList.currentKey(), "");
  EXPECT_EQ(Random().seed(), seed);
  // Failures leave the floor usable; a valid stage is still entered afterwards.
  EXPECT_TRUE(Floor().EnterDungeon(1, 0));
}

TEST_F(DungeonFloorTest, ANegativeLastDepthNeverEndsEvenInTheFirstBlock) {
  // A lastDepth of -5 is stored as INT32_MAX, so block 0 never ends.
  LooseText("dungeon.txt", "＜1\r\n洞窟,上,0,-5,10,2,1,3\r\n//\r\n");
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  EXPECT_EQ(Floor().currentBlock().lastDepth, INT32_MAX);
  for (int i = 0; i < 30; ++i) Floor().NextFloor(false);
  EXPECT_EQ(Floor().depth, 31);
  EXPECT_EQ(Floor().blockIndex(), 0);
  // Thirty stair steps of 2 from 10 give 70.
  EXPECT_EQ(Floor().BossOdds(), 10 + 2 * 30);
  EXPECT_TRUE(EventAt(FloorEventKey::Stairs).has_value());
}

TEST_F(DungeonFloorTest, BossOddsSaturateAndAreAtLeastOne) {
  // Three single-block stages: one near INT32_MAX that grows by 1000, one near INT32_MIN that
  // shrinks by 1000, and one that goes from 3 to 1.
  LooseText("dungeon.txt",
            "＜1\r\n高,a,0,-1,2147483000,1000,1,3\r\n低,a,0,-1,-2147483000,-1000,1,3\r\n"
            "零,a,0,-1,3,-2,1,3\r\n//\r\n");
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  Floor().NextFloor(false);
  // 2147483000 + 1000 would pass INT32_MAX (2147483647), so the stored odds clamp there and stay
  // there on the next step.
  EXPECT_EQ(Floor().currentBlock().bossOdds, INT32_MAX);
  Floor().NextFloor(false);
  EXPECT_EQ(Floor().BossOdds(), INT32_MAX);
  ASSERT_TRUE(Floor().EnterDungeon(1, 1));
  // The stored odds may be negative or clamped at INT32_MIN, but BossOdds never answers below 1.
  EXPECT_EQ(Floor().BossOdds(), 1);
  Floor().NextFloor(false);
  EXPECT_EQ(Floor().currentBlock().bossOdds, INT32_MIN);
  EXPECT_EQ(Floor().BossOdds(), 1);
  ASSERT_TRUE(Floor().EnterDungeon(1, 2));
  EXPECT_EQ(Floor().BossOdds(), 3);
  Floor().NextFloor(false);
  EXPECT_EQ(Floor().BossOdds(), 1);
}

// Past the bottom there is no further block: the last one goes on, and the floors are made as
// usual.
TEST_F(DungeonFloorTest, FloorsPastTheLastBlockKeepIt) {
  // Dungeon 1's sample ends at depth 4, its bottom with no events; one more step goes past every
  // block.
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(1, 0, 4));
  ASSERT_TRUE(Floor().events().empty());
  const data::FloorBlock block = Floor().currentBlock();
  platform::ReportCapture reports;
  Floor().NextFloor(false);
  const std::string said = reports.Take();
  EXPECT_NE(said.find("past its last block"), std::string::npos) << said;
  EXPECT_EQ(Floor().depth, 5);
  EXPECT_EQ(Floor().blockIndex(), 1);
  EXPECT_EQ(Floor().currentBlock().lastDepth, block.lastDepth);
  // Past the last block, block 1 keeps its lastDepth and the step is still applied to its odds.
  EXPECT_EQ(Floor().currentBlock().bossOdds, block.bossOdds + block.bossOddsStep);
  EXPECT_TRUE(EventAt(FloorEventKey::Stairs).has_value());

  // Skipping past the bottom works alike: the bottom's ground draw, then a generated floor.
  Random().SetSeed(kSeed);
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(1, 0, 6));
  EXPECT_EQ(Floor().depth, 6);
  EXPECT_EQ(Floor().blockIndex(), 1);
  // Skipping to depth 6 costs one ground draw for the bottom at 4 and three for the generated
  // floor 6, and nothing for floor 5.
  EXPECT_EQ(Random().seed(), SeedAfter(kSeed, 1 + 3));
}

// A stage whose bottom map lacks plain ground still takes its one draw for the party's cell, among
// the walkable cells (rows, then columns), so the party never stands in a wall.
TEST_F(DungeonFloorTest, ABottomMapWithoutGroundDrawsThePartysCellAmongTheWalkableOnes) {
  data::TileMapData map;
  map.width = 3;
  map.height = 2;
  map.groundNames[1] = SJIS("壁.png");
  map.groundNames[2] = SJIS("床.png");
  // A 3 by 2 map, all cells ground 1 with the third field set, except cells 1, 4 and 5
  // (row-major), which get ground 2 and 0.
  map.cells.assign(6, data::TileCell{1, 0, 1});
  for (const size_t open : {1, 4, 5}) map.cells[open] = {2, 0, 0};
  LooseBytes("ダンジョンＩ.scm", data::BuildTileMap(map));
  // Row-major cells 1, 4 and 5 are (1, 0), (1, 1) and (2, 1), i.e. pixels (32, 0), (32, 32) and
  // (64, 32).
  const std::vector<engine::Vec2> walkable = {{32, 0}, {32, 32}, {64, 32}};
  std::set<size_t> seen;
  for (int32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(Floor().EnterDungeonAtDepth(1, 0, 3));
    // The single draw, modulo the three walkable cells, indexes them in row-major order.
    const auto drawn = static_cast<size_t>(RawDraws(seed, 1)[0] % walkable.size());
    platform::ReportCapture reports;
    Floor().NextFloor(false);
    const std::string said = reports.Take();
    EXPECT_NE(said.find("no plain ground"), std::string::npos) << said;
    EXPECT_EQ(Leader().x, walkable[drawn].x);
    EXPECT_EQ(Leader().y, walkable[drawn].y);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
    seen.insert(drawn);
  }
  // Across the 12 seeds all three cells get picked, so the draw ranges over every walkable cell.
  EXPECT_EQ(seen.size(), walkable.size());
}

// Entering again starts from nothing: the people, the events and the box of the last visit are
// gone.
TEST_F(DungeonFloorTest, EnteringAgainResetsEveryField) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
  ASSERT_FALSE(Floor().people().empty());
  Game().treasureChance = 1;
  Random().SetSeed(22);  // a floor without a box
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  EXPECT_TRUE(Floor().people().empty());
  // Only the stairs remain: seed 22 places no box, and the boss cell and people from dungeon 8 are
  // gone.
  EXPECT_EQ(Floor().events().size(), 1u);
  EXPECT_EQ(Floor().depth, 1);
  EXPECT_EQ(Floor().blockIndex(), 0);
  EXPECT_EQ(Floor().tint(), scenes::DungeonTint(1));
  EXPECT_EQ(Floor().treasure, TreasureKind::None);
  EXPECT_EQ(Floor().layout, 8);
  // The odds start fresh at block 0's 9, not from the previous visit's value.
  EXPECT_EQ(Floor().currentBlock().bossOdds, 9);
}

TEST_F(DungeonFloorTest, AMissingFactLineMeansNoPapers) {
  // The replacement monster data has no fact line; entering must report the file and still
  // succeed.
  LooseText("monsterdata.txt", "1-8,9-16,17-25\r\n//\r\n");
  const std::vector<uint32_t> raw = RawDraws(kSeed, 2);
  platform::ReportCapture reports;
  ASSERT_TRUE(Floor().EnterDungeon(2, 0));
  const std::string said = reports.Take();
  EXPECT_NE(said.find("monsterdata.txt"), std::string::npos) << said;
  // Without a fact check there are only two draws. The box content is 41 + raw % 460, from 41 to
  // 500, so the first 40 content numbers cannot come up.
  const TreasureKind treasure =
      scenes::PlainTreasure(static_cast<int32_t>(41 + raw[0] % 460), false);
  EXPECT_EQ(Floor().treasure, treasure);
  EXPECT_EQ(Floor().layout,
            scenes::LayoutForDraw(false, treasure, static_cast<int32_t>(raw[1] % 100)));
  EXPECT_EQ(Random().seed(), SeedAfter(kSeed, 2));
}

TEST_F(DungeonFloorTest, TheTreasureBoxNeedsATreasureAndALayout) {
  ASSERT_TRUE(Floor().EnterDungeon(1, 0));
  const auto events = Floor().events();
  Floor().treasure = TreasureKind::None;
  // None places no box whatever the layout. With ChanceEnd, layouts 0 and 9 place none either, and
  // layout 8 puts the box at (64, 256).
  Floor().PlaceTreasureBox(2);
  EXPECT_EQ(Floor().events().size(), events.size());
  Floor().treasure = TreasureKind::ChanceEnd;
  Floor().PlaceTreasureBox(0);
  Floor().PlaceTreasureBox(9);
  EXPECT_EQ(Floor().events().size(), events.size());
  Floor().PlaceTreasureBox(8);
  ASSERT_TRUE(EventAt(FloorEventKey::TreasureBox).has_value());
  EXPECT_EQ(EventAt(FloorEventKey::TreasureBox)->x, 64.0f);
  EXPECT_EQ(EventAt(FloorEventKey::TreasureBox)->y, 256.0f);
}

}  // namespace

namespace {

// Runs the floor fixture on top of the quad-capturing fixture so Draw's queued quads can be
// inspected.
class DungeonFloorDrawTest : public test::DungeonFloorTestOn<test::QueuedQuadTest> {
 protected:
  // Counts the queued quads whose colour equals the given one exactly.
  static size_t CountColour(const std::vector<test::QueuedQuad>& quads, uint32_t colour) {
    return static_cast<size_t>(
        std::count_if(quads.begin(), quads.end(),
                      [colour](const test::QueuedQuad& q) { return q.color == colour; }));
  }
  // The scroll that puts the leader's cell corner at screen (320, 240).
  static engine::Vec2 Scroll() { return {Leader().x - 320, Leader().y - 240}; }
};

TEST_F(DungeonFloorDrawTest, WallsTakeTheDungeonsTintOrTheStarModesColour) {
  Random().SetSeed(2);
  ASSERT_TRUE(Floor().EnterDungeon(3, 0));
  const uint32_t yellow = 0xFFFFFF00, red = 0xFFFF0000, blue = 0xFF0000FF;
  struct Case {
    data::StarMode mode;
    uint32_t walls;
  };
  // Dungeon 3's own tint is yellow; StarRush paints the walls red and StarChance blue, each
  // replacing the tint entirely.
  for (const Case& c : {Case{data::StarMode::None, yellow}, Case{data::StarMode::StarRush, red},
                        Case{data::StarMode::StarChance, blue}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Game().starRecord.mode = static_cast<int32_t>(c.mode);
    Floor().Draw(Scroll());
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    for (uint32_t colour : {yellow, red, blue}) {
      if (colour == c.walls) {
        // More than ten quads of the expected colour, and none of the other two, so the colour
        // applies to the walls as a whole.
        EXPECT_GT(CountColour(quads, colour), 10u);
      } else {
        EXPECT_EQ(CountColour(quads, colour), 0u);
      }
    }
  }
}

TEST_F(DungeonFloorDrawTest, ThePeopleAndTheLabelAreDrawnOverTheMap) {
  ASSERT_TRUE(Floor().EnterDungeonAtDepth(8, 0, 499));
  const engine::Vec2 scroll = Scroll();
  Floor().Draw(scroll);
  const std::vector<test::QueuedQuad> quads = RenderQuads();
  std::vector<engine::Vec2> people;
  bool label = false;
  for (const test::QueuedQuad& q : quads) {
    // People are picked out by their sprite depth and the label by its corner at (30, 30).
    if (q.corners[0].z == engine::SpriteDepth(5, 0))
      people.push_back({q.corners[0].x, q.corners[0].y});
    if (q.corners[0].x == 30.0f && q.corners[0].y == 30.0f) label = true;
  }
  ASSERT_EQ(people.size(), 2u);
  // Each person is drawn 4 pixels right of their cell's left edge, relative to the scroll.
  EXPECT_EQ(people[0].x, 4 * 32 - scroll.x + 4);
  EXPECT_EQ(people[0].y, 2 * 32 - scroll.y);
  EXPECT_EQ(people[1].x, 5 * 32 - scroll.x + 4);
  EXPECT_EQ(people[1].y, 1 * 32 - scroll.y);
  EXPECT_TRUE(label);
}

}  // namespace

namespace {

// A floor that was never entered answers without a map and has no next floor.
TEST_F(DungeonFloorTest, AFloorNeverEnteredIsEmpty) {
  // Before any entry, every lookup answers empty or false, NextFloor changes nothing and takes no
  // draw, the ids are -1 and the odds report their minimum of 1.
  EXPECT_FALSE(Floor().IsWalkable(32, 32, 3));
  EXPECT_EQ(Floor().CheckEventAt(0, 0, 3), scenes::kNoFloorEvent);
  EXPECT_EQ(Floor().FindNpcAt(0, 0, 3), nullptr);
  const int32_t seed = Random().seed();
  Floor().NextFloor(false);
  EXPECT_EQ(Floor().depth, 0);
  EXPECT_EQ(Floor().tileMap(), nullptr);
  EXPECT_EQ(Random().seed(), seed);
  EXPECT_EQ(Floor().StarMonsterId(), -1);
  EXPECT_EQ(Floor().StageBossId(), -1);
  EXPECT_EQ(Floor().BossOdds(), 1);
}

}  // namespace
