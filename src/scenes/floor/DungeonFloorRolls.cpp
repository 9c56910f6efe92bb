// The floor's random choices: layout, treasure, monsters, experience and items.
#include "scenes/floor/DungeonFloorRolls.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextNumbers.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace scenes {
namespace {

using Weights = std::array<int32_t, kLayoutCount>;

// Each row weighs layouts 1 to 8 in percent, and every row sums to 100. A weight of 0 means that
// layout never comes for that treasure; for example, during the chance with five papers, layouts 5
// to 7 are never drawn.
constexpr Weights kChanceFivePapers = {25, 20, 7, 8, 0, 0, 0, 40};
constexpr Weights kChanceCommonItem = {5, 5, 5, 5, 10, 10, 20, 40};
constexpr Weights kChanceSpecialItem = {30, 15, 10, 5, 5, 5, 10, 20};
constexpr Weights kChanceOther = {50, 35, 10, 5, 0, 0, 0, 0};
constexpr Weights kRareItem = {30, 30, 15, 10, 0, 0, 0, 15};
constexpr Weights kDiaryOrPaper = {40, 25, 15, 10, 0, 0, 0, 10};
constexpr Weights kUncommonItem = {10, 30, 20, 10, 5, 5, 0, 20};
constexpr Weights kCommonItem = {5, 5, 10, 15, 20, 25, 15, 5};
constexpr Weights kChanceStart = {15, 15, 15, 15, 20, 20, 0, 0};
constexpr Weights kOther = {50, 30, 10, 5, 0, 0, 0, 5};

// During the treasure chance, only FivePapers, CommonItem and SpecialItem have their own rows;
// every other kind, ChanceEnd included, uses kChanceOther. Outside the chance, Diary and FactPaper
// share a row, and so do CommonItem and CommonItemAndChance.
const Weights& LayoutWeights(bool chance, TreasureKind treasure) {
  using T = TreasureKind;
  if (chance) {
    switch (treasure) {
      case T::FivePapers:
        return kChanceFivePapers;
      case T::CommonItem:
        return kChanceCommonItem;
      case T::SpecialItem:
        return kChanceSpecialItem;
      default:
        return kChanceOther;
    }
  }
  switch (treasure) {
    case T::RareItem:
      return kRareItem;
    case T::Diary:
    case T::FactPaper:
      return kDiaryOrPaper;
    case T::UncommonItem:
      return kUncommonItem;
    case T::CommonItem:
    case T::CommonItemAndChance:
      return kCommonItem;
    case T::ChanceStart:
      return kChanceStart;
    default:
      return kOther;
  }
}

int32_t ClampToInt32(int64_t value) {
  // The value saturates instead of wrapping: anything above INT32_MAX gives INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// lowest + NextBelow(highest - lowest + 1): one draw, lowest for an empty range.
int32_t DrawInclusive(int64_t lowest, int64_t highest) {
  // The count is capped so it fits NextBelow's int32 argument, and a negative count becomes 0. For
  // example, (69, 76) gives a count of 8, so the result is 69 plus NextBelow(8).
  const int64_t count = std::min<int64_t>(highest - lowest + 1, INT32_MAX);
  return ClampToInt32(lowest + engine::RandomGenerator::Instance()->NextBelow(
                                   static_cast<int32_t>(std::max<int64_t>(count, 0))));
}

struct ExperienceRange {
  int32_t min = 0;
  int32_t max = 0;
};

// The fields "min,max" as they are read: empty ones kept, later ones not looked at.
std::vector<std::string_view> ExperienceFields(std::string_view line) {
  std::optional<std::string_view> cursor = line;
  std::vector<std::string_view> fields;
  for (int i = 0; i < 2; ++i) {
    if (const auto field = engine::SplitToken(cursor, ",")) fields.push_back(*field);
  }
  return fields;
}

// A field that is missing reads as 0.
ExperienceRange ParseExperienceLine(std::string_view line) {
  const std::vector<std::string_view> fields = ExperienceFields(line);
  // A line of "12" reads as min 12 and max 0. RollExperience then sees a span at or below zero and
  // returns 12.
  return {fields.size() > 0 ? engine::Atoi(fields[0]) : 0,
          fields.size() > 1 ? engine::Atoi(fields[1]) : 0};
}

// Each row that is not two numbers with max above min, told once a run; each is used as read.
void CheckExperienceRows(const std::deque<std::string>& lines) {
  // Row numbers in reports count from 1. A row that passes the field check is also checked for max
  // above min, so "10,10" is reported as giving its min, which matches RollExperience.
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::string_view line = lines[row];
    std::string fault = engine::RowFault(ExperienceFields(line), "ii");
    if (!fault.empty()) {
      fault += "; kept as read";
    } else if (const ExperienceRange range = ParseExperienceLine(line); range.max <= range.min) {
      fault = "max " + std::to_string(range.max) + " is not above min " +
              std::to_string(range.min) + "; gives its min";
    }
    if (!fault.empty()) engine::ReportTableRow(kExperienceFileName, row + 1, line, fault);
  }
}

}  // namespace

