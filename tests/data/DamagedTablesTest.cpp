/*
 * Checks that each table loader, given a damaged or empty file, reports each problem exactly once,
 * even when the table is read twice. Damages() builds the cases. Each case holds files whose UTF-8
 * text is written as CP932 into a fresh data folder, a callback that reads the table, and the
 * expected report lines without their prefix. For every case the test builds the archive index
 * over the folder, writes the files and starts capturing reports. It then runs the callback twice,
 * adds the "tolvarine: " prefix to each expected line and compares the result with the captured
 * text.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "data/BgmList.h"
#include "data/BossAllyTable.h"
#include "data/DungeonTable.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterFacts.h"
#include "data/PositionTable.h"
#include "data/TextTable.h"
#include "data/TitleTable.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/TextReader.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace data {
namespace {

// Turns UTF-8 test text into the CP932 bytes the loaders read; it serves for file contents and for
// the file names passed to table constructors that take a name.
std::string Cp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// One way a table can be damaged: its files (UTF-8 names and texts), how the game reads it, and
// every line it must tell, in order.
struct Damage {
  // Pairs of file name and UTF-8 content. The first name also labels the trace of the case.
  std::vector<std::pair<std::string, std::string>> files;
  // Runs twice per case, so it must build the table afresh or trigger its load each time.
  std::function<void()> read;
  // Expected report text without prefix. Every line, the last included, must end in '\n', because
  // the test finds the line ends by that character.
  std::string told;
};

// A title row of name and count zeros, short enough to be shown whole in a report.
std::string TitleRow(const std::string& name, int count) {
  // Gives count + 1 fields: TitleRow("剣", 2) is "剣,0,0". With 23 zeros the row has the full 24
  // fields of a title row; with 22 it has 23.
  std::string row = name;
  for (int i = 0; i < count; ++i) row += ",0";
  return row;
}

// Reads the club room layout into a throwaway deque. The ASCII file name needs no CP932
// conversion.
void ReadLayout() {
  std::deque<engine::LayoutEntry> entries;
  engine::LoadLayoutTable("clubroomwnd.txt", entries);
}

// Rows and fields in reports are counted from 1. A file that is empty, blank or only a "//" line
// is told as having no rows. Each damaged row is told as either "kept as read" or "left out",
// depending on the table.
std::vector<Damage> Damages() {
  return {
      {{{"bgmlist.txt", ""}}, [] { BgmList list; }, "bgmlist.txt: has no rows\n"},
      {{{"bgmlist.txt", "//\r\nタイトル,bgm_title.ogg\r\n"}},
       [] { BgmList list; },
       "bgmlist.txt: has no rows\n"},
      {{{"bgmlist.txt", "タイトル,bgm_title.ogg\r\n,,\r\n無音\r\n"}},
       [] { BgmList list; },
       "bgmlist.txt, row 2 \",,\": has no fields; left out\n"},
      {{{"selist.txt", "\r\n\r\n"}}, [] { SeList list; }, "selist.txt: has no rows\n"},
      {{{"メッセージ.txt", ""}},
       [] { IdTextTable table(Cp932("メッセージ.txt")); },
       "メッセージ.txt: has no rows\n"},
      {{{"メッセージ.txt", "101,よう\r\nabc,やあ\r\n102\r\n103,\r\n"}},
       [] { IdTextTable table(Cp932("メッセージ.txt")); },
       "メッセージ.txt, row 2 \"abc,やあ\": field 1 \"abc\" is no number; kept as read\n"
       "メッセージ.txt, row 3 \"102\": has 1 of its 2 fields; kept as read\n"
       "メッセージ.txt, row 4 \"103,\": has 1 of its 2 fields; kept as read\n"},
      {{{"メッセージ2.txt", "//"}}, [] { MessageList list; }, "メッセージ2.txt: has no rows\n"},
      {{{"position.txt", "party.png,64\r\nenemy.png,x,176\r\nfight!.png,320,\r\n"}},
       [] { PositionTable table("position.txt"); },
       "position.txt, row 1 \"party.png,64\": has 2 of its 3 fields; kept as read\n"
       "position.txt, row 2 \"enemy.png,x,176\": field 2 \"x\" is no number; kept as read\n"
       "position.txt, row 3 \"fight!.png,320,\": field 3 \"\" is no number; kept as read\n"},
      // A last line without its line break joins the end marker that the loader appends.
      {{{"称号.csv", "無印,0,0"}},
       [] { TitleTable table(Cp932("称号.csv")); },
       "称号.csv, row 1 \"無印,0,0\": has 3 of its 24 fields, and ends the file without a line "
       "break; left out\n"},
      {{{"称号.csv", TitleRow("無印", 23) + "\r\n" + TitleRow("剣", 22)}},
       [] { TitleTable table(Cp932("称号.csv")); },
       "称号.csv, row 2 \"" + TitleRow("剣", 22) +
           "\": has 23 of its 24 fields, and ends the file without a line break; left out\n"},
      {{{"称号.csv", TitleRow("無印", 23) + "\n" + TitleRow("剣", 23)}},
       [] { TitleTable table(Cp932("称号.csv")); },
       "称号.csv, row 2 \"" + TitleRow("剣", 23) +
           "\": ends the file without a line break; left out\n"},
      {{{"称号.csv", "無印,0,0\r\n駆け出し" + std::string(23, ',') + "\r\n"}},
       [] { TitleTable table(Cp932("称号.csv")); },
       "称号.csv, row 1 \"無印,0,0\": has 3 of its 24 fields; kept as read\n"
       "称号.csv, row 2 \"駆け出し" +
           std::string(23, ',') + "\": has 1 of its 24 fields; kept as read\n"},
      {{{"ボス味方システム.txt", "10,大蛙の王,120,15\r\n20,骸骨騎士,x,30,12,,\r\n"}},
       [] { BossAllyTable table; },
       "ボス味方システム.txt, row 1 \"10,大蛙の王,120,15\": has 4 of its 5 fields; left out\n"
       "ボス味方システム.txt, row 2 \"20,骸骨騎士,x,30,12,,\": field 3 \"x\" is no number; kept "
       "as read\n"},
      {{{"dungeon.txt", ""}}, [] { DungeonTable().GetStages(1); }, "dungeon.txt: has no rows\n"},
      {{{"dungeon.txt",
         "＜一\r\n"
         "迷宮1-1,上層,0,2,9,-2,1,4,下層,0,4\r\n"
         "迷宮1-2,上層,0,5,五十,-2,6,12\r\n"
         ",,\r\n"
         "迷宮＜2\r\n"},
        {"dungeonname.txt", "迷宮1-1,苔むす洞窟\r\n迷宮1-2\r\n"}},
       [] { DungeonTable().GetStages(1); },
       "dungeon.txt, row 1 \"＜一\": a dungeon's line begins with ＜ and its number; read as "
       "dungeon 0\n"
       "dungeon.txt, row 2 \"迷宮1-1,上層,0,2,9,-2,1,4,下層,0,4\": a floor block short of its "
       "seven fields is left out\n"
       "dungeon.txt, row 3 \"迷宮1-2,上層,0,5,五十,-2,6,12\": field 5 \"五十\" is no number; kept "
       "as read\n"
       "dungeon.txt, row 4 \",,\": has no fields; left out\n"
       "dungeon.txt, row 5 \"迷宮＜2\": a dungeon's line begins with ＜ and its number; read as "
       "dungeon 0\n"
       "dungeonname.txt, row 2 \"迷宮1-2\": has 1 of its 2 fields; left out\n"},
      {{{"item.txt", "\r\n"}},
       [] {
         // Destroying the singleton makes the second read build the table again. The single
         // expected line therefore shows that a repeated report is suppressed, not merely that a
         // kept table skipped its second load.
         ItemTable::Instance();
         ItemTable::DestroyInstance();
       },
       "item.txt: has no rows\n"},
      {{{"item.txt", "1,木の剣\r\n2,木の銃,二\r\n3,木の鎧,100\r\n"}},
       [] {
         ItemTable::Instance();
         ItemTable::DestroyInstance();
       },
       "item.txt, row 1 \"1,木の剣\": has 2 of its 3 fields; left out\n"
       "item.txt, row 2 \"2,木の銃,二\": field 3 \"二\" is no number; kept as read\n"},
      {{{"モンスター図鑑.txt",
         "1,ぷるりん,001,8,30,20,30,1,1,1,1.5,1\r\n"
         "2,モグリン,002,15\r\n"
         "3,コウモリン,003,22,52,46,40,3,7,3,2.5e,1,,\r\n"}},
       [] {
         // The monster database reads モンスター図鑑.txt here; a field such as "2.5e" counts as no
         // number.
         MonsterDatabase::Instance();
         MonsterDatabase::DestroyInstance();
       },
       "モンスター図鑑.txt, row 2 \"2,モグリン,002,15\": has 4 of its 12 fields; kept as read\n"
       "モンスター図鑑.txt, row 3 \"3,コウモリン,003,22,52,46,40,3,7,3,2.5e,1,,\": field 11 "
       "\"2.5e\" is no number; kept as read\n"},
      {{{"モンスターデータ.txt", "攻撃パターン,2\r\n60,10,10,10,10\r\n40,20\r\n防御,1\r\n1,2\r\n"}},
       [] {
         // In モンスターデータ.txt each section starts with a header row. A row that stands where the next
         // header is expected leaves that section empty.
         MonsterDatabase::Instance();
         MonsterDatabase::DestroyInstance();
       },
       "モンスターデータ.txt, row 3 \"40,20\": has 2 of its 5 fields; kept as read\n"
       "モンスターデータ.txt, row 4 \"防御,1\": is not the header 防御力 of the next section, "
       "which stays empty\n"
       "モンスターデータ.txt, row 5 \"1,2\": is not the header 魔法耐性 of the next section, "
       "which stays empty\n"},
      {{{"monsterdata.txt", ""}},
       [] {
         (void)LoadFactRanges(1);
         (void)LoadFactRanges(2);
       },
       "monsterdata.txt: has no rows\n"},
      {{{"monsterdata.txt", "1-8,9-16,17-25\r\n"}},
       [] {
         (void)LoadFactRanges(1);
         (void)LoadFactRanges(2);
         (void)LoadFactRanges(0);
       },
       "monsterdata.txt: has no line for dungeon 2; no monster facts are told there\n"
       "monsterdata.txt: has no line for dungeon 0; no monster facts are told there\n"},
      {{{"monsterdata.txt", "1-8,9-x,17-25\r\n26-33,34-41\r\n"}},
       [] {
         (void)LoadFactRanges(1);
         (void)LoadFactRanges(2);
       },
       "monsterdata.txt, row 1 \"1-8,9-x,17-25\": needs three ranges of monster numbers, "
       "first-last; read as far as they go\n"
       "monsterdata.txt, row 2 \"26-33,34-41\": needs three ranges of monster numbers, "
       "first-last; read as far as they go\n"},
      {{{"clubroomwnd.txt", "//\r\n"}}, ReadLayout, "clubroomwnd.txt: has no rows\n"},
      {{{"clubroomwnd.txt", "部員募集,0,0,0\r\nセーブ,0\r\n終了,0,a,0\r\n,0,1,2\r\n"}},
       ReadLayout,
       "clubroomwnd.txt, row 2 \"セーブ,0\": has 2 of its 4 fields; kept as read\n"
       "clubroomwnd.txt, row 3 \"終了,0,a,0\": field 3 \"a\" is no number; kept as read\n"
       "clubroomwnd.txt, row 4 \",0,1,2\": has 3 of its 4 fields; kept as read\n"},
  };
}

// Tables read from loose files in a temporary current folder, with no archive behind them.
TEST(DamagedTables, EachDamagedRowAndEachEmptyTableIsToldOnce) {
  // Builds the cases once; each iteration below gets its own services and folder, so no table
  // state or file carries over between cases.
  const std::vector<Damage> damages = Damages();
  for (size_t i = 0; i < damages.size(); ++i) {
    const Damage& damage = damages[i];
    // Names the first file and the case index, so a failure points at its entry in Damages().
    SCOPED_TRACE(damage.files.front().first + " case " + std::to_string(i));
    test::GameServices services;
    test::DataFolder folder;
    // The index is built over the still-empty folder, so the files written next are read as loose
    // files from the current folder.
    engine::ArchiveIndex::Instance()->Build(folder.path());
    // File names are converted to CP932 as well as their texts.
    for (const auto& [name, text] : damage.files) folder.WriteText(name, Cp932(text));
    // Capturing starts after setup, so only reports raised by the reads are compared.
    platform::ReportCapture reports;
    // Read again, as a window reads its layout at every opening: nothing is told twice.
    damage.read();
    damage.read();
    std::string expected;
    // Adds the prefix to each line: told "a\nb\n" becomes "tolvarine: a\ntolvarine: b\n".
    for (size_t at = 0; at < damage.told.size();) {
      const size_t end = damage.told.find('\n', at);
      expected += "tolvarine: " + damage.told.substr(at, end + 1 - at);
      at = end + 1;
    }
    EXPECT_EQ(reports.Take(), expected);
    // Ends the services before the next case builds new ones.
    services.End();
  }
}

}  // namespace
}  // namespace data
