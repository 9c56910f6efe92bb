/*
 * Converts between ".scm" file bytes and TileMapData. TileMapFileSize gives the layout's full
 * length: ParseTileMap compares the file against it before reading any cell, and BuildTileMap
 * allocates exactly that many zeroed bytes. The two table offsets depend only on the number of
 * cell bytes, so reading and writing place the ground and upper tables with the same helpers.
 * Parsing fails, with a reason, on a wrong signature, a short header, an impossible size or a
 * short file.
 */
#include "data/TileMapFormat.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/files/ByteReader.h"

namespace data {
namespace {

// Reinterprets the stored bits, so 0xFFFFFFFF reads as -1 and a width of 2^31 or more comes out
// negative.
int32_t AsInt(uint32_t bits) { return static_cast<int32_t>(bits); }

// For a 2 x 2 map, cellBytes is 48, the ground table starts at 320 and the upper table at 266564.
size_t GroundTableOffset(size_t cellBytes) {
  return kTileMapCellsOffset + cellBytes + kGapBeforeGroundTable;
}
size_t UpperTableOffset(size_t cellBytes) {
  return GroundTableOffset(cellBytes) + kTileTableSize + kGapBeforeUpperTable;
}

bool ReadTable(const engine::ByteReader& reader, size_t offset,
               std::array<std::string, kTileTableEntries>& names) {
  for (size_t i = 0; i < kTileTableEntries; ++i) {
    // An entry with no zero counts as its first 519 bytes.
    auto name = reader.FixedString(offset + i * kTileNameSize, kTileNameSize - 1);
    // One entry out of reach fails the whole table, and the caller then reports the file as cut
    // short.
    if (!name) return false;
    names[i] = std::move(*name);
  }
  return true;
}

void WriteTable(std::vector<uint8_t>& file, size_t offset,
                const std::array<std::string, kTileTableEntries>& names) {
  for (size_t i = 0; i < kTileTableEntries; ++i) {
    // A name of 520 bytes would leave no room for its zero; shorter names end in the buffer's
    // zeros.
    if (names[i].size() >= kTileNameSize) throw std::invalid_argument("a tile name is too long");
    std::memcpy(file.data() + offset + i * kTileNameSize, names[i].data(), names[i].size());
  }
}

}  // namespace

std::optional<size_t> TileMapFileSize(int64_t width, int64_t height) {
  if (width < 0 || height < 0 || width > std::numeric_limits<int32_t>::max() ||
      height > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  // Both below 2^31: the product fits in 64 bits; the size is checked before it is formed.
  const auto cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const size_t fixedPart = UpperTableOffset(0) + kTileTableSize;
  // Rejects a cell count whose bytes plus the fixed part would overflow size_t, so the sum below
  // can't wrap; a 2 x 2 map gives 532756 + 48 = 532804.
  if (cells > (std::numeric_limits<size_t>::max() - fixedPart) / kTileCellSize) return std::nullopt;
  return fixedPart + kTileCellSize * static_cast<size_t>(cells);
}

std::optional<TileMapData> ParseTileMap(std::span<const uint8_t> file, std::string* error) {
  const engine::ByteReader reader(file);
  const auto signature = reader.Bytes(0, kTileMapSignature.size());
  if (!signature ||
      std::memcmp(signature->data(), kTileMapSignature.data(), kTileMapSignature.size()) != 0) {
    return engine::Fail(error, "no tile-map signature");
  }
  const auto width = reader.U32(kTileMapHeaderSize);
  const auto height = reader.U32(kTileMapHeaderSize + 4);
  if (!width || !height) return engine::Fail(error, "cut short in the header");
  TileMapData map;
  map.width = AsInt(*width);
  map.height = AsInt(*height);
  const auto size = TileMapFileSize(map.width, map.height);
  // Either value read as negative fails here, since AsInt turned large counts negative.
  if (!size) return engine::Fail(error, "a negative width or height");
  // The size check caps the cell array by the bytes actually read.
  if (file.size() < *size) {
    return engine::Fail(error, "shorter than its " + std::to_string(map.width) + " x " +
                                   std::to_string(map.height) + " cells need");
  }
  // Equals width x height, taken back from the checked size so it stays within the bytes checked.
  const size_t cellCount = (*size - TileMapFileSize(0, 0).value()) / kTileCellSize;
  map.cells.resize(cellCount);
  for (size_t i = 0; i < cellCount; ++i) {
    const size_t at = kTileMapCellsOffset + i * kTileCellSize;
    // Each read is in range, as the file is at least *size bytes long.
    map.cells[i] = {AsInt(*reader.U32(at)), AsInt(*reader.U32(at + 4)), AsInt(*reader.U32(at + 8))};
  }
  const size_t cellBytes = cellCount * kTileCellSize;
  if (!ReadTable(reader, GroundTableOffset(cellBytes), map.groundNames) ||
      !ReadTable(reader, UpperTableOffset(cellBytes), map.upperNames)) {
    return engine::Fail(error, "cut short in the tile tables");
  }
  // Width or height 0 also drops the read tables and sizes: a 5 x 0 map comes back as 0 x 0 with
  // empty names.
  if (cellCount == 0) return TileMapData{};
  return map;
}

std::vector<uint8_t> BuildTileMap(const TileMapData& map) {
  const auto size = TileMapFileSize(map.width, map.height);
  // The product is formed in 64 bits, so it can't overflow for sizes that pass TileMapFileSize.
  if (!size || map.cells.size() != static_cast<size_t>(int64_t{map.width} * map.height)) {
    throw std::invalid_argument("the cells don't match the map's size");
  }
  // Zero-filled, so the header after the signature, both gaps and every name's padding need no
  // writes.
  std::vector<uint8_t> file(*size, 0);
  std::memcpy(file.data(), kTileMapSignature.data(), kTileMapSignature.size());
  engine::PutU32(file.data() + kTileMapHeaderSize, static_cast<uint32_t>(map.width));
  engine::PutU32(file.data() + kTileMapHeaderSize + 4, static_cast<uint32_t>(map.height));
  for (size_t i = 0; i < map.cells.size(); ++i) {
    uint8_t* at = file.data() + kTileMapCellsOffset + i * kTileCellSize;
    engine::PutU32(at, static_cast<uint32_t>(map.cells[i].ground));
    engine::PutU32(at + 4, static_cast<uint32_t>(map.cells[i].upper));
    engine::PutU32(at + 8, static_cast<uint32_t>(map.cells[i].blocked));
  }
  const size_t cellBytes = map.cells.size() * kTileCellSize;
  WriteTable(file, GroundTableOffset(cellBytes), map.groundNames);
  WriteTable(file, UpperTableOffset(cellBytes), map.upperNames);
  return file;
}

}  // namespace data
