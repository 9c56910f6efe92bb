#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "data/DungeonTable.h"
#include "data/TileMap.h"
#include "engine/Singleton.h"
#include "engine/graphics/Geometry.h"
#include "interface/windows/TextBox.h"

namespace scenes {

class SchoolCharacter;

enum class FloorEventKey : int32_t {
  Stairs = 1,
  TreasureBox = 2,
  BossCell = 3,
};

// What the floor's treasure box holds; the dungeon scene hands it out when the box is opened.
enum class TreasureKind : int32_t {
  None = 0,
  RareItem = 1,  // rarity 3
  Diary = 2,     // a fact paper once the diary is found
  FactPaper = 3,
  FivePapers = 4,
  UncommonItem = 5,         // rarity 2
  CommonItem = 6,           // rarity 1
  CommonItemAndChance = 7,  // rarity 1, and the treasure chance begins
  SpecialItem = 8,          // 69 to 76
  ChanceStart = 9,
  ChanceEnd = 10,
};

// CheckEventAt's results besides an opened box, which gives its TreasureKind.
inline constexpr int32_t kNoFloorEvent = 0;
inline constexpr int32_t kBossCellEvent = 11;
inline constexpr int32_t kStairsEvent = 12;

// RollExperience's kinds; any other value is a normal battle.
inline constexpr int32_t kBossExperience = 0;
inline constexpr int32_t kStarExperience = 1;

inline constexpr const char* kExperienceFileName = "experience.txt";
inline constexpr int32_t kLayoutCount = 8;

// The floor the party stands on in a dungeon: which dungeon, stage and depth, its map with the
// stairs, the treasure box and the boss cell, the people of a bottom floor, its label and music,
// and the answers to what lives and lies here. The floor selection makes it and enters a
// dungeon; the dungeon scene deletes it when it is left.
class DungeonFloor : public engine::Singleton<DungeonFloor> {
 public:
  // False, with nothing changed, when the dungeon has no such stage or the stage no blocks.
  [[nodiscard]] bool EnterDungeon(int32_t dungeon, int32_t stageIndex);
  [[nodiscard]] bool EnterDungeonAtDepth(int32_t dungeon, int32_t stageIndex, int32_t depth);

  // Down the stairs.
  void NextFloor(bool keepMusic);
  // The floor after the final boss.
  void LoadEndingFloor();

  // Where the party arrived: kNoFloorEvent, kStairsEvent, kBossCellEvent, or the opened box's
  // TreasureKind. The facing is not used.
  int32_t CheckEventAt(float x, float y, float facing);
  // The person on the cell ahead, or null.
  SchoolCharacter* FindNpcAt(float x, float y, float facing) const;
  bool IsWalkable(float x, float y, float facing) const;
  void Draw(const engine::Vec2& scroll) const;

  void PlayDungeonBgm();
  void ResumeFloorBgm() const;
  void PlaceTreasureBox(int32_t layout);
  void ShowFloorLabel();
  // Keeps the label from being drawn until the next ShowFloorLabel.
  void HideFloorLabel() { floorLabelHidden_ = true; }
  bool floorLabelHidden() const { return floorLabelHidden_; }

  // A monster record index of the current block.
  int32_t RandomMonsterId() const;
  int32_t StarMonsterId() const;
  int32_t StageBossId() const;
  int32_t BossOdds() const;
  bool IsStageBossPending() const;
  bool AreBossRematchesOpen() const;
  int32_t RollExperience(int32_t kind) const;
  int32_t PickTreasureItem(int32_t rarity) const;

  // Stage << 16 | dungeon.
  int32_t StageBossKey() const;

  const std::string& floorMusic() const { return floorMusic_; }
  const data::TileMap* tileMap() const { return tileMap_.get(); }
  data::TileMap* tileMap() { return tileMap_.get(); }
  const data::DungeonStage* stageRecord() const { return stageRecord_; }
  uint32_t tint() const { return tint_; }
  int32_t blockIndex() const { return blockIndex_; }
  const std::map<FloorEventKey, engine::Vec2>& events() const { return events_; }
  const data::FloorBlock& currentBlock() const { return currentBlock_; }
  interface::TextBox& floorLabel() {
    return *floorLabel_;
  }
  const interface::TextBox& floorLabel() const { return *floorLabel_; }
  const std::deque<std::unique_ptr<SchoolCharacter>>& people() const { return people_; }

  // Read by the other dungeon code.
  int32_t layout = 0;  // 1 to 8: "ダンジョンＡ.scm" to "ダンジョンＨ.scm"
  int32_t depth = 0;   // 1 for the first floor
  TreasureKind treasure = TreasureKind::None;
  int32_t dungeon = 0;  // 1 to 9
  int32_t stage = 0;    // from 1

 private:
  friend class engine::Singleton<DungeonFloor>;
  DungeonFloor();
  ~DungeonFloor();

  // Steps shared by both ways in; false when the stage can't be entered.
  bool BeginDungeon(int32_t dungeon, int32_t stageIndex, int32_t startDepth);
  void SkipFloor();
  // Depth + 1 and the block it falls in; the people leave.
  void DescendOneFloor();
  bool IsBottomFloor() const;
  void LoadBottomFloor(bool keepMusic);
  void GenerateFloor();
  void RollTreasure();
  void CopyBlock(size_t index);
  void ReplaceMap(const std::string& name, const data::TrailPoint* start);

  // The people and the party, through the club and the school's people.
  void PlaceParty(float x, float y);
  void PlacePartyInLine(float x, float y, float facing, float dx, float dy, float dfacing);
  void ClearPeople();
  void AddPerson(int32_t type);
  void AddPersonAt(int32_t type, float cellX, float cellY);
  void DrawPeople(const engine::Vec2& scroll) const;

  std::string floorMusic_;
  std::unique_ptr<data::TileMap> tileMap_;
  const data::DungeonStage* stageRecord_ = nullptr;
  uint32_t tint_ = 0;
  int32_t blockIndex_ = 0;
  std::map<FloorEventKey, engine::Vec2> events_;
  data::FloorBlock currentBlock_;
  std::unique_ptr<interface::TextBox> floorLabel_;
  bool floorLabelHidden_ = false;
  std::deque<std::unique_ptr<SchoolCharacter>> people_;
};

// One layout's map and cells.
struct FloorLayout {
  const char* mapName;  // UTF-8; the game asks for its CP932 form
  int32_t startCol, startRow;
  int32_t boxCol, boxRow;
};
// Layout n (1 to 8) at index n - 1.
const FloorLayout& LayoutAt(int32_t layout);
uint32_t DungeonTint(int32_t dungeon);
// "%s 地下%d階" in CP932, the depth in plain digits.
std::string FloorLabelText(const std::string& displayName, int32_t depth);

}  // namespace scenes
