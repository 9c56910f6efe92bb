/*
 * Checks MonsterDatabase, which reads two CP932 text files through the archive index. One is the
 * monster book, with one comma row per record; the other is the tables file, whose attack pattern,
 * defence and magic affinity sections each start with a header and a row count. The fixture points
 * the index at its own temporary folder in SetUp, and each test writes its files before its first
 * call to Database(). Lookups by index, or by the row a record names, either return a row or
 * throw; MissingMonster carries a message built from the file name and the monster or row number.
 * ScaleMonsterRecord scales a record's stats by its level.
 */
#include "data/MonsterDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <stdexcept>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace data {
namespace {

namespace fs = std::filesystem;

// Names of the monster book and the tables file as the tests write them.
constexpr const char* kBook = "モンスター図鑑.txt";
constexpr const char* kTables = "モンスターデータ.txt";

class MonsterDatabaseTest : public testing::Test {
 protected:
  // TearDown ends these services, which happens before the members, folder_ among them, are
  // destroyed.
  test::GameServices services_;
  // The index covers the empty temporary folder, so a test that writes nothing sees both files as
  // missing.
  void SetUp() override { engine::ArchiveIndex::Instance()->Build(folder_.path()); }
  void TearDown() override { services_.End(); }
  // The files hold CP932 text, so the tests' UTF-8 literals are converted on the way out.
  void Write(const char* name, const std::string& utf8) const {
    folder_.WriteText(name, platform::Utf8ToCp932(utf8));
  }
  // The database is a single shared instance.
  MonsterDatabase& Database() const { return *MonsterDatabase::Instance(); }
  test::DataFolder folder_;
};

TEST_F(MonsterDatabaseTest, BookColumnsBecomeRecordFields) {
  // The columns, in order: number, name, image, hp, attack, magic, speed, defenceRow, affinityRow,
  // patternRow, spare, level, and up to three texts.
  Write(kBook,
        "1,ぷるりん,001,30,10,4,6,2,3,4,1.5,2\r\n"
        "2,モグリン,002,7,8,9,10,1,1,1,0.25,3,土の中\r\n"
        "3,コウモリン,003,1,1,1,1,1,1,1,0,1,一,,三\r\n"
        " -12 ,d,004,9223372036854775807,x,,-3,4294967298,5,6,abc,10,一,二,三,四\r\n");
  const auto& records = Database().records();
  ASSERT_EQ(records.size(), 4u);
  const MonsterRecord& first = records[0];
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.name, SJIS("ぷるりん"));
  EXPECT_EQ(first.image, "001");
  EXPECT_EQ(first.hp, 30);
  // currentHp starts out equal to hp.
  EXPECT_EQ(first.currentHp, 30);
  EXPECT_EQ(first.attack, 10);
  EXPECT_EQ(first.magic, 4);
  EXPECT_EQ(first.speed, 6);
  EXPECT_EQ(first.defenceRow, 2);
  EXPECT_EQ(first.affinityRow, 3);
  EXPECT_EQ(first.patternRow, 4);
  EXPECT_FLOAT_EQ(first.spare, 1.5f);
  EXPECT_EQ(first.level, 2);
  EXPECT_EQ(first.texts, (std::array<std::string, 3>{}));  // 12 columns: no texts

  EXPECT_EQ(records[1].texts, (std::array<std::string, 3>{SJIS("土の中"), "", ""}));
  EXPECT_FLOAT_EQ(records[1].spare, 0.25f);
  // Empty columns are kept, so every text stays in its own column.
  EXPECT_EQ(records[2].texts, (std::array<std::string, 3>{SJIS("一"), "", SJIS("三")}));

