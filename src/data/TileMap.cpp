/*
 * Holds one loaded tile map and answers the game's questions about it: which cell lies under a
 * pixel position, where the stairs are, where to place the party, and which tiles to queue for
 * drawing. Load clears the map and only then copies width, cells and both name tables from a
 * successful ParseTileMap, so a missing or bad file leaves an empty map. Position lookups go
 * through CellAt, which gives null off the map. The name lookups give an empty name for indexes
 * outside 1 to 511, and searching and drawing treat that as no tile.
 */
#include "data/TileMap.h"

#include <algorithm>
#include <cmath>

#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace data {
namespace {

constexpr float kViewWidth = 640.0f;
constexpr float kViewHeight = 480.0f;
constexpr float kStartOffsetX = 304.0f;  // the start cell's corner, so the cell sits mid-screen
constexpr float kStartOffsetY = 224.0f;
constexpr int kUpperLayer = 7;
constexpr int kUpperOrder = 5;
constexpr int kGroundLayer = 8;
constexpr int kGroundOrder = 0;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Static, so the reference the name lookups return for a missing tile stays valid.
const std::string kNoTile;

// n clamped to [0, cells]; NaN counts as 0.
int32_t ClampCells(float n, int32_t cells) {
  if (!(n > 0.0f)) return 0;
  // Large values are caught before the cast, whose result would be undefined outside the int
  // range.
  if (n >= static_cast<float>(cells)) return cells;
  return static_cast<int32_t>(n);
}

// The first cell in view from pixel, and the one after the last cell in view up to pixel (one
// more for a cell partly shown), both kept on the map so a far scroll can't overflow.
int32_t FirstCell(float pixel, int32_t cells) {
  return ClampCells(std::trunc(pixel / kMapCellSize), cells);
}
// With scroll 100 and width 30, columns run from 3 (100 / 32 = 3.125) up to 23, because
// EndCell(740) is 24 and column 23 is partly shown; a negative scroll clamps to 0.
int32_t EndCell(float pixel, int32_t cells) {
  return ClampCells(std::trunc(pixel / kMapCellSize) + 1, cells);
}

}  // namespace

void TileMap::Clear() {
  width_ = 0;
  height_ = 0;
  cells_.clear();
  // Empty names make every lookup read as no tile until a load succeeds.
  groundNames_.fill({});
  upperNames_.fill({});
}

void TileMap::Load(const std::string& name, const TrailPoint* start) {
  upperLayer = 0;
  // A start at (320, 240) gives scroll (16, 16); without a start the old scroll stays.
  if (start) {
    scrollX = start->x - kStartOffsetX;
    scrollY = start->y - kStartOffsetY;
  }
  // Cleared before the file is read, so each early return below leaves an empty map.
  Clear();
  engine::ArchiveIndex& index = *engine::ArchiveIndex::Instance();
  const auto file = index.LoadFile(name);
  if (!file) {
    // A damaged entry was told of by the index.
    if (!index.Knows(name)) {
      platform::Report("tile map " + platform::Cp932ToUtf8(name), "not found");
    }
    return;
  }
  std::string error;
  auto map = ParseTileMap(*file, &error);
  if (!map) {
    platform::Report("tile map " + platform::Cp932ToUtf8(name), error);
    return;
  }
  width_ = map->width;
  height_ = map->height;
  cells_ = std::move(map->cells);
  groundNames_ = std::move(map->groundNames);
  upperNames_ = std::move(map->upperNames);
}

const std::string& TileMap::GroundName(int32_t index) const {
  // 0, negative and 512 or more are no tile.
  if (index <= 0 || static_cast<size_t>(index) >= kTileTableEntries) return kNoTile;
  return groundNames_[static_cast<size_t>(index)];
}

const std::string& TileMap::UpperName(int32_t index) const {
  if (index <= 0 || static_cast<size_t>(index) >= kTileTableEntries) return kNoTile;
  return upperNames_[static_cast<size_t>(index)];
}

