// tolvarine-windowart: draws the window pieces of the sample packs as PNG files: the nine frame
// pieces, the pointer and small digits of "wnd.qvt" (the title and member-making packs take the
// same pointer, as the game keeps one texture per image name), the arrows of "cursor.qvt" and the
// big digits of "number.qvt", the shooting star and the monsters' entrance overlays of
// "effects.qvt", the weapons and bullet that "char.qvt" holds beside the character sheets, and
// the battle backdrops of "bg.qvt"; one folder per pack.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/ImageDecode.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kClear = 0x00000000;
constexpr uint32_t kBackground = 0xE0182860;
constexpr uint32_t kLine = 0xFFF0F0F8;
constexpr uint32_t kOutline = 0xFF000018;
constexpr uint32_t kPointer = 0xFFF8E060;
constexpr uint32_t kDigit = 0xFFFFFFFF;
constexpr int kPiece = 16;

class Image {
 public:
  Image(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, kClear) {}

  void Set(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
  void Fill(int left, int top, int w, int h, uint32_t colour) {
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) Set(x, y, colour);
    }
  }
  void Each(const std::function<uint32_t(float, float)>& colourAt) {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) Set(x, y, colourAt(x + 0.5f, y + 0.5f));
    }
  }
  bool Save(const fs::path& path) const {
    return platform::WritePng(path, pixels_.data(), width_, height_);
  }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// Frame piece by its distance from the inner rectangle: background, then a light line with a dark
// edge, then clear. Corners measure from the inner corner, so they come out round.
uint32_t FrameColour(float distance) {
  if (distance <= 5.0f) return kBackground;
  if (distance <= 7.5f) return kLine;
  if (distance <= 9.0f) return kOutline;
  return kClear;
}

// column and row: 0 before the inner rectangle, 1 over it, 2 after it.
Image FramePiece(int column, int row) {
  Image image(kPiece, kPiece);
  auto away = [](int band, float at) { return band == 0 ? kPiece - at : (band == 2 ? at : 0.0f); };
  image.Each(
      [&](float x, float y) { return FrameColour(std::hypot(away(column, x), away(row, y))); });
  return image;
}

// A triangle pointing in direction 0 up, 1 right, 2 down, 3 left, with a dark edge.
Image Arrow(int direction, uint32_t colour) {
  Image image(kPiece, kPiece);
  image.Each([&](float x, float y) {
    float along = 0, across = 0;  // along: 0 at the tip, 16 at the base
    switch (direction) {
      case 0:
        along = y;
        across = x - 8;
        break;
      case 1:
        along = kPiece - x;
        across = y - 8;
        break;
      case 2:
        along = kPiece - y;
        across = x - 8;
        break;
      default:
        along = x;
        across = y - 8;
        break;
    }
    const float half = along / 2.0f;
    if (along < 2.0f || along > 14.0f || std::abs(across) > half) return kClear;
    if (along > 12.5f || std::abs(across) > half - 1.5f) return kOutline;
    return colour;
  });
  return image;
}

// Seven segments a to g (top, top right, bottom right, bottom, bottom left, top left, middle).
constexpr std::array<uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                               0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A digit of w x h with strokes t wide, outlined; segments as kSegments, plus a dot when asked.
Image SegmentDigit(uint8_t segments, bool dot, int w, int h, int t) {
  Image image(w, h);
  const int mid = (h - t) / 2;
  const int left = 1, right = w - 1 - t, top = 1, bottom = h - 1 - t;
  auto strokes = [&](auto&& fill) {
    if (segments & 0x01) fill(left, top, right - left + t, t);
    if (segments & 0x02) fill(right, top, t, mid - top + t);
    if (segments & 0x04) fill(right, mid, t, bottom - mid + t);
    if (segments & 0x08) fill(left, bottom, right - left + t, t);
    if (segments & 0x10) fill(left, mid, t, bottom - mid + t);
    if (segments & 0x20) fill(left, top, t, mid - top + t);
    if (segments & 0x40) fill(left, mid, right - left + t, t);
    if (dot) fill(w / 2 - t / 2, bottom, t, t);
  };
  strokes(
      [&](int x, int y, int sw, int sh) { image.Fill(x - 1, y - 1, sw + 2, sh + 2, kOutline); });
  strokes([&](int x, int y, int sw, int sh) { image.Fill(x, y, sw, sh, kDigit); });
  return image;
}

