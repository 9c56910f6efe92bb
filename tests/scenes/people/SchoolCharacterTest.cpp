/*
 * Checks the school's standing people against the sample game data found beside the executable.
 * Each person takes a reference on the character pack while alive, and SetType gives types 1 to 7
 * a fixed cell, graphic and facing. Talk builds a message id from the type and a progress value,
 * while CellAhead, FaceTowards and StandsOn decide whom the party meets. The draw fixture reads
 * back the single quad a typed person queues. SetUp builds the archive index before each test body
 * constructs any person or reads any message.
 */
#include "scenes/people/SchoolCharacter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "TestSupport.h"
#include "data/CharacterSheets.h"
#include "data/GameData.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;
using engine::PackRegistry;
using scenes::SchoolCharacter;

// The sample data beside the game, with no loose file in the way.
class SchoolCharacterTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override { services_.End(); }
  // Null when the id is not in the message table; the tests compare these char pointers, so Talk
  // must hand back the table's own string to match.
  static const char* Message(int id) { return data::GameData::Instance()->messages().Get(id); }

  test::TempCurrentFolder folder_;
};

TEST_F(SchoolCharacterTest, EveryPersonHoldsOneReferenceOnTheCharacterPack) {
  const std::string pack = data::kCharacterPack;
  {
    SchoolCharacter first;
    // A person that never had SetType called has type and cell -1.
    EXPECT_EQ(first.type, -1);
    EXPECT_EQ(first.cellX, -1);
    EXPECT_EQ(first.cellY, -1);
    // Each living person adds one reference; destroying the last one unregisters the pack
    // entirely.
    EXPECT_EQ(PackRegistry::Instance()->RefCount(pack), 1);
    {
      SchoolCharacter second;
      EXPECT_EQ(PackRegistry::Instance()->RefCount(pack), 2);
    }
    EXPECT_EQ(PackRegistry::Instance()->RefCount(pack), 1);
  }
  EXPECT_FALSE(PackRegistry::Instance()->IsRegistered(pack));
}

TEST_F(SchoolCharacterTest, TypesPlaceThePeopleFacingDown) {
  const struct {
    int type;
    float x, y;
    int graphic;
  } cases[] = {{1, 2, 4, 41},   {2, 1, 12, 42}, {3, 11, 7, 43}, {4, 17, 3, 44},
               {5, 16, 12, 45}, {6, 4, 2, 46},  {7, 5, 1, 47}};
  // Each type maps to a fixed cell and to graphic 40 plus the type; SetType also resets facing to
  // 3 (down) and colourVariant to 0, whatever they held before.
  for (const auto& c : cases) {
    SchoolCharacter person;
    person.facing = 1;
    person.colourVariant = 2;
    person.SetType(c.type);
    EXPECT_EQ(person.type, c.type);
    EXPECT_EQ(person.cellX, c.x) << c.type;
    EXPECT_EQ(person.cellY, c.y) << c.type;
    EXPECT_EQ(person.graphic, c.graphic) << c.type;
    EXPECT_EQ(person.facing, 3) << c.type;
    EXPECT_EQ(person.colourVariant, 0) << c.type;
  }
  // Any other type is stored and nothing else changes.
  for (int type : {0, 8, -1, 100}) {
    SchoolCharacter person;
    person.SetType(3);
    person.facing = 2;
    // Type 3 first set cell (11, 7) and graphic 43, so the checks below show that an unknown type
    // leaves those and the hand-set facing 2 untouched.
    person.SetType(type);
    EXPECT_EQ(person.type, type);
    EXPECT_EQ(person.cellX, 11) << type;
    EXPECT_EQ(person.facing, 2) << type;
    EXPECT_EQ(person.graphic, 43) << type;
  }
}

