/*
 * Tests the ItemTable singleton, which reads item.txt rows of id, name and value. It covers lookup
 * by id, unknown ids, duplicate ids, rows short of a field, the cap on name length, missing and
 * empty files, and the sample set shipped with the game. The fixture builds the archive index over
 * an empty folder and writes item.txt as CP932 before the first Instance() call reads it.
 */
#include "data/ItemTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Sjis.h"

namespace data {
namespace {

namespace fs = std::filesystem;

class ItemTableTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override { engine::ArchiveIndex::Instance()->Build(folder_.path()); }
  void TearDown() override { services_.End(); }
  void WriteItems(const std::string& utf8) const {
    folder_.WriteText("item.txt", platform::Utf8ToCp932(utf8));
  }
  test::DataFolder folder_;
};

TEST_F(ItemTableTest, NamesAndValuesById) {
  // LF-only line ends are accepted, the blank line is skipped and the spaces around " 豆鉄砲 " are
  // kept, which gives three items.
  WriteItems("7,樫の木刀,12\r\n\r\n8, 豆鉄砲 ,-3\n1,一番,0\r\n");
  const ItemTable* table = ItemTable::Instance();
  ASSERT_NE(table->GetName(7), nullptr);
  EXPECT_EQ(*table->GetName(7), SJIS("樫の木刀"));
  EXPECT_EQ(table->GetValue(7), 12);
  EXPECT_EQ(*table->GetName(8), SJIS(" 豆鉄砲 "));
  EXPECT_EQ(table->GetValue(8), -3);
  EXPECT_EQ(table->GetValue(1), 0);
  EXPECT_EQ(table->items().size(), 3u);
}

TEST_F(ItemTableTest, UnknownIdsHaveNoNameAndValueMinusOne) {
  // Id 9 comes after "//" and is not read. Unknown ids give a null name and the value -1.
  WriteItems("7,樫の木刀,12\r\n//\r\n9,後の剣,5\r\n");
  const ItemTable* table = ItemTable::Instance();
  for (int32_t id : {0, -1, 6, 9, 1000}) {
    EXPECT_EQ(table->GetName(id), nullptr) << id;
    EXPECT_EQ(table->GetValue(id), -1) << id;
  }
}

TEST_F(ItemTableTest, TheLaterRowOfAnIdWins) {
  WriteItems("7,古い剣,1\r\n7,新しい剣,2\r\n");
  EXPECT_EQ(*ItemTable::Instance()->GetName(7), SJIS("新しい剣"));
  EXPECT_EQ(ItemTable::Instance()->GetValue(7), 2);
}

TEST_F(ItemTableTest, RowsShortOfAFieldAreLeftOut) {
  // "4,,9" is left out like the rows with fewer fields, so only id 6 remains.
  WriteItems("3,名前だけ\r\n4,,9\r\n5\r\n6,盾,50\r\n");
  const ItemTable* table = ItemTable::Instance();
  for (int32_t id : {3, 4, 5}) EXPECT_EQ(table->GetName(id), nullptr) << id;
  EXPECT_EQ(table->GetValue(6), 50);
  EXPECT_EQ(table->items().size(), 1u);
}

TEST_F(ItemTableTest, LongNamesAreCutTo255BytesOnACharacterBoundary) {
  std::string name;
  // 200 two-byte characters make 400 bytes. Cutting at 255 on a character boundary keeps 127
  // characters, 254 bytes. With the one-byte "x" in front, 1 + 127 × 2 gives exactly 255.
  for (int i = 0; i < 200; ++i) name += "剣";
  WriteItems("2," + name + ",4\r\n3,x" + name + ",5\r\n");
  const ItemTable* table = ItemTable::Instance();
  EXPECT_EQ(table->GetName(2)->size(), 254u);
  EXPECT_EQ(table->GetName(3)->size(), 255u);
  EXPECT_EQ(table->GetValue(3), 5);
}

TEST_F(ItemTableTest, AMissingFileGivesAnEmptyTable) {
  const ItemTable* table = ItemTable::Instance();
  EXPECT_TRUE(table->items().empty());
  EXPECT_EQ(table->GetName(1), nullptr);
  EXPECT_EQ(table->GetValue(1), -1);
}

TEST_F(ItemTableTest, AnEmptyFileGivesAnEmptyTable) {
  WriteItems("");
  EXPECT_TRUE(ItemTable::Instance()->items().empty());
}

// The sample set has every item the game hands out: the four of a new member, the rarity ranges
// of the nine dungeons' treasures, and the eight special items 69 to 76.
TEST_F(ItemTableTest, TheSampleHoldsEveryItemTheGameHandsOut) {
  // Points the index at the executable's folder, in place of the empty fixture folder.
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  const ItemTable* table = ItemTable::Instance();
  // Every id from 1 to 76 has a non-empty name and a value of at least 0.
  for (int32_t id = 1; id <= 76; ++id) {
    ASSERT_NE(table->GetName(id), nullptr) << id;
    EXPECT_FALSE(table->GetName(id)->empty()) << id;
    EXPECT_GE(table->GetValue(id), 0) << id;
  }
  // Armour and shields let some damage through, never more than all of it.
  for (int32_t id = 3; id <= 68; id += 4) {
    EXPECT_GT(table->GetValue(id), 0);
    EXPECT_LE(table->GetValue(id), 100);
    EXPECT_GT(table->GetValue(id + 1), 0);
    EXPECT_LE(table->GetValue(id + 1), 100);
  }
}

}  // namespace
}  // namespace data
