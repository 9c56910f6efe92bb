// The monster book: its records and the tables of attack patterns, defence rates and magic
// affinities (the input is both files), the same-name links, the facts told of a monster, and the
// book's windows opened over every record.

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterFacts.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Sjis.h"

namespace {

// Every monster of the book in every dungeon's fact ranges.
constexpr std::string_view kEveryMonster =
    "1-2147483647\n1-2147483647\n1-2147483647\n1-2147483647\n1-2147483647\n"
    "1-2147483647\n1-2147483647\n1-2147483647\n1-2147483647\n";
// The detail window's labels and the places of its eight values.
constexpr std::string_view kDetailLayout =
    "-,0,0,0\nLv,0,24,1\nHP,0,42,1\nAt,0,60,1\nMa,0,78,1\nSp,0,96,1\nKi,0,120,1\nTx,0,186,2\n";
// The book windows show this many monsters at most, so a long book stays quick.
constexpr int32_t kShownMonsters = 40;

bool FitsText(const std::string& text) { return text.size() <= data::MonsterRecord::kTextCapacity; }

void ReadRows(const data::MonsterDatabase& book, const data::MonsterRecord& record) {
  // Rows outside the tables are range errors, which the battles rely on.
  try {
    (void)book.PatternOf(record);
  } catch (const std::out_of_range&) {
  }
  try {
    (void)book.DefenceOf(record);
  } catch (const std::out_of_range&) {
  }
  try {
    (void)book.AffinityOf(record);
  } catch (const std::out_of_range&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose(SJIS("モンスター図鑑.txt"), fuzz::BytesOf(data, size));
  fuzz::WriteLoose(SJIS("モンスターデータ.txt"), fuzz::BytesOf(data, size));
  fuzz::WriteLoose(data::kFactRangesFileName, fuzz::BytesOf(kEveryMonster));
  fuzz::WriteLoose(interface::MonsterDetailWindow::kLayoutFile, fuzz::BytesOf(kDetailLayout));

  data::GameData& game = *data::GameData::Instance();  // links the same-named records
  const data::MonsterDatabase& book = *data::MonsterDatabase::Instance();
  const auto count = static_cast<int32_t>(std::min<size_t>(book.records().size(), INT32_MAX));
  for (int32_t i = 0; i < count; ++i) {
    data::MonsterRecord record;
    book.CopyRecord(record, i);
    fuzz::Check(FitsText(record.name) && FitsText(record.image) && FitsText(record.texts[0]) &&
                    FitsText(record.texts[1]) && FitsText(record.texts[2]),
                "a record's texts fit");
    ReadRows(book, record);
    data::ScaleMonsterRecord(record);
    for (data::MonsterKnowledge fact = data::knowledge::kLevel; fact <= data::knowledge::kText3;
         fact <<= 1) {
      (void)data::FactSentence(record, fact);
    }
  }
  for (const auto& [earlier, later] : game.sameNamePartners()) {
    fuzz::Check(earlier < later && later < count &&
                    book.records()[static_cast<size_t>(earlier)].name ==
                        book.records()[static_cast<size_t>(later)].name,
                "same-name partners are later records of the name");
  }
  for (const int32_t index : {-1, count, INT_MAX, INT_MIN}) {
    try {
      data::MonsterRecord record;
      book.CopyRecord(record, index);
      fuzz::Fail("a record outside the book is copied");
    } catch (const std::out_of_range&) {
    }
  }

  // Facts found in a dungeon, then the book as the player opens it.
  for (int i = 0; i < 3; ++i) {
    std::string text;
    int32_t previous = 0;
    if (game.HasUnrevealedMonsterFact(1, 1)) (void)game.RevealMonsterFact(text, 1, 1, previous);
  }
  for (int32_t i = 0; i < std::min(count, kShownMonsters); ++i) {
    (void)game.AddMonsterKnowledge(i, data::knowledge::kAllFacts | data::knowledge::kMet);
  }
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenMonsterRecord();
  const fuzz::Keys presses[] = {{.y = 1},  {.x = 1},         {.decide = true}, {.x = 1},
                                {.x = -1}, {.cancel = true}, {.y = -1},        {.decide = true}};
  for (const fuzz::Keys& keys : presses) {
    if (!menus.AnyOpen()) break;
    fuzz::Press(keys);
    fuzz::Tick([&] {
      (void)menus.UpdateTopWindow();
      menus.DrawWindows();
    });
  }
  menus.CloseAll();
  return 0;
}