// A white five-pointed star of size x size, soft at its edge; effects tint it by their colour.
Image Star(int size) {
  Image image(size, size);
  const float centre = size / 2.0f, outer = size / 2.0f - 0.5f, inner = outer * 0.42f;
  constexpr float kPoint = 1.2566371f;  // a fifth of a turn
  image.Each([&](float x, float y) -> uint32_t {
    const float dx = x - centre, dy = y - centre;
    const float r = std::sqrt(dx * dx + dy * dy);
    const float turn = std::fmod(std::atan2(dy, dx) + 1.5707963f + 12.566371f, kPoint) / kPoint;
    const float edge = inner + (outer - inner) * std::fabs(turn - 0.5f) * 2.0f;
    return r <= edge ? 0xFFFFFFFF : kClear;
  });
  return image;
}

uint32_t Argb(float alpha, uint32_t rgb) {
  const auto a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  return a << 24 | (rgb & 0xFFFFFF);
}

// Streaks that brighten towards the right: stretched over a monster sliding in from the left.
Image LeftStreaks() {
  Image image(64, 64);
  image.Each([](float x, float y) {
    const bool streak = static_cast<int>(y) % 8 < 5;
    return streak ? Argb(x / 64.0f, 0xE0F0FF) : kClear;
  });
  return image;
}

// A column of light, brightest in its middle.
Image LightColumn() {
  Image image(48, 128);
  image.Each([](float x, float y) {
    return Argb((1.0f - std::fabs(x - 24.0f) / 24.0f) * (y / 128.0f), 0xFFF8C0);
  });
  return image;
}

// Three clouds of dust on the ground line.
Image DustCloud() {
  Image image(128, 32);
  image.Each([](float x, float y) {
    for (const float cx : {32.0f, 64.0f, 96.0f}) {
      const float dx = (x - cx) / 30.0f, dy = (y - 20.0f) / 12.0f;
      if (dx * dx + dy * dy < 1.0f) return Argb(0.85f, 0xA08060);
    }
    return kClear;
  });
  return image;
}

// The weapons are drawn at two thirds of their size in battle, which enlarges them 1.5 times as it
// does the figures; a weapon of 30 x 32 covers the figure's 24 x 32 cell with 3 pixels to spare on
// either side. The figure looks left and holds the weapon at about (15, 21).
constexpr int kWeaponWidth = 30;
constexpr int kWeaponHeight = 32;
constexpr uint32_t kSteel = 0xFFD8E0F0;
constexpr uint32_t kBrass = 0xFFD0A830;
constexpr uint32_t kGrip = 0xFF603818;
constexpr uint32_t kGunMetal = 0xFF484850;

float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float along = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(x - (ax + along * dx), y - (ay + along * dy));
}

// Blade up and forward from the hand, a cross guard and a short grip, each outlined.
Image Sword() {
  struct Stroke {
    float ax, ay, bx, by, half;
    uint32_t colour;
  };
  constexpr std::array<Stroke, 3> kStrokes = {{
      {14.0f, 19.0f, 5.0f, 4.0f, 1.2f, kSteel},
      {11.4f, 20.5f, 16.6f, 17.5f, 0.9f, kBrass},
      {14.5f, 20.0f, 16.5f, 23.5f, 0.9f, kGrip},
  }};
  Image image(kWeaponWidth, kWeaponHeight);
  image.Each([&](float x, float y) {
    bool edge = false;
    for (const Stroke& s : kStrokes) {
      const float d = SegmentDistance(x, y, s.ax, s.ay, s.bx, s.by);
      if (d <= s.half) return s.colour;
      edge = edge || d <= s.half + 1.0f;
    }
    return edge ? kOutline : kClear;
  });
  return image;
}

// A flame 96 pixels wide (the effect scales it to the monster's width): red at its foot,
// yellow at its tip.
Image Flame() {
  Image image(96, 96);
  image.Each([](float x, float y) {
    const float up = 1.0f - y / 96.0f;  // 0 at the foot
    const float halfWidth =
        44.0f * std::sqrt(std::max(0.0f, 1.0f - up)) * (0.8f + 0.2f * std::sin(up * 18.0f));
    if (std::fabs(x - 48.0f) > halfWidth) return kClear;
    return up < 0.5f ? 0xFFF03010u : 0xFFF8C020u;
  });
  return image;
}

// A zig-zag bolt from the top down, 96 pixels wide.
Image Bolt(uint32_t rgb) {
  Image image(96, 96);
  image.Each([rgb](float x, float y) {
    const float phase = std::fmod(y, 32.0f) / 32.0f;
    const float centre = 32.0f + 32.0f * std::fabs(phase * 2.0f - 1.0f);
    const float d = std::fabs(x - centre);
    if (d < 3.0f) return 0xFFFFFFFFu;
    if (d < 7.0f) return Argb(1.0f, rgb);
    return kClear;
  });
  return image;
}