TEST_F(SchoolCharacterTest, TalkLooksUpTypeTimesHundredPlusTheProgress) {
  const struct {
    int type, n, id;
  } cases[] = {{1, 1, 101},    {1, 9, 109},    {3, 5, 305}, {5, 2, 502}, {2, 0x104, 204},
               {4, -247, 409}, {0, 0xC9, 201}, {6, 1, 601}, {6, 9, 601}};
  // The progress is taken as an unsigned byte: 0x104 gives 4, so type 2 reads 204; -247 gives 9,
  // so type 4 reads 409; 0xC9 gives 201, which type 0 reads as id 201. Type 6 ignores the progress
  // and reads 601 for both 1 and 9.
  for (const auto& c : cases) {
    SchoolCharacter person;
    person.SetType(c.type);
    ASSERT_NE(Message(c.id), nullptr) << c.id;
    EXPECT_EQ(person.Talk(c.n), Message(c.id)) << c.type << "/" << c.n;
  }
  EXPECT_EQ(data::GameData::Instance()->talkCounter, 0) << "only person 7 counts";
}

TEST_F(SchoolCharacterTest, PersonSevenCountsUpToTheLastLine) {
  SchoolCharacter person;
  person.SetType(7);
  // Each Talk adds one to talkCounter and reads 700 plus the count, held at 5, so the sixth talk
  // reads 705 again.
  for (int id : {701, 702, 703, 704, 705, 705}) {
    ASSERT_NE(Message(id), nullptr);
    EXPECT_EQ(person.Talk(1), Message(id)) << id;
  }
  EXPECT_EQ(data::GameData::Instance()->talkCounter, 6);
  // A counter kept in a save goes on from where it was, and never overflows.
  data::GameData::Instance()->talkCounter = std::numeric_limits<int32_t>::max();
  // Adding one to INT32_MAX wraps to INT32_MIN, and the id taken in 16 bits comes out as 700.
  EXPECT_EQ(person.Talk(1), Message(700)) << "the wrapped counter, cut to 16 bits";
  EXPECT_EQ(data::GameData::Instance()->talkCounter, std::numeric_limits<int32_t>::min());
}

TEST_F(SchoolCharacterTest, AMissingLineIsNull) {
  SchoolCharacter person;
  person.SetType(1);
  EXPECT_EQ(person.Talk(10), nullptr);  // 110 is not in the table
  SchoolCharacter nobody;
  EXPECT_EQ(nobody.Talk(1), nullptr);  // -99 as a 16-bit id
  SchoolCharacter huge;
  // INT32_MAX times 100 would overflow a 32-bit int; the id is formed in 16 bits instead and lands
  // on a value missing from the table.
  huge.SetType(std::numeric_limits<int32_t>::max());
  EXPECT_EQ(huge.Talk(1), nullptr) << "the id wraps to 16 bits without overflowing";
}

TEST(SchoolCharacterCells, CellAheadMovesOneCellInTheTruncatedFacing) {
  const struct {
    float x, y, facing, aheadX, aheadY;
  } cases[] = {
      {288, 128, 1, 9, 3},     {288, 128, 2, 10, 4},
      {288, 128, 3, 9, 5},     {288, 128, 4, 8, 4},
      {288, 128, 2.9f, 10, 4}, {288, 128, 0, 9, 4},
      {288, 128, 5, 9, 4},     {288, 128, -1, 9, 4},
      {296, 128, 3, 9.25f, 5}, {288, 128, std::numeric_limits<float>::quiet_NaN(), 9, 4},
      {288, 128, 1e20f, 9, 4},
  };
  for (const auto& c : cases) {
    // Pixels are divided by 32 without rounding, so 296 gives column 9.25. Facing is truncated: 1
    // up, 2 right, 3 down, 4 left, so 2.9 from (9, 4) gives (10, 4). The other values tried (0, 5,
    // -1, NaN, 1e20) give the standing cell itself.
    const scenes::MapCell cell = scenes::CellAhead(c.x, c.y, c.facing);
    EXPECT_EQ(cell.x, c.aheadX) << c.x << "," << c.y << " facing " << c.facing;
    EXPECT_EQ(cell.y, c.aheadY) << c.x << "," << c.y << " facing " << c.facing;
  }
}