TreasureKind ChanceTreasure(int32_t r) {
  // With r from 0 to 99: 0 to 49 gives five papers (50%), 50 to 74 a common item, 75 to 79 a
  // special item, and 80 to 99 ends the chance.
  if (r < 50) return TreasureKind::FivePapers;
  if (r < 75) return TreasureKind::CommonItem;
  if (r < 80) return TreasureKind::SpecialItem;
  return TreasureKind::ChanceEnd;
}

TreasureKind PlainTreasure(int32_t c, bool diaryFound) {
  using T = TreasureKind;
  // Tested before the 41 to 60 range, so only c = 55 gives the diary, or a rare item once the
  // diary is found. Otherwise 1 to 40 gives papers, 41 to 60 rare, 61 to 76 uncommon, 77 common,
  // 333 and 444 the special kinds, and everything else nothing.
  if (c == 55) return diaryFound ? T::RareItem : T::Diary;
  if (c <= 40) return T::FactPaper;
  if (c <= 60) return T::RareItem;
  if (c <= 76) return T::UncommonItem;
  if (c == 77) return T::CommonItem;
  if (c == 333) return T::CommonItemAndChance;
  if (c == 444) return T::ChanceStart;
  return T::None;
}

int32_t LayoutForDraw(bool treasureChance, TreasureKind treasure, int32_t r) {
  const Weights& weights = LayoutWeights(treasureChance, treasure);
  // The loop subtracts weights until r goes negative. With kOther and r = 85: 85-50 = 35, 35-30 =
  // 5, and 5-10 < 0, so the result is layout 3. Layouts count from 1.
  for (int32_t i = 0; i < kLayoutCount; ++i) {
    r -= weights[static_cast<size_t>(i)];
    if (r < 0) return i + 1;
  }
  return kLayoutCount;  // every row sums to 100, so r < 100 never gets here
}

void DungeonFloor::GenerateFloor() {
  const bool chance = data::GameData::Instance()->treasureChance != 0;
  // The layout is drawn from the floor's current treasure, so RollTreasure has to run first.
  layout = LayoutForDraw(chance, treasure, engine::RandomGenerator::Instance()->NextBelow(100));
  events_.clear();
  const FloorLayout& at = LayoutAt(layout);
  // The start cell is scaled to pixels and the party faces down (3). The party is placed before
  // the map is replaced, and the stairs are looked up last.
  const data::TrailPoint start{static_cast<float>(at.startCol * data::kMapCellSize),
                               static_cast<float>(at.startRow * data::kMapCellSize), 3.0f};
  PlaceParty(start.x, start.y);
  ReplaceMap(platform::Utf8ToCp932(at.mapName), &start);
  PlaceTreasureBox(layout);
  const data::TrailPoint stairs = tileMap_->FindStairs();
  events_[FloorEventKey::Stairs] = {stairs.x, stairs.y};
}

void DungeonFloor::RollTreasure() {
  data::GameData& game = *data::GameData::Instance();
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  if (game.treasureChance != 0) {
    // During the chance, the treasure comes from a single NextBelow(100) draw.
    treasure = ChanceTreasure(random.NextBelow(100));
    return;
  }
  // Without a fact left, 1 to 40 (the papers) cannot come.
  const int32_t c = game.HasUnrevealedMonsterFact(dungeon, 1) != 0 ? 1 + random.NextBelow(500)
                                                                   : 41 + random.NextBelow(460);
  // Both ranges end at 500, so 333 and 444 stay possible with either range; only the papers are
  // cut when no fact is left.
  treasure = PlainTreasure(c, game.IsDiaryFound(dungeon) != 0);
}

int32_t DungeonFloor::RandomMonsterId() const {
  // Monster numbers count from 1; record indices from 0.
  const int32_t number = DrawInclusive(currentBlock_.lowestMonster, currentBlock_.highestMonster);
  return ClampToInt32(static_cast<int64_t>(number) - 1);
}

