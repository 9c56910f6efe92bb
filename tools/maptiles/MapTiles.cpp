// tolvarine-maptiles: draws the sample map tiles of "mapdata.qvt" as 32 x 32 PNG files: ground,
// walls (light, so a dungeon's tint shows on them), stairs, a treasure box and the school's floors.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "data/TileMap.h"
#include "platform/ImageDecode.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = data::kMapCellSize;

using Painter = std::function<uint32_t(int x, int y)>;

// A small fixed pattern from the position, so the tiles look alike on every build.
uint32_t Grain(int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13 + x * y) % 5); }

uint32_t Shade(uint32_t rgb, int delta) {
  auto channel = [&](int shift) {
    const int value = static_cast<int>(rgb >> shift & 0xFF) + delta;
    return static_cast<uint32_t>(value < 0 ? 0 : value > 255 ? 255 : value) << shift;
  };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

uint32_t Ground(int x, int y) { return Shade(0x8A7048, static_cast<int>(Grain(x, y)) * 6 - 12); }

uint32_t Wall(int x, int y) {
  // Bricks of 16 x 8 with dark joints, every other row offset by half a brick.
  const int row = y / 8;
  const bool joint = y % 8 == 7 || (x + (row % 2) * 8) % 16 == 15;
  return joint ? 0xFF606060u : Shade(0xD8D8D8, static_cast<int>(Grain(x, y)) * 4 - 8);
}

uint32_t Stairs(int x, int y) {
  // Steps going down: darker towards the bottom, a light edge on each step.
  const int step = y / 6;
  if (x < 2 || x > 29) return 0xFF404040u;
  return y % 6 == 0 ? 0xFFE0E0E0u : Shade(0x909090, -step * 14);
}

uint32_t TreasureBox(int x, int y) {
  if (x < 5 || x > 26 || y < 8 || y > 27) return 0;  // clear around the box
  if (x == 5 || x == 26 || y == 8 || y == 27 || y == 15) return 0xFF402008u;
  if (x >= 14 && x <= 17 && y >= 13 && y <= 18) return 0xFFF0D040u;  // the lock
  return Shade(0xA05820, static_cast<int>(Grain(x, y)) * 3);
}

uint32_t Floor(int x, int y) {
  // Boards of 8 pixels running across.
  return y % 8 == 7 ? 0xFF6A4828u : Shade(0xB88850, static_cast<int>(Grain(x, y)) * 3);
}

uint32_t Grass(int x, int y) { return Shade(0x4C9A3C, static_cast<int>(Grain(x, y)) * 8 - 16); }

uint32_t Door(int x, int y) {
  if (x < 4 || x > 27) return Wall(x, y);
  if (x == 4 || x == 27 || y == 0) return 0xFF402008u;
  if (x == 22 && y >= 15 && y <= 17) return 0xFFF0D040u;
  return Shade(0x8A5028, static_cast<int>(Grain(x, y)) * 3);
}

bool Write(const fs::path& path, const Painter& paint) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) pixels[static_cast<size_t>(y) * kSide + x] = paint(x, y);
  }
  return platform::WritePng(path, pixels.data(), kSide, kSide);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tolvarine-maptiles FOLDER   draw the sample map tiles into FOLDER\n",
               stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tolvarine-maptiles: %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  const struct {
    const char* name;  // UTF-8, as the maps name them
    Painter paint;
  } tiles[] = {{"地面.png", Ground},      {"壁.png", Wall},  {"階段.png", Stairs},
               {"宝箱.png", TreasureBox}, {"床.png", Floor}, {"草.png", Grass},
               {"扉.png", Door}};
  for (const auto& tile : tiles) {
    if (!Write(folder / tile.name, tile.paint)) {
      std::fprintf(stderr, "tolvarine-maptiles: %s: can't be written\n",
                   (folder / tile.name).c_str());
      return 1;
    }
  }
  return 0;
}
