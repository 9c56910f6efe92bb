// "monsterdata.txt": the ranges of monsters each dungeon tells facts of, the candidates they
// give over a book, and the facts told through the game state.

#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "FuzzSupport.h"
#include "data/GameData.h"
#include "data/MonsterFacts.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace {

// A small book of three monsters, the second and third of one name.
constexpr std::string_view kBook =
    "1,Slime,slime,10,2,3,4,1,1,1,0,2,a,b,c\n"
    "2,Bat,bat,20,3,4,5,1,1,1,0,3,d,,\n"
    "3,Bat,bat,30,4,5,6,1,1,1,0,4,,e,f\n";
// The number of records in kBook, so any monster the game state tells a fact of must have an index
// from -1 to 2.
constexpr int32_t kBookSize = 3;

// Checks one line's ranges against a book of recordCount records. For example, three ranges over
// the three-record book may give at most nine candidates, and a book of zero records allows none.
void CheckCandidates(const std::vector<data::FactRange>& ranges, int32_t recordCount,
                     const std::map<int32_t, data::MonsterKnowledge>* knowledge) {
  const std::vector<int32_t> candidates = data::FactCandidates(ranges, recordCount, knowledge);
  fuzz::Check(candidates.size() <= ranges.size() * static_cast<size_t>(recordCount),
              "no more candidates than the ranges can hold of the book");
  for (const int32_t index : candidates) {
    fuzz::Check(index >= 0 && index < recordCount, "a candidate lies in the book");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose(data::kFactRangesFileName, fuzz::BytesOf(data, size));
  // The fact ranges come from the input while the book stays fixed, so each range is read against
  // records that are known.
  fuzz::WriteLoose(SJIS("モンスター図鑑.txt"), fuzz::BytesOf(kBook));

  // Record 0 knows every fact and record 1 only its level, so the filtered runs see records that
  // know everything, some things and nothing.
  std::map<int32_t, data::MonsterKnowledge> knowledge = {{0, data::knowledge::kAllFacts},
                                                         {1, data::knowledge::kLevel}};
  std::deque<std::string> lines;
  engine::LoadLines(data::kFactRangesFileName, lines);
  for (const std::string& line : lines) {
    const std::vector<data::FactRange> ranges = data::ParseFactRanges(line);
    fuzz::Check(ranges.size() <= 3, "a line holds three ranges at most");
    // The count is passed as given, not taken from the book: 500 goes past kBook and 0 is an empty
    // book.
    for (const int32_t recordCount : {0, 1, kBookSize, 500}) {
      CheckCandidates(ranges, recordCount, nullptr);
      CheckCandidates(ranges, recordCount, &knowledge);
    }
  }
  // Indices -1, 2 and INT_MAX are not in the knowledge map, yet each must still give eight facts
  // at most.
  for (const int32_t index : {-1, 0, 1, 2, INT_MAX}) {
    for (const bool filter : {false, true}) {
      const auto facts = data::TellableFacts(knowledge, index, filter);
      fuzz::Check(facts.size() <= 8, "eight facts at most");
    }
  }

  data::GameData& game = *data::GameData::Instance();
  // Dungeon lines start at 1, so -1 and 0 never have one, and 9, 10 and INT_MAX have one only when
  // the file is long enough.
  for (const int32_t dungeon : {-1, 0, 1, 2, 9, 10, INT_MAX}) {
    // A dungeon without its line has no ranges, so no fact to tell.
    const bool hasLine = dungeon >= 1 && static_cast<size_t>(dungeon) <= lines.size();
    fuzz::Check(hasLine || data::LoadFactRanges(dungeon).empty(), "no line, no ranges");
    for (const int32_t filter : {0, 1}) {
      std::string text;
      int32_t previous = 0;
      // A fact is revealed only when one is reported as unrevealed, and the index returned must be
      // -1 or a record of kBook.
      if (game.HasUnrevealedMonsterFact(dungeon, filter)) {
        const int32_t shown = game.RevealMonsterFact(text, dungeon, filter, previous);
        fuzz::Check(shown >= -1 && shown < kBookSize, "a fact is of a monster of the book");
      }
    }
  }
  return 0;
}