int32_t DungeonFloor::StarMonsterId() const {
  // Dungeons 1 to 7 give stage + 8·dungeon + 255; dungeon 2, stage 1 gives 272. In dungeon 9,
  // depths 1 to 90 give 322 and each further 90 adds one, up to 326 at depth 450. Deeper floors
  // give 327. Depth 0 gives 322, because integer division truncates toward zero.
  if (dungeon >= 1 && dungeon <= 7)
    return ClampToInt32(static_cast<int64_t>(stage) + int64_t{8} * dungeon + 255);
  if (dungeon == 8) return depth >= 250 ? 321 : 320;
  if (dungeon == 9) {
    const int32_t band = (depth - 1) / 90;
    return band >= 0 && band <= 4 ? 322 + band : 327;
  }
  return -1;
}

int32_t DungeonFloor::StageBossId() const {
  // For example, dungeon 2, stage 1 gives 1 + 16 + 319 = 336.
  if (dungeon >= 1 && dungeon <= 7)
    return ClampToInt32(static_cast<int64_t>(stage) + int64_t{8} * dungeon + 319);
  if (dungeon == 8) return 384;
  if (dungeon == 9) return 385;
  return -1;
}

// Never below 1, even when bossOdds is 0 or negative.
int32_t DungeonFloor::BossOdds() const { return std::max(currentBlock_.bossOdds, 1); }

int32_t DungeonFloor::StageBossKey() const {
  // The stage goes in the upper 16 bits and the dungeon in the lower 16. Stage 2, dungeon 3 gives
  // 0x00020003.
  return static_cast<int32_t>(static_cast<uint32_t>(stage) << 16 |
                              (static_cast<uint32_t>(dungeon) & 0xFFFF));
}

bool DungeonFloor::IsStageBossPending() const {
  // The boss stays pending until beatenStageBosses holds this floor's key.
  return !data::GameData::Instance()->beatenStageBosses.contains(StageBossKey());
}

bool DungeonFloor::AreBossRematchesOpen() const {
  return data::GameData::Instance()->AreBossRematchesOpen(StageBossKey()) != 0;
}

int32_t DungeonFloor::RollExperience(int32_t kind) const {
  const int64_t line = kind == kBossExperience   ? static_cast<int64_t>(dungeon) + 17
                       : kind == kStarExperience ? static_cast<int64_t>(dungeon) + 8
                                                 : static_cast<int64_t>(dungeon) - 1;
  std::deque<std::string> lines;
  const bool found = engine::LoadLines(kExperienceFileName, lines);
  // One draw whatever the file holds, so a bad line changes no later draw.
  const uint32_t raw = engine::RandomGenerator::Instance()->NextRaw();
  // Rolled at every battle: each fault is told once a run, an empty file by the reader.
  const auto tell = [](const std::string& reason) {
    engine::ArchiveIndex::Instance()->TellOnce(kExperienceFileName, kExperienceFileName, reason);
  };
  if (!found) tell("is missing; no experience");
  // An empty file gives 0 before any row check. The random draw has already been taken.
  if (lines.empty()) return 0;
  CheckExperienceRows(lines);
  if (line < 0 || line >= static_cast<int64_t>(lines.size())) {
    tell("has no row " + std::to_string(line + 1) + "; no experience");
    return 0;
  }
  const ExperienceRange range = ParseExperienceLine(lines[static_cast<size_t>(line)]);
  // The span is computed in 64 bits, so max - min cannot overflow. The result runs from min to max
  // - 1: for min 10 and max 15 it gives 10 to 14, and never 15.
  const int64_t span = static_cast<int64_t>(range.max) - range.min;
  if (span <= 0) return range.min;
  return ClampToInt32(range.min + static_cast<int64_t>(raw) % span);
}

int32_t DungeonFloor::PickTreasureItem(int32_t rarity) const {
  // Dungeons outside 1 to 9 use dungeon 1's ranges.
  const bool known = dungeon >= 1 && dungeon <= 9;
  // Each dungeon moves the ranges by 4. In dungeon 3, rarity 1 draws 41 to 44 and rarity 2 draws
  // 29 to 32.
  const int64_t step = known ? 4 * (static_cast<int64_t>(dungeon) - 1) : 0;
  switch (rarity) {
    case 0:
      return DrawInclusive(69, 76);
    case 1:
      return DrawInclusive(33 + step, 36 + step);
    case 2:
      return DrawInclusive(21 + step, 24 + step);
    case 3:
      // In dungeon 3 this draws 5 to 24. Dungeons outside 3 to 9 draw 5 to 20, which is the same
      // as dungeon 2.
      return DrawInclusive(5, dungeon >= 3 && dungeon <= 9 ? 4 * dungeon + 12 : 20);
    default:
      // Any other rarity is returned unchanged as the item.
      return rarity;
  }
}

}  // namespace scenes
