// The dungeon table: the dungeons' stages and floor blocks, and the stages' display names. The
// input is both files.

#include <climits>
#include <cstdint>
#include <stdexcept>

#include "FuzzSupport.h"
#include "data/DungeonTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose(data::DungeonTable::kFileName, fuzz::BytesOf(data, size));
  fuzz::WriteLoose(data::DungeonTable::kNameFileName, fuzz::BytesOf(data, size));
  data::DungeonTable table;
  for (const int32_t dungeon : {-1, 0, 1, 2, 5, 8, 9, 10, INT_MAX, INT_MIN}) {
    const auto* stages = table.GetStages(dungeon);
    if (!stages) continue;
    fuzz::Check(!stages->empty(), "a dungeon listed has stages");
    for (size_t i = 0; i < stages->size(); ++i) {
      const data::DungeonStage* stage = table.GetStage(dungeon, static_cast<int32_t>(i));
      fuzz::Check(stage == &(*stages)[i], "a stage is found by its index");
      (void)table.DisplayName(stage->name);
    }
    // Past the stages is a range error, which the game relies on.
    for (const int32_t index : {-1, static_cast<int32_t>(stages->size())}) {
      try {
        (void)table.GetStage(dungeon, index);
        fuzz::Fail("a stage outside the dungeon is found");
      } catch (const std::out_of_range&) {
      }
    }
  }
  return 0;
}