// The marks a hit leaves on its target for a moment, 64 pixels across and centred on it.
constexpr int kMarkSide = 64;

// A curved slash from the top right down to the bottom left, thick in its middle.
Image SwordTrail() {
  Image image(kMarkSide, kMarkSide);
  image.Each([](float x, float y) {
    const float dx = x - 8.0f, dy = y - 8.0f;
    const float r = std::hypot(dx, dy);
    const float angle = std::atan2(dy, dx);  // 0 to a quarter turn over the arc
    if (angle < 0.0f || angle > 1.5707964f) return kClear;
    const float half = 1.0f + 5.0f * std::sin(angle * 2.0f);
    const float d = std::fabs(r - 46.0f);
    if (d <= half * 0.5f) return 0xFFFFFFFFu;
    if (d <= half) return Argb(0.8f, 0xA0D8FF);
    return kClear;
  });
  return image;
}

// A dark hole ringed by a yellow flash, with eight cracks running out of it.
Image BulletMark() {
  Image image(kMarkSide / 2, kMarkSide / 2);
  image.Each([](float x, float y) {
    const float dx = x - 16.0f, dy = y - 16.0f;
    const float r = std::hypot(dx, dy);
    if (r < 3.5f) return 0xFF181010u;
    if (r < 7.0f) return 0xFFF8D040u;
    const float turn = std::fmod(std::atan2(dy, dx) + 6.2831853f, 0.7853982f);
    if (r < 15.0f && std::fabs(turn - 0.3926991f) * r < 1.0f) return Argb(0.9f, 0xF0E0A0);
    return kClear;
  });
  return image;
}

// The spell sparks are white, so the beam's colour tints them: a four-pointed flash, a ring and a
// burst of six rays.
Image SparkFlash() {
  Image image(32, 32);
  image.Each([](float x, float y) {
    const float dx = std::fabs(x - 16.0f), dy = std::fabs(y - 16.0f);
    return dx * dy < 6.0f && dx + dy < 16.0f ? 0xFFFFFFFFu : kClear;
  });
  return image;
}

Image SparkRing() {
  Image image(32, 32);
  image.Each([](float x, float y) {
    const float d = std::fabs(std::hypot(x - 16.0f, y - 16.0f) - 11.0f);
    return d < 1.5f ? 0xFFFFFFFFu : d < 3.0f ? Argb(0.5f, 0xFFFFFF) : kClear;
  });
  return image;
}

Image SparkBurst() {
  Image image(32, 32);
  image.Each([](float x, float y) {
    const float dx = x - 16.0f, dy = y - 16.0f;
    const float r = std::hypot(dx, dy);
    const float turn = std::fmod(std::atan2(dy, dx) + 6.2831853f, 1.0471976f);
    const bool ray = std::fabs(turn - 0.5235988f) * r < 1.2f;
    return r < 15.0f && (ray || r < 4.0f) ? 0xFFFFFFFFu : kClear;
  });
  return image;
}

// A pistol pointing left, its grip in the hand.
Image Gun() {
  Image image(kWeaponWidth, kWeaponHeight);
  struct Part {
    int left, top, w, h;
    uint32_t colour;
  };
  constexpr std::array<Part, 3> kParts = {{
      {4, 18, 10, 2, kGunMetal},
      {12, 17, 5, 4, kGunMetal},
      {14, 21, 2, 4, kGrip},
  }};
  for (const Part& p : kParts) image.Fill(p.left - 1, p.top - 1, p.w + 2, p.h + 2, kOutline);
  for (const Part& p : kParts) image.Fill(p.left, p.top, p.w, p.h, p.colour);
  image.Fill(4, 18, 1, 1, 0xFF9090A0);  // the muzzle catches the light
  return image;
}

// Nose up: the bullet is turned to its direction of flight.
Image Bullet() {
  Image image(4, 8);
  image.Fill(0, 2, 4, 6, kBrass);
  image.Fill(1, 0, 2, 2, 0xFFF0E0A0);
  image.Fill(1, 1, 2, 1, kBrass);
  return image;
}

// The battle backdrops fill the screen: a sky fading from top to horizon over a floor whose
// lines crowd towards the horizon at the monsters' ground line.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr float kHorizon = 300.0f;