TEST_F(SchoolCharacterTest, APersonTurnsToLookBackAtTheParty) {
  const struct {
    float party, person;
  } cases[] = {{1, 3}, {2, 4}, {3, 1}, {4, 2}, {1.5f, 3}, {0, 2}, {5, 2}};
  for (const auto& c : cases) {
    SchoolCharacter person;
    person.facing = 2;
    // The person takes the opposite of the party's truncated facing, so 1.5 counts as 1 and gives
    // 3; the out-of-range 0 and 5 leave the facing 2 set above.
    person.FaceTowards(c.party);
    EXPECT_EQ(person.facing, c.person) << c.party;
  }
  SchoolCharacter person;
  person.SetType(3);
  // Both coordinates are compared exactly with the person's cell, so a fractional column or
  // swapped coordinates do not match.
  EXPECT_TRUE(person.StandsOn({11, 7}));
  EXPECT_FALSE(person.StandsOn({11.25f, 7}));
  EXPECT_FALSE(person.StandsOn({7, 11}));
}

// What a person queues, read back from the recording device.
class SchoolCharacterDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
};

TEST_F(SchoolCharacterDrawTest, TheStandingCellOfTheFacingAtTheCell) {
  const struct {
    int type;
    float facing, row;
    const char* sheet;
  } cases[] = {
      {1, 1, 0, "①左上のたくましそうな男.png"},
      {2, 2, 32, "②左下にいる普通の男.png"},
      {3, 3, 64, "③中央の理屈っぽい男.png"},
      {4, 4, 96, "④右上のおぼっちゃん風の男.png"},
      {5, 0, 96, "⑤左下の若い女学生.png"},
      {6, 2.5f, 96, "稲文.png"},
      {7, 3, 64, "双葉.png"},
  };
  for (const auto& c : cases) {
    SchoolCharacter person;
    person.SetType(c.type);
    person.facing = c.facing;
    person.Draw(-16, 8);
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1u) << c.type;
    const test::QueuedQuad& q = quads.front();
    const engine::TextureEntry* entry =
        engine::TextureManager::Instance()->Find(platform::Utf8ToCp932(c.sheet));
    ASSERT_NE(entry, nullptr) << c.sheet;
    ASSERT_FALSE(entry->tiles.empty()) << c.sheet;
    EXPECT_EQ(q.texture, entry->tiles.front().texture.get()) << c.sheet;
    // Draw(-16, 8) subtracts the offset from the cell's pixel position. Type 3 on (11, 7) gives
    // left 352 + 16 + 4 = 372, the 4 centring the 24-pixel frame in a 32-pixel cell, and top 224 -
    // 8 = 216.
    const float left = person.cellX * 32 + 16 + 4, top = person.cellY * 32 - 8;
    EXPECT_FLOAT_EQ(q.corners[0].x, left) << c.type;
    EXPECT_FLOAT_EQ(q.corners[0].y, top) << c.type;
    EXPECT_FLOAT_EQ(q.corners[3].x, left + 24) << c.type;
    EXPECT_FLOAT_EQ(q.corners[3].y, top + 32) << c.type;
    EXPECT_FLOAT_EQ(q.corners[0].z, engine::SpriteDepth(5, 0));
    // The portrait sheets sit in 128 x 128 textures.
    EXPECT_FLOAT_EQ(q.uLeft, 0) << c.type;
    EXPECT_FLOAT_EQ(q.uRight, 24.0f / 128) << c.type;
    // Facings 1, 2 and 3 pick rows 0, 32 and 64, while the other values tried (4, 0 and 2.5) all
    // use row 96; 2.5 is not truncated to 2 here.
    EXPECT_FLOAT_EQ(q.vTop, c.row / 128) << c.type;
    EXPECT_FLOAT_EQ(q.vBottom, (c.row + 32) / 128) << c.type;
    EXPECT_EQ(q.color, 0xFFFFFFFFu);
  }
}

TEST_F(SchoolCharacterDrawTest, APersonWithoutATypeDrawsNothing) {
  SchoolCharacter nobody;
  nobody.Draw(0, 0);
  SchoolCharacter other;
  other.SetType(9);
  // Neither type -1 nor the unknown type 9 queues any quad.
  other.Draw(0, 0);
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
