/*
 * Places, draws and voices the people who stand on a cell map. SetType takes cell, facing and
 * graphic from the placement table for types 1 to 7. Draw cuts one row per facing from the type's
 * sheet in the shared character pack and draws it scrolled. Talk picks a message id by type, and
 * CellAhead and FaceTowards turn facings into cells and back. Every instance adds a pack reference
 * when constructed and releases it when destroyed, and copying is deleted so these stay paired.
 */
#include "scenes/people/SchoolCharacter.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/CharacterSheets.h"
#include "data/GameData.h"
#include "data/TileMap.h"
#include "engine/graphics/PackRegistry.h"

namespace scenes {
namespace {

constexpr int32_t kFirstType = 1;
constexpr int32_t kLastType = 7;
constexpr float kFacingDown = 3;
constexpr int kLayer = 5;

// Where each person stands and how they look; types 6 and 7 wait on a dungeon's bottom floor.
struct Placement {
  float cellX;
  float cellY;
  int16_t graphic;
};
// Indexed by type - 1.
constexpr std::array<Placement, kLastType> kPlacements = {{
    {2, 4, 41},
    {1, 12, 42},
    {11, 7, 43},
    {17, 3, 44},
    {16, 12, 45},
    {4, 2, 46},
    {5, 1, 47},
}};

bool HasPlacement(int32_t type) { return type >= kFirstType && type <= kLastType; }

// The sheet of each type, named once: a draw builds no string.
const std::string& SheetOf(int32_t type) {
  // Built on the first call, from each placement's graphic with 0 as the second argument.
  static const std::array<std::string, kLastType> kSheets = [] {
    std::array<std::string, kLastType> sheets;
    for (size_t i = 0; i < sheets.size(); ++i) {
      sheets[i] = data::MapSheetFileName(kPlacements[i].graphic, 0);
    }
    return sheets;
  }();
  // at() throws for types outside 1 to 7, so Draw calls this only after HasPlacement.
  return kSheets.at(static_cast<size_t>(type - kFirstType));
}

const std::string& CharacterPack() {
  static const std::string kName = data::kCharacterPack;
  return kName;
}

float RowOf(float facing) {
  // Facings 1, 2 and 3 give rows 0, 32 and 64. Anything else, 4 included, gives 96.
  if (facing == 1) return 0;
  if (facing == 2) return 32;
  if (facing == 3) return 64;
  return 96;
}

// Truncated; 0 for anything that is no direction. Compared before converting, so a facing far
// outside the int range is not undefined.
int WholeFacing(float facing) { return facing >= 1 && facing < 5 ? static_cast<int>(facing) : 0; }

}  // namespace

MapCell CellAhead(float x, float y, float facing) {
  // The cell is not truncated. For example, (64, 96) is cell (2, 3), and with facing 2 the cell
  // ahead is (3, 3).
  MapCell cell{x / data::kMapCellSize, y / data::kMapCellSize};
  switch (WholeFacing(facing)) {
    case 1:
      cell.y -= 1;
      break;
    case 2:
      cell.x += 1;
      break;
    case 3:
      cell.y += 1;
      break;
    case 4:
      cell.x -= 1;
      break;
    default:
      break;
  }
  return cell;
}

SchoolCharacter::SchoolCharacter() { engine::PackRegistry::Instance()->AddRef(CharacterPack()); }

SchoolCharacter::~SchoolCharacter() { engine::PackRegistry::Instance()->Release(CharacterPack()); }

void SchoolCharacter::SetType(int32_t newType) {
  type = newType;
  if (!HasPlacement(type)) return;
  const Placement& placement = kPlacements.at(static_cast<size_t>(type - kFirstType));
  cellX = placement.cellX;
  cellY = placement.cellY;
  facing = kFacingDown;
  graphic = placement.graphic;
  colourVariant = 0;
}

const char* SchoolCharacter::Talk(int32_t n) const {
  data::GameData& game = *data::GameData::Instance();
  uint32_t id = 0;
  if (type == 6) {
    // Type 6 always gives 601. Other types give type·100 + the low 8 bits of n, so type 3 with n =
    // 2 gives 302.
    id = 601;
  } else if (type == 7) {
    // Wrapping, not overflowing, however long the player keeps at it.
    game.talkCounter = static_cast<int32_t>(static_cast<uint32_t>(game.talkCounter) + 1u);
    // The counter goes up before it is read, so the first talk from 0 gives 701 and later talks
    // stop at 705.
    id = 700u + static_cast<uint32_t>(std::min(game.talkCounter, 5));
  } else {
    id = static_cast<uint32_t>(type) * 100u + (static_cast<uint32_t>(n) & 0xFFu);
  }
  return game.messages().Get(static_cast<uint16_t>(id));
}

void SchoolCharacter::Draw(float scrollX, float scrollY) const {
  if (!HasPlacement(type)) return;
  const float row = RowOf(facing);
  const engine::RectF source{0, row, data::kCellWidth, row + data::kCellHeight};
  // The sprite is shifted 4 pixels right, and the destination is the same size as the source, so
  // nothing is scaled.
  const float left = cellX * data::kMapCellSize - scrollX + 4;
  const float top = cellY * data::kMapCellSize - scrollY;
  const engine::RectF destination{left, top, left + data::kCellWidth, top + data::kCellHeight};
  engine::PackRegistry::Instance()
      ->GetPack(CharacterPack())
      ->DrawSpriteRegion(SheetOf(type), kLayer, 0, &source, &destination, 1.0f, 0);
}

void SchoolCharacter::FaceTowards(float partyFacing) {
  // Indices 1 to 4 map to 3, 4, 1 and 2. Index 0 is never used, because a whole facing of 0 is
  // skipped.
  static constexpr std::array<float, 5> kOpposite = {0, 3, 4, 1, 2};
  const int whole = WholeFacing(partyFacing);
  if (whole != 0) facing = kOpposite[static_cast<size_t>(whole)];
}

}  // namespace scenes
