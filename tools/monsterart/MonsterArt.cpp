// tolvarine-monsterart: draws the sample monster pictures of "monster.qvt" as PNG files, one per
// row of a monster book (its image name + ".png"), and the numbered pictures of the big star
// monsters for a range of record numbers. Each monster is a simple creature whose colour, size
// and features follow from its number, so neighbouring monsters look different.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "data/MonsterRecord.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"
#include "scenes/actors/Enemy.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kInk = 0xFF181018;
constexpr uint32_t kEyeWhite = 0xFFFFFFFF;
constexpr uint32_t kGold = 0xFFF8D030;

enum class Kind { SmallFry, Star, BigStar, Boss };

struct Look {
  Kind kind;
  int number;
  int width;
  int height;
  uint32_t body;
};

uint32_t Hue(int degrees, float saturation, float value) {
  const float h = static_cast<float>(degrees % 360) / 60.0f;
  const float c = value * saturation;
  const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  if (h < 1) {
    r = c;
    g = x;
  } else if (h < 2) {
    r = x;
    g = c;
  } else if (h < 3) {
    g = c;
    b = x;
  } else if (h < 4) {
    g = x;
    b = c;
  } else if (h < 5) {
    r = x;
    b = c;
  } else {
    r = c;
    b = x;
  }
  const float m = value - c;
  auto byte = [m](float v) {
    return static_cast<uint32_t>(std::clamp((v + m) * 255.0f, 0.0f, 255.0f));
  };
  return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// Record numbers in the game's bands: small fry first, then the star monsters, then the bosses.
Look LookOf(int number, Kind kind) {
  Look look{kind, number, 0, 0, Hue(number * 47, 0.6f, 0.95f)};
  switch (kind) {
    case Kind::SmallFry:
      // Every ninth one is wider than the 160 pixels a battle fits small fry into.
      look.width = number % 9 == 0 ? 208 : 64 + 16 * (number % 6);
      look.height = 56 + 12 * ((number / 6) % 5);
      break;
    case Kind::Star:
      look.width = look.height = 96;
      look.body = 0xFFF8E860;
      break;
    case Kind::BigStar:
      look.width = look.height = 128;
      look.body = 0xFFF8A830;
      break;
    case Kind::Boss:
      look.width = 176 + 16 * (number % 5);
      look.height = 160 + 8 * (number % 4);
      look.body = Hue(number * 29, 0.7f, 0.7f);
      break;
  }
  return look;
}

float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;  // below 1 inside
}

// Below 1 inside a five-pointed star of outer radius r about (cx, cy).
float StarShape(float x, float y, float cx, float cy, float r) {
  const float dx = x - cx, dy = y - cy;
  const float d = std::sqrt(dx * dx + dy * dy);
  constexpr float kPoint = 1.2566371f;  // a fifth of a turn
  const float turn = std::fmod(std::atan2(dy, dx) + 1.5707963f + 12.566371f, kPoint) / kPoint;
  const float edge = r * (0.45f + 0.55f * std::fabs(turn - 0.5f) * 2.0f);
  return d / edge;
}

