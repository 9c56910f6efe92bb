#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// The ".scm" tile-map file: a 256-byte header starting with the signature, width and height,
// width x height cells of three int32 (ground index, upper index, blocked flag), 8 unused bytes,
// the ground tile table, 4 unused bytes, the upper tile table. A table is 512 entries of 520
// bytes, each a zero-terminated texture name; index 0 means no tile.
inline constexpr std::string_view kTileMapSignature = "TolvarineMap 1.0.0.0";
inline constexpr size_t kTileMapHeaderSize = 256;
inline constexpr size_t kTileMapCellsOffset = 264;
inline constexpr size_t kTileCellSize = 12;
inline constexpr size_t kTileTableEntries = 512;
inline constexpr size_t kTileNameSize = 520;
inline constexpr size_t kTileTableSize = kTileTableEntries * kTileNameSize;
inline constexpr size_t kGapBeforeGroundTable = 8;
inline constexpr size_t kGapBeforeUpperTable = 4;

struct TileCell {
  int32_t ground = 0;
  int32_t upper = 0;
  int32_t blocked = 0;
};

struct TileMapData {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<TileCell> cells;  // row by row
  // Names in CP932, at most kTileNameSize - 1 bytes; entry 0 is never drawn.
  std::array<std::string, kTileTableEntries> groundNames;
  std::array<std::string, kTileTableEntries> upperNames;
};

// The file's length for a map of width x height cells; nothing when it can't be one.
[[nodiscard]] std::optional<size_t> TileMapFileSize(int64_t width, int64_t height);

// Reads a whole ".scm" file, every count checked against the bytes given. A map of no cells
// (width or height 0) reads as the empty map. Nothing, with the reason in *error, on any fault.
[[nodiscard]] std::optional<TileMapData> ParseTileMap(std::span<const uint8_t> file,
                                                      std::string* error = nullptr);

// The file of map; throws std::invalid_argument for a map that no file can hold (cells that don't
// match the size, a name too long).
std::vector<uint8_t> BuildTileMap(const TileMapData& map);

}  // namespace data
