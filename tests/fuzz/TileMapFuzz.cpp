// Tile maps: the file read whole, written back by the map writer and read again, and the map the
// game keeps of it, asked what the scenes ask.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/TileMap.h"
#include "data/TileMapFormat.h"

namespace {

// Two maps match when their sizes are equal, every cell has the same ground, upper and blocked
// values, and both name lists are equal.
bool SameMap(const data::TileMapData& a, const data::TileMapData& b) {
  if (a.width != b.width || a.height != b.height || a.cells.size() != b.cells.size()) return false;
  for (size_t i = 0; i < a.cells.size(); ++i) {
    if (a.cells[i].ground != b.cells[i].ground || a.cells[i].upper != b.cells[i].upper ||
        a.cells[i].blocked != b.cells[i].blocked) {
      return false;
    }
  }
  return a.groundNames == b.groundNames && a.upperNames == b.upperNames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  std::string error;
  const auto parsed = data::ParseTileMap(fuzz::BytesOf(data, size), &error);
  if (parsed) {
    // The product is taken in 64 bits, so a large width times height cannot overflow int before
    // the comparison.
    fuzz::Check(
        parsed->cells.size() == static_cast<size_t>(int64_t{parsed->width} * parsed->height),
        "a map has a cell for each place");
    // A parsed map built back into bytes and parsed again must give an equal map.
    const auto again = data::ParseTileMap(data::BuildTileMap(*parsed));
    fuzz::Check(again && SameMap(*parsed, *again), "a map written back reads the same");
  }

  fuzz::WriteLoose("fuzz.scm", fuzz::BytesOf(data, size));
  const data::TrailPoint start{320.0f, 240.0f, 3.0f};
  data::TileMap map;
  map.Load("fuzz.scm", &start);
  // When the bytes do not parse, Load must leave a map of 0 by 0.
  fuzz::Check(parsed.has_value() || (map.width() == 0 && map.height() == 0),
              "a damaged map leaves the map empty");
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kFar = 1e30f;
  // Sizes are in pixels. The probes below take the near edge, one pixel inside and exactly on the
  // far edge, points far outside, and NaN.
  const float w = static_cast<float>(map.width()) * data::kMapCellSize;
  const float h = static_cast<float>(map.height()) * data::kMapCellSize;
  for (const float x : {0.0f, -1.0f, w - 1.0f, w, kFar, -kFar, kNan}) {
    for (const float y : {0.0f, -1.0f, h - 1.0f, h, kFar, -kFar, kNan}) {
      (void)map.IsWalkable({x, y, 1.0f});
    }
    // Draw gets the same probe value for both of its coordinates.
    map.Draw(x, x, 0xFF808080);
  }
  (void)map.FindStairs();
  (void)map.PickRandomGround();
  map.upperLayer = 1;
  map.Draw(0.0f, 0.0f, 0xFF808080);
  // Cell indices come straight from the file, so the name lookups are tried with whatever values
  // the cells hold.
  for (const data::TileCell& cell : map.cells()) {
    (void)map.GroundName(cell.ground);
    (void)map.UpperName(cell.upper);
  }
  return 0;
}