uint32_t Mix(uint32_t a, uint32_t b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  uint32_t out = 0xFF000000;
  for (int shift = 0; shift <= 16; shift += 8) {
    const float ca = static_cast<float>((a >> shift) & 0xFF);
    const float cb = static_cast<float>((b >> shift) & 0xFF);
    out |= static_cast<uint32_t>(ca + (cb - ca) * t) << shift;
  }
  return out;
}

Image Backdrop(uint32_t sky, uint32_t horizon, uint32_t floor) {
  Image image(kScreenWidth, kScreenHeight);
  image.Each([=](float x, float y) {
    if (y < kHorizon) return Mix(sky, horizon, y / kHorizon);
    const float depth = (y - kHorizon) / (kScreenHeight - kHorizon);  // 0 far, 1 near
    const bool line = std::fmod(std::sqrt(depth) * 8.0f, 1.0f) < 0.08f ||
                      std::fmod((x - 320.0f) / (0.2f + depth) + 4000.0f, 160.0f) < 3.0f;
    const uint32_t ground = Mix(horizon, floor, 0.4f + 0.6f * depth);
    return line ? Mix(ground, 0xFF000000, 0.35f) : ground;
  });
  return image;
}

// The star battle's sky: points of light scattered over deep blue.
Image StarBackdrop() {
  Image image = Backdrop(0xFF080828, 0xFF283070, 0xFF101030);
  for (uint32_t n = 1; n <= 180; ++n) {
    const uint32_t h = n * 2654435761u;
    const int x = static_cast<int>(h % kScreenWidth);
    const int y = static_cast<int>((h >> 12) % static_cast<uint32_t>(kHorizon));
    image.Fill(x, y, 2, 2, 0xFFFFFFE0);
  }
  return image;
}

// Sky, horizon and floor of the nine dungeons.
constexpr std::array<std::array<uint32_t, 3>, 9> kDungeonColours = {{
    {0xFF203018, 0xFF507040, 0xFF283018},  // moss
    {0xFF403020, 0xFFB09060, 0xFF605030},  // sand
    {0xFF282018, 0xFF806030, 0xFF403020},  // mine
    {0xFF183048, 0xFF90C0E0, 0xFF506878},  // ice
    {0xFF081838, 0xFF2060A0, 0xFF102840},  // water
    {0xFF300808, 0xFFC04010, 0xFF501808},  // lava
    {0xFF282830, 0xFF9090A0, 0xFF404048},  // clockwork
    {0xFF181018, 0xFF604860, 0xFF281828},  // the great maze
    {0xFF080808, 0xFF404048, 0xFF181818},  // the endless corridor
}};

struct Output {
  std::string folder;
  std::string name;  // the sprite's name, as the game asks for it
  Image image;
};

// The game keeps one texture per image file name for every pack, and the credits' pictures and
// the shooting star of "effects.qvt" are named like backdrops: the backdrops' files take a name
// of their own, and a sprite list in their folder gives each sprite its file.
constexpr std::string_view kBackdropFolder = "bg";
constexpr std::string_view kBackdropFilePrefix = "bg-";
constexpr std::string_view kSpriteList = "sprites.txt";

std::string FileName(const Output& output) {
  if (output.folder != kBackdropFolder) return output.name;
  return std::string(kBackdropFilePrefix) + output.name;
}

