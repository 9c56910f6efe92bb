/*
 * Tests how DungeonTable reads dungeon.txt and dungeonname.txt. A line starting with ＜ and a
 * number opens a dungeon section. Each later row is a stage: its name, then groups of seven
 * floor-block fields. dungeonname.txt maps stage names to display names. Tables load at the first
 * query; a missing file is tried again at the next query, and Load() forces a fresh read. The last
 * test checks the sample data next to the game executable against the monster database.
 */
#include "data/DungeonTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "TestSupport.h"
#include "data/MonsterDatabase.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Sjis.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// Members are destroyed in reverse order: the table first, then the folder, then the services.
// Files written after SetUp are still read, because the table loads at its first query.
class DungeonTableTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override { engine::ArchiveIndex::Instance()->Build(folder_.path()); }
  void Write(const char* name, const std::string& utf8) const {
    folder_.WriteText(name, platform::Utf8ToCp932(utf8));
  }
  test::DataFolder folder_;
  DungeonTable table_;
};

TEST_F(DungeonTableTest, AStageHoldsItsBlocksInFileOrder) {
  Write("dungeon.txt",
        "＜1 はじまりの洞窟\r\n"
        "洞窟1,上層,9,3,50,-2,1,5,下層,8,-1,40,-3,4,12\r\n"
        "洞窟2,,,唯一,0,10,30,1,13,20\r\n");
  const std::vector<DungeonStage>* stages = table_.GetStages(1);
  ASSERT_NE(stages, nullptr);
  ASSERT_EQ(stages->size(), 2u);
  const DungeonStage& first = stages->at(0);
  EXPECT_EQ(first.name, SJIS("洞窟1"));
  ASSERT_EQ(first.blocks.size(), 2u);
  // A block is its name followed by the six numbers in file order, here from "上層,9,3,50,-2,1,5".
  EXPECT_EQ(first.blocks[0], (FloorBlock{SJIS("上層"), 9, 3, 50, -2, 1, 5}));
  EXPECT_EQ(first.blocks[1], (FloorBlock{SJIS("下層"), 8, -1, 40, -3, 4, 12}));
  // Empty fields vanish before the groups of seven are counted.
  EXPECT_EQ(stages->at(1).blocks, (std::vector<FloorBlock>{{SJIS("唯一"), 0, 10, 30, 1, 13, 20}}));
  // GetStage returns a pointer into the same vector that GetStages returns.
  EXPECT_EQ(table_.GetStage(1, 1), &stages->at(1));
}

// Rows before any dungeon line form dungeon -1. A repeated number replaces the earlier section:
// "古い3" is gone. The number comes from the leading digits, so "12abc" is dungeon 12. Nothing after
// "//" is read.
TEST_F(DungeonTableTest, SectionsByTheirNumbers) {
  Write("dungeon.txt",
        "迷子,a,0,1,1,1,1,1\r\n"  // before any dungeon line
        "＜3\r\n古い3,a,0,1,1,1,1,1\r\n"
        "＜4\r\n"  // followed by another dungeon line: nothing kept
        "＜3 二度目\r\n新しい3,a,0,1,1,1,1,1\r\n新しい3b,a,0,2,1,1,1,1\r\n"
        "＜12abc\r\n十二,a,0,1,1,1,1,1\r\n"
        "//\r\n"
        "＜5\r\n後,a,0,1,1,1,1,1\r\n");
  ASSERT_NE(table_.GetStages(-1), nullptr);
  EXPECT_EQ(table_.GetStages(-1)->at(0).name, SJIS("迷子"));
  ASSERT_NE(table_.GetStages(3), nullptr);
  ASSERT_EQ(table_.GetStages(3)->size(), 2u);
  EXPECT_EQ(table_.GetStage(3, 0)->name, SJIS("新しい3"));
  EXPECT_EQ(table_.GetStage(3, 1)->name, SJIS("新しい3b"));
  // A dungeon line followed directly by another dungeon line leaves no section at all, so the
  // lookup gives null.
  EXPECT_EQ(table_.GetStages(4), nullptr);
  EXPECT_EQ(table_.GetStage(4, 0), nullptr);
  ASSERT_NE(table_.GetStages(12), nullptr);
  EXPECT_EQ(table_.GetStage(12, 0)->name, SJIS("十二"));
  // Dungeon 5 comes after the "//" line, which ends reading.
  EXPECT_EQ(table_.GetStages(5), nullptr);
}