  // In the fourth row, the spaces around -12 are dropped and x and the empty numeric column read
  // 0. 4294967298 fits the 64-bit defenceRow, abc reads 0 as the spare float, and the column after
  // the third text is dropped.
  const MonsterRecord& odd = records[3];
  EXPECT_EQ(odd.number, -12);
  EXPECT_EQ(odd.hp, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(odd.attack, 0);
  EXPECT_EQ(odd.magic, 0);
  EXPECT_EQ(odd.speed, -3);
  EXPECT_EQ(odd.defenceRow, 4294967298);
  EXPECT_EQ(odd.spare, 0.0f);
  EXPECT_EQ(odd.texts[2], SJIS("三"));  // a sixteenth column is ignored
}

TEST_F(MonsterDatabaseTest, ShortRowsAndLongTextsStayInTheirFields) {
  std::string text;
  // Each 影 is two bytes in CP932, so the name runs to 400 bytes and the text to 401.
  for (int i = 0; i < 200; ++i) text += "影";
  Write(kBook,
        "1,短い,001,5\r\n"
        "2," +
            text + ",002,1,1,1,1,1,1,1,0,1,x" + text + "\r\n");
  const auto& records = Database().records();
  ASSERT_EQ(records.size(), 2u);  // a short row keeps its place, so numbers stay in order
  // The short row fills hp from its fourth column and leaves level and the other missing columns
  // at 0.
  EXPECT_EQ(records[0].hp, 5);
  EXPECT_EQ(records[0].level, 0);
  EXPECT_EQ(records[1].number, 2);
  EXPECT_EQ(records[1].name.size(), 258u);  // 259 bytes would split a character
  // The leading x makes the text's byte count odd, so a 259-byte cut falls between characters and
  // all 259 bytes are kept.
  EXPECT_EQ(records[1].texts[0].size(), 259u);
}

TEST_F(MonsterDatabaseTest, BothFilesEndAtTheFirstEndMarker) {
  Write(kBook, "1,前,001,1,1,1,1,1,1,1,0,1\r\nhttp://\r\n2,後,002,1,1,1,1,1,1,1,0,1\r\n");
  // In the tables, // ends the reading after only one of the two promised attack pattern rows, so
  // the defence section after it is never reached.
  Write(kTables, "攻撃パターン,2\r\n1,2,3,4,5\r\n//\r\n6,7,8,9,10\r\n防御力,1\r\n1,2\r\n");
  EXPECT_EQ(Database().records().size(), 1u);
  EXPECT_EQ(Database().attackPatterns(), (std::vector<AttackPattern>{{{1, 2, 3, 4, 5}}}));
  EXPECT_TRUE(Database().defenceRates().empty());
}

TEST_F(MonsterDatabaseTest, TablesAreReadInTheirOrder) {
  Write(kTables,
        "攻撃パターン,2,物理,炎\r\n60,10,10,10,10\r\n,30,,30,20,20,\r\n"
        "防御力,3\r\n100,100\r\n70\r\n50,90,99\r\n"
        "魔法耐性,1\r\n50,150,100\r\n");
  // The second pattern row skips its empty columns: 30, 30, 20 and 20 are the numbers found, and
  // the fifth reads 0. The extra header columns after each count have no effect.
  EXPECT_EQ(Database().attackPatterns(),
            (std::vector<AttackPattern>{{{60, 10, 10, 10, 10}}, {{30, 30, 20, 20, 0}}}));
  // A row short of numbers reads 0 for them, so the rows after keep their numbers.
  EXPECT_EQ(Database().defenceRates(), (std::vector<DefenceRates>{{100, 100}, {70, 0}, {50, 90}}));
  // Defence rows keep two numbers, so the 99 above is dropped. Affinity rows keep three.
  EXPECT_EQ(Database().magicAffinities(), (std::vector<MagicAffinity>{{50, 150, 100}}));
}

TEST_F(MonsterDatabaseTest, AHeaderOutOfOrderIsUsedUpAndItsSectionStaysEmpty) {
  // 防御力 stands where the attack pattern header belongs and is used up there. Neither attack
  // patterns nor defence get rows, but the 魔法耐性 section after it still loads.
  Write(kTables, "防御力,1\r\n100,100\r\n魔法耐性,1\r\n50,150,100\r\n");
  EXPECT_TRUE(Database().attackPatterns().empty());
  EXPECT_TRUE(Database().defenceRates().empty());
  EXPECT_EQ(Database().magicAffinities(), (std::vector<MagicAffinity>{{50, 150, 100}}));
}

TEST_F(MonsterDatabaseTest, RowCountsAreBoundedByTheLinesLeft) {
  // A count of 2147483647 neither reserves that many rows nor reads past the file: only the two
  // lines left after the header are taken.
  Write(kTables, "攻撃パターン,2147483647\r\n1,1,1,1,1\r\n防御力,1\r\n");
  // The count takes the header of the next section as a row as well.
  EXPECT_EQ(Database().attackPatterns().size(), 2u);
  // Because its header was taken as a pattern row, the defence section is never found.
  EXPECT_TRUE(Database().defenceRates().empty());
}

TEST_F(MonsterDatabaseTest, CountsOfZeroOrLessReadNoRows) {
  // The counts 0 and -4 read no rows. 魔法耐性 without a count reads none either, so its 1,2,3 line is
  // not taken.
  Write(kTables, "攻撃パターン,0\r\n防御力,-4\r\n魔法耐性\r\n1,2,3\r\n");
  EXPECT_TRUE(Database().attackPatterns().empty());
  EXPECT_TRUE(Database().defenceRates().empty());
  EXPECT_TRUE(Database().magicAffinities().empty());
}

TEST_F(MonsterDatabaseTest, MissingFilesLeaveEverythingEmpty) {
  EXPECT_TRUE(Database().records().empty());
  EXPECT_TRUE(Database().attackPatterns().empty());
  MonsterRecord out;
  // With no book, every index is out of range.
  EXPECT_THROW(Database().CopyRecord(out, 0), std::out_of_range);
}

TEST_F(MonsterDatabaseTest, EmptyFilesLeaveEverythingEmpty) {
  Write(kBook, "");
  Write(kTables, "");
  EXPECT_TRUE(Database().records().empty());
  EXPECT_TRUE(Database().attackPatterns().empty());
}

TEST_F(MonsterDatabaseTest, RecordsAndRowsOutsideTheDataThrow) {
  Write(kBook, "1,a,001,1,1,1,1,1,1,1,0,1\r\n2,b,002,1,1,1,1,1,1,1,0,1\r\n");
  Write(kTables,
        "攻撃パターン,1\r\n1,2,3,4,5\r\n防御力,2\r\n10,11\r\n20,21\r\n魔法耐性,1\r\n1,2,3\r\n");
  MonsterRecord out;
  // CopyRecord counts from 0, so index 1 is the second row.
  Database().CopyRecord(out, 1);
  EXPECT_EQ(out.name, "b");
  for (int32_t index : {2, -1, std::numeric_limits<int32_t>::min()}) {
    EXPECT_THROW(Database().CopyRecord(out, index), std::out_of_range) << index;
  }

  MonsterRecord record;
  // The rows a record names count from 1: patternRow 1 is the first attack pattern, and defenceRow
  // 2 is the second defence row.
  record.patternRow = 1;
  record.defenceRow = 2;
  record.affinityRow = 1;
  EXPECT_EQ(Database().PatternOf(record).weights[4], 5);
  EXPECT_EQ(Database().DefenceOf(record), (DefenceRates{20, 21}));
  EXPECT_EQ(Database().AffinityOf(record), (MagicAffinity{1, 2, 3}));
  record.defenceRow = (int64_t{1} << 32) + 1;  // the low 32 bits count
  EXPECT_EQ(Database().DefenceOf(record), (DefenceRates{10, 11}));
  // The low 32 bits of these rows are 0, 3, -1, 0 and INT32_MIN, none of them 1 or 2.
  for (int64_t row : {int64_t{0}, int64_t{3}, int64_t{-1}, int64_t{1} << 32, int64_t{0x80000000}}) {
    record.defenceRow = row;
    EXPECT_THROW(Database().DefenceOf(record), std::out_of_range) << row;
  }
  record.patternRow = 2;
  EXPECT_THROW(Database().PatternOf(record), std::out_of_range);
  // INT32_MIN neither wraps into range nor reaches past the end.
  record.patternRow = std::numeric_limits<int32_t>::min();
  EXPECT_THROW(Database().PatternOf(record), std::out_of_range);
  record.affinityRow = 0;
  EXPECT_THROW(Database().AffinityOf(record), std::out_of_range);
}

// What the data lacks is said in the game's words: the file, and the monster by its number in the
// book or the row that a record names; told once however often it is asked for.
TEST_F(MonsterDatabaseTest, WhatTheDataLacksIsSaidByFileAndNumber) {
  Write(kBook, "1,a,001,1,1,1,1,1,1,1,0,1\r\n");
  Write(kTables, "攻撃パターン,1\r\n1,2,3,4,5\r\n防御力,1\r\n10,11\r\n魔法耐性,1\r\n1,2,3\r\n");
  // Runs one lookup and returns its MissingMonster message in UTF-8, or nothing when the lookup
  // does not throw.
  auto lackOf = [](const std::function<void()>& ask) -> std::string {
    try {
      ask();
    } catch (const MissingMonster& missing) {
      return platform::Cp932ToUtf8(missing.what());  // CP932, as the frame tick's box takes it
    }
    return "nothing";
  };
  MonsterRecord out;
  MonsterRecord record;
  record.number = 7;
  record.patternRow = record.defenceRow = record.affinityRow = 1;
  struct Case {
    std::function<void()> ask;
    std::string said;
  };
  // CopyRecord's message names monster index + 1: index 1 is monster 2, -1 is monster 0, and
  // INT32_MIN is -2147483647. Row messages name the row as the record holds it, taking defenceRow
  // 1 << 32 as its low 32 bits, 0, and then give the record's number.
  const Case cases[] = {
      {[&] { Database().CopyRecord(out, 1); }, "モンスター図鑑.txt: has no monster 2"},
      {[&] { Database().CopyRecord(out, 4999); }, "モンスター図鑑.txt: has no monster 5000"},
      {[&] { Database().CopyRecord(out, -1); }, "モンスター図鑑.txt: has no monster 0"},
      {[&] { Database().CopyRecord(out, std::numeric_limits<int32_t>::min()); },
       "モンスター図鑑.txt: has no monster -2147483647"},
      {[&] {
         MonsterRecord bad = record;
         bad.patternRow = 2;
         (void)Database().PatternOf(bad);
       },
       "モンスターデータ.txt: has no attack pattern row 2, which monster 7 names"},
      {[&] {
         MonsterRecord bad = record;
         bad.defenceRow = int64_t{1} << 32;  // the low 32 bits count
         (void)Database().DefenceOf(bad);
       },
       "モンスターデータ.txt: has no defence row 0, which monster 7 names"},
      {[&] {
         MonsterRecord bad = record;
         bad.affinityRow = -3;
         (void)Database().AffinityOf(bad);
       },
       "モンスターデータ.txt: has no magic affinity row -3, which monster 7 names"},
  };
  for (const Case& c : cases) EXPECT_EQ(lackOf(c.ask), c.said);

  platform::ReportCapture reports;
  // The same lack is caught three times, but Tell writes it only once.
  for (int time = 0; time < 3; ++time) {
    try {
      Database().CopyRecord(out, 1);
    } catch (const MissingMonster& missing) {
      EXPECT_EQ(missing.file(), SJIS("モンスター図鑑.txt"));
      EXPECT_EQ(missing.lack(), "has no monster 2");
      missing.Tell("it is left out");
    }
  }
  // The report joins the program prefix, the file, the lack and the words passed to Tell.
  EXPECT_EQ(reports.Take(), "tolvarine: モンスター図鑑.txt: has no monster 2; it is left out\n");
}

TEST(MonsterScaling, ByLevel) {
  const struct {
    // hp is multiplied by the level. attack, magic and speed are multiplied by the level and then
    // divided by 10: at level 2, attack 10 gives 20 / 10 = 2 and magic 4 gives 8 / 10 = 0.
    int64_t hp, attack, magic, speed, level;
    int64_t scaledHp, scaledAttack, scaledMagic, scaledSpeed;
  } cases[] = {
      {30, 10, 4, 6, 2, 60, 2, 0, 1},
      {30, 10, 4, 6, 10, 300, 10, 4, 6},
      {7, -15, 19, 0, 1, 7, -1, 1, 0},  // division truncates toward zero
      {5, 3, 3, 3, 0, 0, 0, 0, 0},
      {std::numeric_limits<int64_t>::max(), 1, 1, 1, 2, -2, 0, 0, 0},  // wraps
  };
  for (const auto& c : cases) {
    MonsterRecord record;
    record.hp = c.hp;
    // currentHp starts at 1 so the check shows it is reset to the scaled hp.
    record.currentHp = 1;
    record.attack = c.attack;
    record.magic = c.magic;
    record.speed = c.speed;
    record.level = c.level;
    ScaleMonsterRecord(record);
    EXPECT_EQ(record.hp, c.scaledHp) << c.level;
    EXPECT_EQ(record.currentHp, c.scaledHp) << c.level;
    EXPECT_EQ(record.attack, c.scaledAttack) << c.level;
    EXPECT_EQ(record.magic, c.scaledMagic) << c.level;
    EXPECT_EQ(record.speed, c.scaledSpeed) << c.level;
    EXPECT_EQ(record.level, c.level);
  }
}

TEST_F(MonsterDatabaseTest, CopiesAreScaledAndTheStoredRecordIsNot) {
  Write(kBook,
        "1,a,001,1,1,1,1,1,1,1,0,1\r\n2,b,002,1,1,1,1,1,1,1,0,1\r\n3,c,003,1,1,1,1,1,1,1,0,1\r\n"
        "4,d,004,1,1,1,1,1,1,1,0,1\r\n5,e,005,30,10,4,6,1,1,1,0,2\r\n");
  MonsterRecord copy;
  // Index 4 is the fifth row, monster 5, whose level is 2.
  Database().CopyRecord(copy, 4);
  EXPECT_EQ(copy.number, 5);
  EXPECT_EQ(copy.currentHp, 30);
  ScaleMonsterRecord(copy);
  EXPECT_EQ(copy.hp, 60);
  // Scaling the copy leaves the record kept in the database at its book hp of 30.
  EXPECT_EQ(Database().records()[4].hp, 30);
}

// Every monster the game can meet has its record and rows: the book numbers its rows 1, 2, 3...,
// the star monsters (records 264 to 327), the stage bosses (328 to 385) and the standing boss ally
// (387) exist, and every row a record names is in its table.
TEST_F(MonsterDatabaseTest, TheSampleHoldsEveryMonsterTheGameMeets) {
  // This test reads the data set next to the game executable instead of the fixture's empty
  // folder.
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  const MonsterDatabase& database = Database();
  // Records up to index 387 must exist, which takes at least 388 records.
  ASSERT_GE(database.records().size(), 388u);
  for (size_t i = 0; i < database.records().size(); ++i) {
    const MonsterRecord& record = database.records()[i];
    // Each row's number is its index plus one.
    EXPECT_EQ(record.number, static_cast<int32_t>(i + 1));
    EXPECT_FALSE(record.name.empty()) << i;
    EXPECT_GE(record.image.size(), 3u) << i;
    EXPECT_GT(record.hp, 0) << i;
    EXPECT_GT(record.level, 0) << i;
    EXPECT_NO_THROW(database.PatternOf(record)) << i;
    EXPECT_NO_THROW(database.DefenceOf(record)) << i;
    EXPECT_NO_THROW(database.AffinityOf(record)) << i;
  }
}

}  // namespace
}  // namespace data