std::vector<Output> AllImages() {
  std::vector<Output> out;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Keypad numbering: 7 8 9 on the top row, 1 2 3 on the bottom one.
      const int key = (2 - row) * 3 + column + 1;
      out.push_back({"wnd", "w_frame" + std::to_string(key) + ".png", FramePiece(column, row)});
    }
  }
  out.push_back({"wnd", "cursor.png", Arrow(1, kPointer)});
  for (int digit = 0; digit < 10; ++digit) {
    const uint8_t segments = kSegments[static_cast<size_t>(digit)];
    out.push_back(
        {"wnd", "num" + std::to_string(digit) + ".png", SegmentDigit(segments, false, 8, 12, 1)});
    char name[32];
    std::snprintf(name, sizeof name, "number%04d.png", digit);
    out.push_back({"number", name, SegmentDigit(segments, false, 16, 24, 3)});
    out.push_back({"number2", name, SegmentDigit(segments, false, 16, 24, 3)});
  }
  // A question mark: the top, the upper right, half the middle and a dot.
  out.push_back({"wnd", "numq.png", SegmentDigit(0x01 | 0x02 | 0x40, true, 8, 12, 1)});
  const std::array<const char*, 4> arrows = {"cursorup.png", "cursorright.png", "cursordown.png",
                                             "cursorleft.png"};
  for (int direction = 0; direction < 4; ++direction) {
    out.push_back({"cursor", arrows[static_cast<size_t>(direction)], Arrow(direction, kLine)});
  }
  out.push_back({"effects", "star.png", Star(32)});
  // The overlays of the monsters' entrances.
  out.push_back({"effects", "左から登場.png", LeftStreaks()});
  out.push_back({"effects", "上から登場.png", LightColumn()});
  out.push_back({"effects", "地面から登場.png", DustCloud()});
  out.push_back({"effects", "炎と共に登場.png", Flame()});
  out.push_back({"effects", "雷と共に登場.png", Bolt(0xF8E820)});
  out.push_back({"effects", "青い稲妻.png", Bolt(0x3070FF)});
  // What the members' attacks leave on their targets.
  out.push_back({"effects", "剣の軌跡.png", SwordTrail()});
  out.push_back({"effects", "弾丸の跡.png", BulletMark()});
  out.push_back({"effects", "魔法1.png", SparkFlash()});
  out.push_back({"effects", "魔法２.png", SparkRing()});
  out.push_back({"effects", "魔法3.png", SparkBurst()});
  out.push_back({"char", "剣のグラフィック.png", Sword()});
  out.push_back({"char", "銃のグラフィック.png", Gun()});
  out.push_back({"char", "弾丸.png", Bullet()});
  for (size_t d = 0; d < kDungeonColours.size(); ++d) {
    const auto& c = kDungeonColours[d];
    out.push_back({"bg", std::to_string(d + 1) + ".png", Backdrop(c[0], c[1], c[2])});
  }
  out.push_back({"bg", "boss.png", Backdrop(0xFF200008, 0xFF802020, 0xFF300810)});
  out.push_back({"bg", "star.png", StarBackdrop()});
  out.push_back({"bg", "rusanchiman.png", Backdrop(0xFF180828, 0xFF8030A0, 0xFF281038)});
  return out;
}

bool WriteSpriteList(const fs::path& path, const std::vector<const Output*>& outputs) {
  std::ofstream list(path);
  for (const Output* output : outputs) list << output->name << ", " << FileName(*output) << '\n';
  return static_cast<bool>(list.flush());
}

bool Fail(const std::string& what) {
  std::fprintf(stderr, "tolvarine-windowart: %s\n", what.c_str());
  return false;
}

// Writes the outputs of one pack into dir, with their sprite list when their files are renamed.
bool WritePack(const fs::path& dir, const std::vector<const Output*>& outputs) {
  std::error_code error;
  fs::create_directories(dir, error);
  if (error) return Fail(dir.string() + ": " + error.message());
  bool renamed = false;
  for (const Output* output : outputs) {
    const fs::path path = dir / FileName(*output);
    if (!output->image.Save(path)) return Fail(path.string() + ": can't be written");
    renamed = renamed || FileName(*output) != output->name;
  }
  if (renamed && !WriteSpriteList(dir / kSpriteList, outputs)) {
    return Fail((dir / kSpriteList).string() + ": can't be written");
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fputs(
        "usage: tolvarine-windowart FOLDER        draw the images of every pack into FOLDER/wnd,\n"
        "                                         FOLDER/cursor, FOLDER/number, FOLDER/number2,\n"
        "                                         FOLDER/effects, FOLDER/char and FOLDER/bg\n"
        "       tolvarine-windowart FOLDER PACK   draw only the images of PACK (one of those\n"
        "                                         folder names) straight into FOLDER\n"
        "       tolvarine-windowart FOLDER PACK IMAGE\n"
        "                                         draw only that image of PACK into FOLDER, for\n"
        "                                         another pack that shows the same picture\n"
        "A pack whose files are named apart from its sprites (bg) also gets its sprite list,\n"
        "sprites.txt, for tolvarine-archive qvt-create.\n",
        stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  const std::string onlyPack = argc >= 3 ? argv[2] : "";
  const std::string onlyImage = argc == 4 ? argv[3] : "";
  const std::vector<Output> all = AllImages();
  std::map<std::string, std::vector<const Output*>> packs;
  for (const Output& output : all) {
    if (!onlyPack.empty() && output.folder != onlyPack) continue;
    if (!onlyImage.empty() && output.name != onlyImage) continue;
    packs[output.folder].push_back(&output);
  }
  if (packs.empty()) {
    Fail(onlyImage.empty() ? "no pack is named " + onlyPack
                           : "no image " + onlyImage + " in a pack named " + onlyPack);
    return 1;
  }
  for (const auto& [pack, outputs] : packs) {
    if (!WritePack(onlyPack.empty() ? folder / pack : folder, outputs)) return 1;
  }
  return 0;
}