TEST_F(DungeonTableTest, StageIndicesOutsideTheStagesThrow) {
  Write("dungeon.txt", "＜1\r\nA,a,0,1,1,1,1,1\r\nB,a,0,1,1,1,1,1\r\n");
  EXPECT_NE(table_.GetStage(1, 1), nullptr);
  // Within a known dungeon, an index past the end or any negative index throws. An unknown dungeon
  // gives null instead, as the last check shows.
  EXPECT_THROW(table_.GetStage(1, 2), std::out_of_range);
  EXPECT_THROW(table_.GetStage(1, -1), std::out_of_range);
  EXPECT_THROW(table_.GetStage(1, INT_MIN), std::out_of_range);
  EXPECT_EQ(table_.GetStage(2, 5), nullptr);
}

// The sign is a two-byte character: the same two bytes across a character boundary, as in "ａア",
// do not start a dungeon.
TEST_F(DungeonTableTest, OnlyTheWholeSignStartsADungeon) {
  Write("dungeon.txt", "＜2\r\nａア,a,0,1,1,1,1,1\r\n");
  ASSERT_NE(table_.GetStages(2), nullptr);
  EXPECT_EQ(table_.GetStage(2, 0)->name, SJIS("ａア"));
}

TEST_F(DungeonTableTest, ABlockShortOfItsFieldsIsLeftOut) {
  // The second block "b,0,9" has only three fields and is dropped. "名前だけ" is a stage without
  // blocks. ",,," has no fields and is not a stage, which leaves two stages.
  Write("dungeon.txt", "＜1\r\n洞窟,a,0,5,30,1,1,3,b,0,9\r\n名前だけ\r\n,,,\r\n");
  ASSERT_EQ(table_.GetStages(1)->size(), 2u);
  EXPECT_EQ(table_.GetStage(1, 0)->blocks, (std::vector<FloorBlock>{{"a", 0, 5, 30, 1, 1, 3}}));
  EXPECT_EQ(table_.GetStage(1, 1)->name, SJIS("名前だけ"));
  EXPECT_TRUE(table_.GetStage(1, 1)->blocks.empty());
}

TEST_F(DungeonTableTest, DisplayNamesFallBackToTheStageName) {
  Write("dungeon.txt", "＜1\r\n洞窟1,a,0,1,1,1,1,1\r\n洞窟2,a,0,1,1,1,1,1\r\n");
  Write("dungeonname.txt", "洞窟1,古い名前\r\n洞窟1,苔むす洞窟\r\n名前なし\r\n//\r\n洞窟2,後\r\n");
  // Before any load, DisplayName returns the name it was given.
  EXPECT_EQ(table_.DisplayName(SJIS("洞窟1")), SJIS("洞窟1"));  // nothing loaded yet
  ASSERT_NE(table_.GetStages(1), nullptr);
  // The later of the two rows for 洞窟1 wins.
  EXPECT_EQ(table_.DisplayName(SJIS("洞窟1")), SJIS("苔むす洞窟"));
  // The row for 洞窟2 comes after "//" and is not read. A row holding only a name is not kept
  // either.
  EXPECT_EQ(table_.DisplayName(SJIS("洞窟2")), SJIS("洞窟2"));
  EXPECT_EQ(table_.DisplayName(SJIS("名前なし")), SJIS("名前なし"));
  EXPECT_EQ(table_.DisplayName(""), "");
}