// The body's inside test and its outline width in the same units.
uint32_t Shade(const Look& look, float x, float y) {
  const float w = static_cast<float>(look.width), h = static_cast<float>(look.height);
  const bool star = look.kind == Kind::Star || look.kind == Kind::BigStar;
  const float cx = w / 2.0f, cy = star ? h / 2.0f : h * 0.58f;
  const float rx = star ? w / 2.0f - 1.0f : w * 0.45f, ry = star ? rx : h * 0.40f;
  const float eyeR = std::min(rx, ry) * 0.17f;
  // Eyes and mouth over the body.
  for (int side = -1; side <= 1; side += 2) {
    const float ex = cx + static_cast<float>(side) * rx * 0.33f, ey = cy - ry * 0.2f;
    const float e = Ellipse(x, y, ex, ey, eyeR, eyeR);
    if (e < 0.3f) return kInk;
    if (e < 1.0f) return kEyeWhite;
  }
  if (std::fabs(y - (cy + ry * 0.35f)) < 1.5f && std::fabs(x - cx) < rx * 0.3f) return kInk;
  const float inside = star ? StarShape(x, y, cx, cy, rx) : Ellipse(x, y, cx, cy, rx, ry);
  const float outline = star ? 0.93f : 0.88f;
  if (inside < outline) return look.body;
  if (inside < 1.0f) return kInk;
  // Features above the body: horns, ears or a boss's crown.
  const int feature = look.kind == Kind::Boss ? 3 : (star ? -1 : look.number % 4);
  const float top = cy - ry;
  if (feature == 1 && y < top + ry * 0.3f) {  // two horns
    for (int side = -1; side <= 1; side += 2) {
      const float hx = cx + static_cast<float>(side) * rx * 0.5f;
      const float rise = (top + ry * 0.3f - y) / (ry * 0.5f);
      if (rise >= 0 && rise <= 1 && std::fabs(x - hx) < rx * 0.12f * (1 - rise)) return kInk;
    }
  }
  if (feature == 2) {  // two round ears
    for (int side = -1; side <= 1; side += 2) {
      const float e = Ellipse(x, y, cx + static_cast<float>(side) * rx * 0.6f, top + ry * 0.1f,
                              rx * 0.2f, ry * 0.25f);
      if (e < 0.7f) return look.body;
      if (e < 1.0f) return kInk;
    }
  }
  if (feature == 3 && y < top + 2 && y > top - ry * 0.35f) {  // a crown of three points
    const float band = (top + 2 - y) / (ry * 0.35f);
    const float phase = std::fmod(std::fabs(x - cx) / (rx * 0.25f), 1.0f);
    if (std::fabs(x - cx) < rx * 0.75f && std::fabs(phase - 0.5f) * 2 > band) return kGold;
  }
  return kClear;
}

bool Draw(const Look& look, const fs::path& path) {
  std::vector<uint32_t> pixels(static_cast<size_t>(look.width) * look.height);
  for (int y = 0; y < look.height; ++y) {
    for (int x = 0; x < look.width; ++x) {
      pixels[static_cast<size_t>(y) * look.width + x] = Shade(look, x + 0.5f, y + 0.5f);
    }
  }
  return platform::WritePng(path, pixels.data(), look.width, look.height);
}

struct Row {
  int number = 0;
  std::string image;  // UTF-8
};

// Number and image name of each line, up to the first line holding "//".
std::vector<Row> ReadBook(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Row> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("//") != std::string::npos) break;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    if (fields.size() < 3) continue;
    rows.push_back({std::atoi(fields[0].c_str()), fields[2]});
  }
  return rows;
}

// The band a record number falls in, from the game's id ranges.
Kind KindOf(int number, int firstStar, int lastStar) {
  if (number >= firstStar && number <= lastStar) return Kind::Star;
  if (number > lastStar) return Kind::Boss;
  return Kind::SmallFry;
}

}  // namespace

int main(int argc, char** argv) {
  int firstStar = 0, lastStar = -1;
  if (argc != 4 || std::sscanf(argv[3], "%d-%d", &firstStar, &lastStar) != 2) {
    std::fputs(
        "usage: tolvarine-monsterart BOOK FOLDER FIRST-LAST\n"
        "  draws FOLDER/<image>.png for every row of the monster book BOOK (UTF-8), and the\n"
        "  numbered big-star pictures of the star monsters numbered FIRST to LAST\n",
        stderr);
    return 2;
  }
  const std::vector<Row> rows = ReadBook(argv[1]);
  if (rows.empty()) {
    std::fprintf(stderr, "tolvarine-monsterart: %s: no monster rows\n", argv[1]);
    return 1;
  }
  const fs::path folder = argv[2];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tolvarine-monsterart: %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  auto write = [&](const Look& look, const std::string& utf8Name) {
    const fs::path path = folder / utf8Name;
    if (Draw(look, path)) return true;
    std::fprintf(stderr, "tolvarine-monsterart: %s: can't be written\n", path.c_str());
    return false;
  };
  for (const Row& row : rows) {
    const Kind kind = KindOf(row.number, firstStar, lastStar);
    if (!write(LookOf(row.number, kind), row.image + ".png")) return 1;
    if (kind != Kind::Star) continue;
    data::MonsterRecord record;
    record.number = row.number;
    record.image = platform::Utf8ToCp932(row.image);
    const std::string numbered = platform::Cp932ToUtf8(scenes::NumberedImageName(record));
    if (!write(LookOf(row.number, Kind::BigStar), numbered)) return 1;
  }
  return 0;
}
