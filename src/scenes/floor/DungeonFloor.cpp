/*
 * Runs the dungeon floor singleton's descent. BeginDungeon checks the stage, clears what an
 * earlier visit left, starts the music and copies the first block. EnterDungeon then rolls
 * treasure and builds floor 1. EnterDungeonAtDepth instead skips floors without building them
 * until it is one short of the target, then lets NextFloor make the target floor. Every descent
 * goes through DescendOneFloor, which raises the depth and the boss odds and moves to the next
 * block once the depth passes the current block's last depth. The bottom floor of the last block
 * loads a fixed map rather than a generated one.
 */
#include "scenes/floor/DungeonFloor.h"

#include <array>
#include <climits>

#include "data/GameData.h"
#include "interface/effects/SoundEvents.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace scenes {
namespace {

constexpr float kCell = static_cast<float>(data::kMapCellSize);
constexpr float kFacingUp = 1.0f;

// Layout n sits at index n - 1. The box cell is given in map cells, and PlaceTreasureBox
// multiplies it by kCell.
constexpr std::array<FloorLayout, kLayoutCount> kLayouts = {{
    {"ダンジョンＡ.scm", 32, 7, 17, 3},
    {"ダンジョンＢ.scm", 2, 4, 24, 7},
    {"ダンジョンＣ.scm", 20, 41, 20, 26},
    {"ダンジョンＤ.scm", 30, 2, 27, 31},
    {"ダンジョンＥ.scm", 20, 41, 20, 26},
    {"ダンジョンＦ.scm", 30, 2, 27, 31},
    {"ダンジョンＧ.scm", 20, 41, 20, 26},
    {"ダンジョンＨ.scm", 9, 2, 2, 8},
}};

// One wall tint per dungeon 1 to 9, at index dungeon - 1.
constexpr std::array<uint32_t, 9> kTints = {0xFFA06800, 0xFF00FF00, 0xFFFFFF00,
                                            0xFFFFFFFF, 0xFF0000FF, 0xFFEF810F,
                                            0xFFC0C0C0, 0xFFC39143, 0xFF909090};
constexpr uint32_t kStarRushWalls = 0xFFFF0000;
constexpr uint32_t kStarChanceWalls = 0xFF0000FF;

constexpr int32_t kPeopleDungeon = 8;
constexpr engine::Vec2 kPeopleFloorStart{448.0f, 64.0f};
constexpr engine::Vec2 kPeopleFloorBossCell{352.0f, 384.0f};
constexpr engine::Vec2 kEndingScroll{-224.0f, -112.0f};
constexpr engine::Vec2 kEndingLineStart{128.0f, 160.0f};
constexpr float kEndingLineStep = 8.0f;
constexpr int32_t kFirstPerson = 6;
constexpr int32_t kSecondPerson = 7;
constexpr engine::Vec2 kLabelAt{30.0f, 30.0f};

data::StarMode CurrentStarMode() {
  return static_cast<data::StarMode>(data::GameData::Instance()->starRecord.mode);
}

// a + b held at the int32 limits.
int32_t SaturatingAdd(int32_t a, int32_t b) {
  // Summed in 64 bits so that going past an int32 limit is caught: INT32_MAX + 1 gives INT32_MAX.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

}  // namespace

// at throws for a layout outside 1 to 8; PlaceTreasureBox checks the range before calling.
const FloorLayout& LayoutAt(int32_t layout) { return kLayouts.at(static_cast<size_t>(layout - 1)); }

uint32_t DungeonTint(int32_t dungeon) {
  // Dungeons outside 1 to 9 get the fixed fallback value instead of an index into the table.
  if (dungeon < 1 || dungeon > static_cast<int32_t>(kTints.size())) return 0xFFFFFFFF;
  return kTints[static_cast<size_t>(dungeon - 1)];
}

std::string FloorLabelText(const std::string& displayName, int32_t depth) {
  return displayName + SJIS(" 地下") + std::to_string(depth) + SJIS("階");
}

bool DungeonFloor::EnterDungeon(int32_t dungeonNumber, int32_t stageIndex) {
  // Starts at depth 1 and builds that floor directly, without going through NextFloor.
  if (!BeginDungeon(dungeonNumber, stageIndex, 1)) return false;
  RollTreasure();
  GenerateFloor();
  ShowFloorLabel();
  return true;
}

bool DungeonFloor::EnterDungeonAtDepth(int32_t dungeonNumber, int32_t stageIndex,
                                       int32_t targetDepth) {
  if (!BeginDungeon(dungeonNumber, stageIndex, 0)) return false;
  while (static_cast<int64_t>(depth) < static_cast<int64_t>(targetDepth) - 1) SkipFloor();
  // The loop above stops at depth targetDepth - 1, compared in 64 bits so the - 1 can't overflow.
  // A target of 4 skips floors 1 to 3 and this call makes floor 4; a target of 1 or less skips
  // nothing and lands on floor 1.
  NextFloor(false);
  return true;
}

bool DungeonFloor::BeginDungeon(int32_t dungeonNumber, int32_t stageIndex, int32_t startDepth) {
  data::GameData& game = *data::GameData::Instance();
  const std::vector<data::DungeonStage>* stages = game.dungeonTable().GetStages(dungeonNumber);
  // stageIndex counts from 0, while the report names the stage counting from 1.
  if (!stages || stageIndex < 0 || static_cast<size_t>(stageIndex) >= stages->size()) {
    platform::Report("dungeon " + std::to_string(dungeonNumber),
                     "has no stage " + std::to_string(static_cast<int64_t>(stageIndex) + 1) +
                         "; staying where we are");
    return false;
  }
  const data::DungeonStage& record = (*stages)[static_cast<size_t>(stageIndex)];
  if (record.blocks.empty()) {
    // The index is a stage's, so + 1 fits.
    platform::Report(
        "stage " + std::to_string(stageIndex + 1) + " of dungeon " + std::to_string(dungeonNumber),
        "has no floors; staying where we are");
    return false;
  }
  // Nothing of an earlier visit carries over.
  floorMusic_.clear();
  tileMap_.reset();
  events_.clear();
  ClearPeople();
  layout = 0;
  treasure = TreasureKind::None;

  PlayDungeonBgm();
  // The treasure chance is cleared on every entry into a dungeon.
  game.treasureChance = 0;
  dungeon = dungeonNumber;
  stage = stageIndex + 1;
  depth = startDepth;
  // Points into the game's dungeon table; CopyBlock and IsBottomFloor read blocks through it.
  stageRecord_ = &record;
  tint_ = DungeonTint(dungeon);
  CopyBlock(0);
  return true;
}

void DungeonFloor::CopyBlock(size_t index) {
  blockIndex_ = static_cast<int32_t>(index);
  currentBlock_ = stageRecord_->blocks.at(index);
  // A negative lastDepth means the block never ends. INT32_MAX keeps depth >= lastDepth false
  // until the depth saturates.
  if (currentBlock_.lastDepth < 0) currentBlock_.lastDepth = INT32_MAX;
}

void DungeonFloor::DescendOneFloor() {
  // Which block the next floor falls in is settled before anything moves.
  const bool leavesBlock = depth >= currentBlock_.lastDepth;
  const bool hasNextBlock = static_cast<size_t>(blockIndex_) + 1 < stageRecord_->blocks.size();
  if (leavesBlock && !hasNextBlock) {
    // The depth shown is the one being entered, held so it can't overflow.
    platform::Report("floor " + std::to_string(depth == INT32_MAX ? depth : depth + 1) +
                         " of dungeon " + std::to_string(dungeon) + " stage " +
                         std::to_string(stage),
                     "lies past its last block; the block goes on");
  }
  ClearPeople();
  // The depth saturates at INT32_MAX.
  if (depth < INT32_MAX) ++depth;
  // The odds grow in the copy, not in the stage record: odds 10 with step 5 give 15 after the
  // first descent. Copying the next block restarts them from that block's stored odds.
  currentBlock_.bossOdds = SaturatingAdd(currentBlock_.bossOdds, currentBlock_.bossOddsStep);
  // The block changes after the step: with lastDepth 5, going from 5 to 6 copies the next block,
  // so floor 6 belongs to it.
  if (leavesBlock && hasNextBlock) CopyBlock(static_cast<size_t>(blockIndex_) + 1);
}

bool DungeonFloor::IsBottomFloor() const {
  // Only the last block's lastDepth counts as the bottom. A last block that never ends reaches it
  // only when the depth saturates.
  return static_cast<size_t>(blockIndex_) + 1 == stageRecord_->blocks.size() &&
         depth == currentBlock_.lastDepth;
}

void DungeonFloor::NextFloor(bool keepMusic) {
  if (!stageRecord_) {
    platform::Report("no dungeon entered", "there is no next floor");
    return;
  }
  data::GameData& game = *data::GameData::Instance();
  // Whether the box was opened or not.
  if (treasure == TreasureKind::CommonItemAndChance) game.treasureChance = 1;
  if (treasure == TreasureKind::ChanceEnd) game.treasureChance = 0;
  // The treasure chance above is settled from the old floor's box before the descent.
  DescendOneFloor();
  game.RecordDepthReached(dungeon, depth);
  if (IsBottomFloor()) {
    // The bottom floor gets no treasure roll and no generated map.
    LoadBottomFloor(keepMusic);
  } else {
    if (!keepMusic) PlayDungeonBgm();
    RollTreasure();
    GenerateFloor();
  }
  ShowFloorLabel();
}

void DungeonFloor::SkipFloor() {
  DescendOneFloor();
  // Skipped floors get no map, treasure or label unless the skip lands on the bottom floor, which
  // is then loaded in full.
  if (!IsBottomFloor()) return;
  LoadBottomFloor(false);
  ShowFloorLabel();
}

void DungeonFloor::ReplaceMap(const std::string& name, const data::TrailPoint* start) {
  tileMap_ = std::make_unique<data::TileMap>();
  // The previous map is released before the new one loads.
  tileMap_->Load(name, start);
}

void DungeonFloor::LoadBottomFloor(bool keepMusic) {
  // Dungeon 8 ends in a fixed map holding the two people and a boss cell, with no stairs or box
  // events.
  if (dungeon == kPeopleDungeon) {
    ReplaceMap(SJIS("８面最下層.scm"), nullptr);
    if (!keepMusic) PlayDungeonBgm();
    PlaceParty(kPeopleFloorStart.x, kPeopleFloorStart.y);
    AddPerson(kFirstPerson);
    AddPerson(kSecondPerson);
    events_.clear();
    events_[FloorEventKey::BossCell] = kPeopleFloorBossCell;
    return;
  }
  // Any other dungeon's bottom floor puts the party on a random ground cell and leaves no events
  // at all.
  ReplaceMap(SJIS("ダンジョンＩ.scm"), nullptr);
  if (!keepMusic) PlayDungeonBgm();
  // One draw whatever the map holds: without plain ground the tile map draws among its walkable
  // cells.
  const auto [col, row] = tileMap_->PickRandomGround();
  PlaceParty(col * kCell, row * kCell);
  events_.clear();
}

void DungeonFloor::LoadEndingFloor() {
  ReplaceMap(SJIS("８面最下層.scm"), nullptr);
  PlayDungeonBgm();
  tileMap_->scrollX = kEndingScroll.x;
  tileMap_->scrollY = kEndingScroll.y;
  // The party stands in a column, each member 8 further down in y, all facing up.
  PlacePartyInLine(kEndingLineStart.x, kEndingLineStart.y, kFacingUp, 0.0f, kEndingLineStep, 0.0f);
  ClearPeople();
  AddPersonAt(kFirstPerson, 4.0f, 4.0f);
  AddPersonAt(kSecondPerson, 3.0f, 3.0f);
  events_.clear();
  ShowFloorLabel();
}

void DungeonFloor::PlaceTreasureBox(int32_t layoutNumber) {
  // None, or any kind not above zero, places no box.
  if (static_cast<int32_t>(treasure) <= 0) return;
  if (layoutNumber < 1 || layoutNumber > kLayoutCount) {
    platform::Report("treasure box", "no layout " + std::to_string(layoutNumber) + " to put it in");
    return;
  }
  const FloorLayout& at = LayoutAt(layoutNumber);
  // The map keeps one position per key, so this replaces any earlier box on the floor.
  events_[FloorEventKey::TreasureBox] = {static_cast<float>(at.boxCol) * kCell,
                                         static_cast<float>(at.boxRow) * kCell};
  if (tileMap_) tileMap_->upperLayer = 1;
}

int32_t DungeonFloor::CheckEventAt(float x, float y, float /*facing*/) {
  for (auto it = events_.begin(); it != events_.end(); ++it) {
    // Only an exact match of both coordinates counts as arriving on an event.
    if (it->second.x != x || it->second.y != y) continue;
    switch (it->first) {
      case FloorEventKey::Stairs:
        interface::PlaySoundEvent(SJIS("階段を下りる音"));
        return kStairsEvent;
      case FloorEventKey::TreasureBox:
        interface::PlaySoundEvent(SJIS("宝箱を開けたときの音"));
        // The iterator is invalid after erase, so the function returns at once. The box can be
        // opened only once.
        events_.erase(it);
        if (tileMap_) tileMap_->upperLayer = 0;
        return static_cast<int32_t>(treasure);
      case FloorEventKey::BossCell:
        return kBossCellEvent;
    }
  }
  // Also the result when there are no events, as on most bottom floors.
  return kNoFloorEvent;
}

bool DungeonFloor::IsWalkable(float x, float y, float facing) const {
  // Without a map, no cell is walkable.
  return tileMap_ && tileMap_->IsWalkable({x, y, facing}) != 0;
}

void DungeonFloor::Draw(const engine::Vec2& scroll) const {
  const data::StarMode mode = CurrentStarMode();
  // The star modes override the dungeon's tint for the walls.
  const uint32_t walls = mode == data::StarMode::StarRush     ? kStarRushWalls
                         : mode == data::StarMode::StarChance ? kStarChanceWalls
                                                              : tint_;
  if (tileMap_) tileMap_->Draw(scroll.x, scroll.y, walls);
  DrawPeople(scroll);
  if (!floorLabelHidden_) floorLabel_->Draw();
}

void DungeonFloor::PlayDungeonBgm() {
  data::GameData& game = *data::GameData::Instance();
  // Under star rush the star music plays and floorMusic_ is left unchanged, so ResumeFloorBgm
  // still has the floor's music to return to.
  if (CurrentStarMode() == data::StarMode::StarRush) {
    game.PlayBgm(SJIS("戦闘・スター"));
    return;
  }
  floorMusic_ = SJIS("ダンジョン");
  game.PlayBgm(floorMusic_);
}

void DungeonFloor::ResumeFloorBgm() const {
  data::GameData& game = *data::GameData::Instance();
  game.PlayBgm(CurrentStarMode() == data::StarMode::StarRush ? SJIS("戦闘・スター") : floorMusic_);
}

void DungeonFloor::ShowFloorLabel() {
  // Without an entered stage, the label shows an empty name before the depth.
  const std::string name = stageRecord_
                               ? data::GameData::Instance()->DungeonDisplayName(stageRecord_->name)
                               : std::string();
  floorLabel_->Open(FloorLabelText(name, depth));
  // Showing the label undoes any earlier HideFloorLabel.
  floorLabelHidden_ = false;
  floorLabel_->x = kLabelAt.x;
  floorLabel_->y = kLabelAt.y;
}

}  // namespace scenes