TEST_F(DungeonTableTest, AMissingTableIsTriedAgainOnTheNextQuery) {
  // A missing file leaves the table unloaded, so the next query reads again.
  EXPECT_EQ(table_.GetStages(1), nullptr);
  EXPECT_FALSE(table_.loaded());
  Write("dungeon.txt", "＜1\r\n洞窟,a,0,1,1,1,1,1\r\n");
  ASSERT_NE(table_.GetStages(1), nullptr);
  EXPECT_TRUE(table_.loaded());
  // Once loaded, the table stays as it was read.
  Write("dungeon.txt", "＜2\r\n洞窟,a,0,1,1,1,1,1\r\n");
  // Once loaded, the rewritten file is not seen until Load() is called.
  EXPECT_EQ(table_.GetStages(2), nullptr);
  // Load() replaces the whole table, so dungeon 1 disappears.
  table_.Load();
  EXPECT_EQ(table_.GetStages(1), nullptr);
  EXPECT_NE(table_.GetStages(2), nullptr);
}

TEST_F(DungeonTableTest, EmptyFilesDescribeNoDungeon) {
  Write("dungeon.txt", "");
  Write("dungeonname.txt", "");
  EXPECT_EQ(table_.GetStages(1), nullptr);
  EXPECT_EQ(table_.DisplayName(SJIS("洞窟")), SJIS("洞窟"));
}

// The sample's nine dungeons: every stage named, every block meeting monsters of the book, the
// stage numbers within the eight that the star and boss numbers allow, one stage in dungeons 8 and
// 9, the bottom of dungeon 8 at floor 499 and dungeon 9 without an end.
TEST_F(DungeonTableTest, TheSampleDescribesNineDungeons) {
  // Points the index at the executable's folder, in place of the empty fixture folder.
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  // The number of monster records is the upper bound for each block's highest monster.
  const int64_t monsters = static_cast<int64_t>(MonsterDatabase::Instance()->records().size());
  ASSERT_GT(monsters, 0);
  std::set<std::string> names;
  for (int32_t dungeon = 1; dungeon <= 9; ++dungeon) {
    const std::vector<DungeonStage>* stages = table_.GetStages(dungeon);
    ASSERT_NE(stages, nullptr) << dungeon;
    ASSERT_FALSE(stages->empty());
    // Dungeons 1 to 7 hold at most eight stages; dungeons 8 and 9 hold one.
    EXPECT_LE(stages->size(), dungeon <= 7 ? 8u : 1u) << dungeon;
    for (const DungeonStage& stage : *stages) {
      // Stage names are unique across all dungeons, and each one has a display name of its own.
      EXPECT_TRUE(names.insert(stage.name).second) << platform::Cp932ToUtf8(stage.name);
      EXPECT_NE(table_.DisplayName(stage.name), stage.name) << platform::Cp932ToUtf8(stage.name);
      ASSERT_FALSE(stage.blocks.empty());
      int32_t depth = 0;
      for (size_t b = 0; b < stage.blocks.size(); ++b) {
        const FloorBlock& block = stage.blocks[b];
        EXPECT_GE(block.lowestMonster, 1);
        EXPECT_LE(block.lowestMonster, block.highestMonster);
        EXPECT_LE(block.highestMonster, monsters);
        EXPECT_GE(block.bossOdds, 1);
        // A negative last depth marks an endless block. Only the last block may be endless;
        // otherwise last depths rise strictly from block to block.
        if (block.lastDepth < 0) {
          EXPECT_EQ(b + 1, stage.blocks.size()) << "only the last block may be endless";
        } else {
          EXPECT_GT(block.lastDepth, depth);
          depth = block.lastDepth;
        }
      }
    }
  }
  for (const int stage : {8, 9}) {
    ASSERT_NE(table_.GetStage(stage, 0), nullptr) << stage;
    ASSERT_FALSE(table_.GetStage(stage, 0)->blocks.empty()) << stage;
  }
  EXPECT_EQ(table_.GetStage(8, 0)->blocks.back().lastDepth, 499);
  EXPECT_LT(table_.GetStage(9, 0)->blocks.back().lastDepth, 0);
  EXPECT_EQ(table_.GetStages(10), nullptr);
  // This fixture has no TearDown, so the test ends the services itself.
  services_.End();
}

}  // namespace
}  // namespace data
