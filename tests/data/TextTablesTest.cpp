/*
 * Checks how the game's text tables read their files: id-to-text lines, a slash-separated message
 * list, named positions, title rows of 23 numbers and boss-ally records. The first fixture builds
 * the archive index over an empty temporary current folder and writes each table there as CP932
 * bytes, so each case sets its input exactly. The second indexes the folder beside the game
 * executable and only checks that the shipped tables hold the rows the game asks for. Both
 * fixtures end the game services in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "TestSupport.h"
#include "data/BossAllyTable.h"
#include "data/PositionTable.h"
#include "data/TextTable.h"
#include "data/TitleTable.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

// Names and expected texts are written in UTF-8 here and converted, since the tables take and hold
// CP932 bytes.
std::string Cp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// Tables read from loose files in a temporary current folder, with no archive behind them.
class TextTablesTest : public testing::Test {
 protected:
  test::GameServices services_;
  // Building the index over the empty folder means only the files a test writes are found.
  void SetUp() override { engine::ArchiveIndex::Instance()->Build(folder_.path()); }
  void TearDown() override { services_.End(); }

  // Writes a UTF-8 text to the file, in CP932 as the game reads it.
  void WriteTable(const std::string& utf8Name, const std::string& utf8Text) {
    test::WriteBytes(folder_.path() / utf8Name, test::BytesOf(Cp932(utf8Text)));
  }

  test::TempCurrentFolder folder_;
};

// A null lookup becomes the placeholder, so absent entries sit in the same case lists as real
// texts.
std::string TextOr(const char* text, const char* absent = "(none)") {
  return text ? platform::Cp932ToUtf8(text) : absent;
}

TEST_F(TextTablesTest, IdTextsKeepTheirCommasUnderTheLow16BitsOfTheId) {
  // Traced: 65541 is 65536 + 5, so it is stored under 5 and found by either id. -1 lands on 65535.
  // The later "8," with an empty text leaves 8 without text, and the second "1" line replaces the
  // first. "9" has no comma and gives nothing. The "//" line ends reading, so 2 after it is
  // absent. The doubled backslash stays as written, and the "\r\n" of the first line is not part
  // of "a,b".
  WriteTable("diary.txt",
             "3,a,b\r\n"
             "65541,五番目\n"
             "8,古い\n"
             "8,\n"
             "9\n"
             "1,最初\n\n\n"
             "1,二度目\\\\改行\r\n"
             "-1,負\n"
             "// 終わり\n"
             "2,印の後\n");
  const data::IdTextTable table(Cp932("diary.txt"));
  const struct {
    int32_t id;
    const char* text;
  } cases[] = {{3, "a,b"},    {5, "五番目"},         {65541, "五番目"}, {8, "(none)"},
               {9, "(none)"}, {1, "二度目\\\\改行"}, {65535, "負"},     {-1, "負"},
               {2, "(none)"}, {4, "(none)"}};
  for (const auto& c : cases) EXPECT_EQ(TextOr(table.Get(c.id)), c.text) << c.id;
}

TEST_F(TextTablesTest, MessagesAreThePiecesBetweenSlashesWithTheirLineBreaks) {
  // MessageList takes no name, since its file is fixed. Empty pieces between slashes are dropped,
  // and nothing follows the last slash, so three messages remain.
  WriteTable("メッセージ2.txt", "one/two//three/");
  {
    const data::MessageList list;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(TextOr(list.Get(0)), "one");
    EXPECT_EQ(TextOr(list.Get(1)), "two");
    EXPECT_EQ(TextOr(list.Get(2)), "three");
    EXPECT_EQ(list.Get(3), nullptr);
  }
  // Line breaks belong to the messages, and "//" is no end marker here.
  WriteTable("メッセージ2.txt", "///行一\r\n行二/ソ表//\n");
  // The three leading slashes and the "//" yield only empty pieces, which are dropped. The "\n"
  // after the last slash is a message of its own.
  const data::MessageList list;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(TextOr(list.Get(0)), "行一\r\n行二");
  EXPECT_EQ(TextOr(list.Get(1)), "ソ表");
  EXPECT_EQ(TextOr(list.Get(2)), "\n");
}

TEST_F(TextTablesTest, MissingFilesGiveEmptyTables) {
  // No file is written in this case, so the empty index finds none of them.
  const data::IdTextTable messages(Cp932("メッセージ.txt"));
  EXPECT_TRUE(messages.entries().empty());
  EXPECT_EQ(messages.Get(101), nullptr);
  EXPECT_EQ(data::MessageList().size(), 0u);
  // The ASCII name needs no conversion.
  const data::PositionTable positions("position.txt");
  EXPECT_EQ(positions.Find("fight!.png"), nullptr);
  EXPECT_EQ(data::TitleTable(Cp932("称号.csv")).size(), 0u);
  const data::BossAllyTable allies;
  EXPECT_TRUE(allies.entries().empty());
  EXPECT_EQ(allies.Find(4), nullptr);
}

TEST_F(TextTablesTest, EmptyFilesGiveEmptyTables) {
  for (const char* name :
       {"メッセージ.txt", "メッセージ2.txt", "position.txt", "称号.csv", "ボス味方システム.txt"}) {
    WriteTable(name, "");
  }
  // An empty file reads like a missing one for every table.
  const data::IdTextTable messages(Cp932("メッセージ.txt"));
  EXPECT_TRUE(messages.entries().empty());
  EXPECT_EQ(messages.Get(0), nullptr);
  const data::MessageList list;
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list.Get(0), nullptr);
  EXPECT_EQ(data::PositionTable("position.txt").Find(""), nullptr);
  EXPECT_EQ(data::TitleTable(Cp932("称号.csv")).size(), 0u);
  EXPECT_TRUE(data::BossAllyTable().entries().empty());
}

TEST_F(TextTablesTest, PositionsAreTruncatedToTheirLow16Bits) {
  // Fields are name, x, y. Traced: -1 keeps its low 16 bits, 65535, and 12.9 is cut to 12. 70000 -
  // 65536 gives 4464, and 1e30 reads as 0. A line with no numbers gives 0, 0. A third number is
  // ignored, and the later "twice" line replaces the earlier one.
  WriteTable("position.txt",
             "fight!.png,-1,12.9\n"
             "far,1e30,70000\n"
             "name only\n"
             "rest,5,7,8\n"
             "twice,1,1\n"
             "twice,2,3\n");
  const data::PositionTable table("position.txt");
  const struct {
    const char* name;
    float x, y;
  } cases[] = {{"fight!.png", 65535.0f, 12.0f},
               {"far", 0.0f, 4464.0f},
               {"name only", 0.0f, 0.0f},
               {"rest", 5.0f, 7.0f},
               {"twice", 2.0f, 3.0f}};
  for (const auto& c : cases) {
    const engine::Vec2* at = table.Find(c.name);
    ASSERT_NE(at, nullptr) << c.name;
    EXPECT_EQ(at->x, c.x) << c.name;
    EXPECT_EQ(at->y, c.y) << c.name;
  }
  EXPECT_EQ(table.Find("missing"), nullptr);
}

// The name is followed by count numbers counting up from first; 23 fills a whole row.
std::string TitleLine(const std::string& name, int first, int count = 23) {
  std::string line = name;
  for (int i = 0; i < count; ++i) line += "," + std::to_string(first + i);
  return line;
}

TEST_F(TextTablesTest, TitlesInFileOrderAndAnUnterminatedLastLineIsLost) {
  // 300 bytes, more than the 255 a title name keeps.
  const std::string longName(300, 'x');
  WriteTable("称号.csv",
             TitleLine("無印", 0) + "\r\n" + TitleLine("短い", 1, 3) + "\n" +
                 TitleLine(longName, -5) + "\n" +
                 "剣士,,1,,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23\n" +
                 TitleLine("最後", 100));
  const data::TitleTable table(Cp932("称号.csv"));
  ASSERT_EQ(table.size(), 4u);
  EXPECT_EQ(table.At(0).name, Cp932("無印"));
  EXPECT_EQ(table.At(0).values[22], 22);
  // A short row keeps its place; its missing numbers are 0.
  EXPECT_EQ(table.At(1).name, Cp932("短い"));
  EXPECT_EQ((std::array{table.At(1).values[0], table.At(1).values[2], table.At(1).values[3]}),
            (std::array{1, 3, 0}));
  EXPECT_EQ(table.At(2).name, std::string(255, 'x'));
  EXPECT_EQ(table.At(2).values[0], -5);
  // Empty fields vanish.
  EXPECT_EQ(table.At(3).values[0], 1);
  EXPECT_EQ(table.At(3).values[22], 23);
  // The appended end marker joined the last line, which now holds "//".
  EXPECT_THROW(table.At(4), std::out_of_range);
  // The name shown for an index: the row's, or empty where the table has none.
  EXPECT_EQ(table.NameAt(1), Cp932("短い"));
  // Any index past the rows, however large, gives an empty name where At throws.
  for (size_t missing : {size_t{4}, size_t{0xFFFFFF}}) EXPECT_EQ(table.NameAt(missing), "");
}

TEST_F(TextTablesTest, ALastTitleEndedByAnyLineBreakIsKept) {
  // Each round rewrites the file and reads a fresh table, so only the final line break differs.
  for (const char* lineBreak : {"\n", "\r", "\r\n"}) {
    WriteTable("称号.csv", TitleLine("一番", 0) + "\n" + TitleLine("最後", 100) + lineBreak);
    const data::TitleTable table(Cp932("称号.csv"));
    ASSERT_EQ(table.size(), 2u) << static_cast<int>(lineBreak[0]);
    EXPECT_EQ(table.At(1).name, Cp932("最後"));
    EXPECT_EQ(table.At(1).values[22], 122);
  }
  // A lone line with no line break is lost as well, leaving no rows.
  WriteTable("称号.csv", TitleLine("だけ", 0));
  EXPECT_EQ(data::TitleTable(Cp932("称号.csv")).size(), 0u);
}

TEST_F(TextTablesTest, TitleNamesAreCutOnACharacterBoundaryAndTheMarkerEndsTheTable) {
  std::string name;
  for (int i = 0; i < 130; ++i) name += "剣";  // 260 bytes in CP932
  // The "//" line stops reading, so the row written after it is never kept.
  WriteTable("称号.csv", TitleLine(name, 0) + "\n" + TitleLine("残る", 0) + "\n" + "//\n" +
                             TitleLine("消える", 0) + "\n");
  const data::TitleTable table(Cp932("称号.csv"));
  ASSERT_EQ(table.size(), 2u);
  // Keeping 255 bytes would split the 128th double-byte character, so the name stops at 254, after
  // 127 whole ones.
  EXPECT_EQ(table.At(0).name.size(), 254u);
  EXPECT_EQ(table.At(0).name, Cp932(name).substr(0, 254));
  EXPECT_EQ(table.At(1).name, Cp932("残る"));
}

TEST_F(TextTablesTest, BossAlliesKeepEmptyFieldsAndAreFoundByRecordIndex) {
  // Fields are id, name, three 64-bit numbers, then two texts. Find(n) returns the record whose id
  // is n + 1, so id 5 is found by 4. 9000000000 fits the 64-bit numbers and "x" reads as 0. An
  // empty text field stays empty rather than shifting the next one, and a field past the second
  // text is ignored.
  WriteTable("ボス味方システム.txt",
             "5,大蛙,1,2,3,,七番目\n"
             "6,骸骨,9000000000,-4,x\n"
             "7,短い,1,2\n"
             "8,竜,1,2,3,助けに来た,,余り\n"
             "2147483647,端,0,0,0,端の文\n");
  const data::BossAllyTable table;
  const data::BossAllyRecord* frog = table.Find(4);
  ASSERT_NE(frog, nullptr);
  EXPECT_EQ(frog->name, Cp932("大蛙"));
  EXPECT_EQ(frog->numbers, (std::array<int64_t, 3>{1, 2, 3}));
  EXPECT_EQ(frog->text1, "");
  EXPECT_EQ(frog->text2, Cp932("七番目"));
  const data::BossAllyRecord* bones = table.Find(5);
  ASSERT_NE(bones, nullptr);
  EXPECT_EQ(bones->numbers, (std::array<int64_t, 3>{9000000000, -4, 0}));
  EXPECT_EQ(bones->text1, "");
  EXPECT_EQ(table.Find(6), nullptr) << "a line short of its numbers is left out";
  ASSERT_NE(table.Find(7), nullptr);
  EXPECT_EQ(table.Find(7)->text1, Cp932("助けに来た"));
  EXPECT_EQ(table.Find(7)->text2, "");
  EXPECT_EQ(table.Find(2147483646)->text1, Cp932("端の文"));
  EXPECT_EQ(table.Find(2147483647), nullptr);
  EXPECT_EQ(table.Find(-1), nullptr);
}

TEST_F(TextTablesTest, LongBossTextsAreCutToTheirField) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "あ";
  // The name and both texts get the same 400 bytes of 200 double-byte characters. Each is cut to
  // 258 bytes, 129 whole characters.
  WriteTable("ボス味方システム.txt", "1," + text + ",0,0,0," + text + "," + text + "\n");
  const data::BossAllyTable table;
  const data::BossAllyRecord* row = table.Find(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->name.size(), 258u);
  EXPECT_EQ(row->text1.size(), 258u);
  EXPECT_EQ(row->text2, row->name);
}

// The sample tables beside the game hold every row the game asks for.
class SampleTextTablesTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    // The macro names the built game, so the index covers the tables shipped beside it.
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override { services_.End(); }
  test::TempCurrentFolder folder_;  // no loose file in the way
};

TEST_F(SampleTextTablesTest, EveryRowTheGameReadsIsThere) {
  const data::IdTextTable messages(Cp932("メッセージ.txt"));
  // Ids are type * 100 + n, from 101 to 109 up to 501 to 509, plus the single ids checked below.
  for (int type = 1; type <= 5; ++type) {
    for (int n = 1; n <= 9; ++n) EXPECT_NE(messages.Get(type * 100 + n), nullptr) << type * 100 + n;
  }
  for (int id : {601, 700, 701, 702, 703, 704, 705}) EXPECT_NE(messages.Get(id), nullptr) << id;

  const data::IdTextTable diaries(Cp932("diary.txt"));
  for (int n = 1; n <= 9; ++n) EXPECT_NE(diaries.Get(n), nullptr) << n;

  EXPECT_GE(data::MessageList().size(), 5u);
  EXPECT_NE(data::PositionTable("position.txt").Find("fight!.png"), nullptr);

  // New members draw titles 1 to 10, recruits 1 to rows - 1.
  const data::TitleTable titles(Cp932("称号.csv"));
  EXPECT_GE(titles.size(), 11u);
  for (const data::TitleRecord& row : titles.rows()) EXPECT_FALSE(row.name.empty());

  const data::BossAllyTable allies;
  // 387 finds the record with id 388, by Find's index-plus-one rule.
  ASSERT_NE(allies.Find(387), nullptr);
  EXPECT_FALSE(allies.Find(387)->text1.empty());
}

}  // namespace
