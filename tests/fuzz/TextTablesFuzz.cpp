// The text tables: messages and diaries by id, the numbered random messages, the titles, the
// positions, the boss allies and the experience ranges. The input is every one of these files.

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "data/BossAllyTable.h"
#include "data/PositionTable.h"
#include "data/TextTable.h"
#include "data/TitleTable.h"
#include "platform/Sjis.h"
#include "scenes/floor/DungeonFloor.h"

namespace {

// Get must return each stored entry for its id, and a non-null text must be readable up to its
// terminator. Ids around zero, past 16 bits and at both int limits are then looked up, where Get
// may return null.
void ReadIdTable(const std::string& name) {
  const data::IdTextTable table(name);
  for (const auto& [id, text] : table.entries()) {
    fuzz::Check(table.Get(id) == text, "every id finds its text");
    if (text) (void)std::strlen(text);
  }
  for (const int32_t id : {-1, 0, 1, 65536, INT_MAX, INT_MIN}) {
    if (const char* text = table.Get(id)) (void)std::strlen(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  const std::span<const uint8_t> bytes = fuzz::BytesOf(data, size);
  // The same input is written under every table's file name, so each table parses identical bytes.
  for (const std::string& name :
       {SJIS("メッセージ.txt"), std::string("diary.txt"), SJIS("メッセージ2.txt"), SJIS("称号.csv"),
        std::string("position.txt"), SJIS("ボス味方システム.txt"),
        std::string(scenes::kExperienceFileName)}) {
    fuzz::WriteLoose(name, bytes);
  }

  ReadIdTable(SJIS("メッセージ.txt"));
  ReadIdTable("diary.txt");

  const data::MessageList messages;
  // The loop goes one past the end: index size must give null, and every smaller index must give a
  // text.
  for (size_t i = 0; i <= messages.size(); ++i) {
    const char* text = messages.Get(i);
    fuzz::Check((text != nullptr) == (i < messages.size()), "the messages are numbered from 0");
    if (text) (void)std::strlen(text);
  }

  const data::TitleTable titles(SJIS("称号.csv"));
  for (size_t i = 0; i < titles.size(); ++i) {
    fuzz::Check(titles.At(i).name.size() <= data::TitleRecord::kMaxNameBytes,
                "a title's name fits");
  }

  const data::PositionTable positions("position.txt");
  for (const auto& [name, at] : positions.entries()) {
    fuzz::Check(positions.Find(name) == &at, "every position is found by its name");
    // Coordinates must stay within 0 to 65535 whatever numbers the file holds.
    fuzz::Check(at.x >= 0.0f && at.x <= 65535.0f && at.y >= 0.0f && at.y <= 65535.0f,
                "a position is kept in 16 bits");
  }

  const data::BossAllyTable allies;
  for (const auto& [id, row] : allies.entries()) {
    fuzz::Check(row.name.size() <= data::BossAllyRecord::kMaxTextBytes &&
                    row.text1.size() <= data::BossAllyRecord::kMaxTextBytes &&
                    row.text2.size() <= data::BossAllyRecord::kMaxTextBytes,
                "a boss ally's texts fit");
    // The guard keeps id - 1 from overflowing at INT_MIN. The lookup probes an id next to a stored
    // one, which may be absent.
    if (id != INT_MIN) (void)allies.Find(id - 1);
  }
  (void)allies.Find(INT_MAX);

  // The experience of each kind of battle in dungeons in and out of range.
  scenes::DungeonFloor& floor = *scenes::DungeonFloor::Instance();
  // Dungeon numbers below, inside and far beyond the usual values, plus both int limits, are each
  // tried with the two named experience kinds and with kind 2.
  for (const int32_t dungeon : {-1, 0, 1, 5, 9, 10, INT_MAX, INT_MIN}) {
    // The singleton floor's dungeon field is set directly before each roll.
    floor.dungeon = dungeon;
    for (const int32_t kind : {scenes::kBossExperience, scenes::kStarExperience, 2}) {
      (void)floor.RollExperience(kind);
    }
  }
  return 0;
}