const TileCell* TileMap::CellAt(float x, float y) const {
  // Left of or above the map is outside it too, though truncation would give cell 0.
  if (!(x >= 0.0f && y >= 0.0f)) return nullptr;
  // The negated form also turns NaN away, and an empty map fails here for every position.
  if (!(x < static_cast<float>(width_) * kMapCellSize &&
        y < static_cast<float>(height_) * kMapCellSize)) {
    return nullptr;
  }
  // The min keeps the index in range even if float rounding lets x / 32 reach width.
  const auto col = std::min(static_cast<int32_t>(x / kMapCellSize), width_ - 1);
  const auto row = std::min(static_cast<int32_t>(y / kMapCellSize), height_ - 1);
  return &cells_[static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(col)];
}

int32_t TileMap::IsWalkable(const TrailPoint& position) const {
  const TileCell* cell = CellAt(position.x, position.y);
  // Any nonzero blocked value counts as blocked.
  return cell && cell->blocked == 0 ? 1 : 0;
}

TrailPoint TileMap::FindStairs() const {
  for (int32_t row = 0; row < height_; ++row) {
    for (int32_t col = 0; col < width_; ++col) {
      const TileCell& cell = cells_[static_cast<size_t>(row) * width_ + col];
      if (GroundName(cell.ground) == SJIS("階段.png")) {
        // Column 3, row 2 gives (96, 64).
        return {static_cast<float>(col * kMapCellSize), static_cast<float>(row * kMapCellSize),
                0.0f};
      }
    }
  }
  return {-1.0f, -1.0f, -1.0f};
}

std::pair<float, float> TileMap::PickRandomGround() const {
  std::vector<std::pair<float, float>> ground;
  std::vector<std::pair<float, float>> walkable;
  for (int32_t row = 0; row < height_; ++row) {
    for (int32_t col = 0; col < width_; ++col) {
      const TileCell& cell = cells_[static_cast<size_t>(row) * width_ + col];
      const std::pair<float, float> at{static_cast<float>(col), static_cast<float>(row)};
      // Ground cells are taken by name alone, whatever their blocked flag.
      if (GroundName(cell.ground) == SJIS("地面.png")) ground.push_back(at);
      if (cell.blocked == 0) walkable.push_back(at);
    }
  }
  // A map without plain ground still takes its one draw, from the walkable cells, so the party
  // is never put inside a wall.
  const auto& candidates = ground.empty() ? walkable : ground;
  // Drawn ahead of the empty check below, so even a map with no usable cell advances the generator
  // once.
  const int32_t pick =
      engine::RandomGenerator::Instance()->NextBelow(static_cast<int32_t>(candidates.size()));
  if (candidates.empty()) {
    platform::Report("tile map", "no cell to stand on; using cell (0, 0)");
    return {0.0f, 0.0f};
  }
  if (ground.empty()) platform::Report("tile map", "no plain ground; using a walkable cell");
  return candidates.at(static_cast<size_t>(pick));
}

// The scroll parameters hide the members of the same name, so the view drawn is the one passed in,
// not the stored scroll.
void TileMap::Draw(float scrollX, float scrollY, uint32_t wallColour) const {
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kMapTilePack);
  const int32_t firstCol = FirstCell(scrollX, width_);
  const int32_t endCol = EndCell(scrollX + kViewWidth, width_);
  const int32_t firstRow = FirstCell(scrollY, height_);
  const int32_t endRow = EndCell(scrollY + kViewHeight, height_);
  for (int32_t row = firstRow; row < endRow; ++row) {
    for (int32_t col = firstCol; col < endCol; ++col) {
      // Rows and columns stay in range because both ends are clamped to the map; an empty map
      // draws nothing.
      const TileCell& cell = cells_[static_cast<size_t>(row) * width_ + col];
      const engine::Vec2 topLeft{static_cast<float>(col * kMapCellSize) - scrollX,
                                 static_cast<float>(row * kMapCellSize) - scrollY};
      const std::string& upper = UpperName(cell.upper);
      if (!upper.empty() && upperLayer == 1) {
        pack->DrawSpriteEx(upper, kUpperLayer, kUpperOrder, kWhite, nullptr, &topLeft, nullptr,
                           nullptr);
      }
      const std::string& ground = GroundName(cell.ground);
      if (!ground.empty()) {
        // Only the tile named 壁.png takes wallColour; every other ground tile is drawn untinted.
        const uint32_t colour = ground == SJIS("壁.png") ? wallColour : kWhite;
        pack->DrawSpriteEx(ground, kGroundLayer, kGroundOrder, colour, nullptr, &topLeft, nullptr,
                           nullptr);
      }
    }
  }
}

}  // namespace data
