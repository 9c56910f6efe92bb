#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// A run of floors of a stage that share their monsters and boss odds.
struct FloorBlock {
  std::string text;           // read, not used
  int32_t firstValue = 0;     // read, not used
  int32_t lastDepth = 0;      // deepest floor of the block; negative: no end
  int32_t bossOdds = 0;       // at the block's first floor
  int32_t bossOddsStep = 0;   // added on every further floor
  int32_t lowestMonster = 0;  // monster numbers, from 1
  int32_t highestMonster = 0;

  bool operator==(const FloorBlock&) const = default;
};

struct DungeonStage {
  std::string name;  // the key of the stage; DisplayName gives what the player sees
  std::vector<FloorBlock> blocks;

  bool operator==(const DungeonStage&) const = default;
};

// The nine dungeons' stages and floor blocks ("dungeon.txt") and the stages' display names
// ("dungeonname.txt"). Loaded on the first stage query; a missing "dungeon.txt" is tried again on
// the next one.
class DungeonTable {
 public:
  static constexpr const char* kFileName = "dungeon.txt";
  static constexpr const char* kNameFileName = "dungeonname.txt";

  void Load();

  // Null when the dungeon has no stages.
  const std::vector<DungeonStage>* GetStages(int32_t dungeon);
  // Null when the dungeon has no stages; an index outside them throws std::out_of_range.
  const DungeonStage* GetStage(int32_t dungeon, int32_t stageIndex);

  // The stage's display name, or the name itself when it has none. Does not load.
  std::string DisplayName(const std::string& stageName) const;

  bool loaded() const { return loaded_; }

 private:
  void EnsureLoaded();
  void ParseStages(const std::vector<std::string_view>& lines);
  void ParseDisplayNames();

  bool loaded_ = false;
  std::map<int32_t, std::vector<DungeonStage>> stages_;
  std::map<std::string, std::string> displayNames_;
};

}  // namespace data
