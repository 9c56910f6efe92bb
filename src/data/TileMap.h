#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/TileMapFormat.h"
#include "data/TrailPoint.h"

namespace data {

inline constexpr const char* kMapTilePack = "mapdata.qvt";
inline constexpr int kMapCellSize = 32;

// A grid of 32 x 32-pixel cells from a ".scm" file, each with a ground tile and an optional upper
// tile of "mapdata.qvt" and a blocked flag.
class TileMap {
 public:
  // Reads name; a missing or damaged file leaves the map empty. With a start position the view
  // is centred on it. The upper layer is hidden afterwards.
  void Load(const std::string& name, const TrailPoint* start);

  // 1 when the cell under the position is on the map and not blocked, else 0.
  int32_t IsWalkable(const TrailPoint& position) const;
  // The top-left pixel of the first stairs cell (rows, then columns), facing 0; (-1, -1, -1) when
  // there is none.
  TrailPoint FindStairs() const;
  // A random plain-ground cell (one draw of the random generator), as cell coordinates.
  std::pair<float, float> PickRandomGround() const;
  // Queues the cells in view: ground on layer 8 (walls in wallColour), upper tiles on layer 7.
  void Draw(float scrollX, float scrollY, uint32_t wallColour) const;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const std::vector<TileCell>& cells() const { return cells_; }
  // The ground or upper tile name of an index; empty for no tile.
  const std::string& GroundName(int32_t index) const;
  const std::string& UpperName(int32_t index) const;

  float scrollX = 0.0f;
  float scrollY = 0.0f;
  int32_t upperLayer = 0;  // upper tiles are drawn only while this is 1

 private:
  void Clear();
  const TileCell* CellAt(float x, float y) const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<TileCell> cells_;
  std::array<std::string, kTileTableEntries> groundNames_;
  std::array<std::string, kTileTableEntries> upperNames_;
};

}  // namespace data
