// tolvarine-windowart: draws the window pieces of the sample packs as PNG files: the nine frame
// pieces, the list pointer and small digits of "wnd.qvt", the arrows of "cursor.qvt" and the big
// digits of "number.qvt", and the shooting star and the monsters' entrance overlays of
// "effects.qvt", one folder per pack.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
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
  auto away = [](int band, float at) {
    return band == 0 ? kPiece - at : (band == 2 ? at : 0.0f);
  };
  image.Each([&](float x, float y) {
    return FrameColour(std::hypot(away(column, x), away(row, y)));
  });
  return image;
}

// A triangle pointing in direction 0 up, 1 right, 2 down, 3 left, with a dark edge.
Image Arrow(int direction, uint32_t colour) {
  Image image(kPiece, kPiece);
  image.Each([&](float x, float y) {
    float along = 0, across = 0;  // along: 0 at the tip, 16 at the base
    switch (direction) {
      case 0: along = y; across = x - 8; break;
      case 1: along = kPiece - x; across = y - 8; break;
      case 2: along = kPiece - y; across = x - 8; break;
      default: along = x; across = y - 8; break;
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
  strokes([&](int x, int y, int sw, int sh) { image.Fill(x - 1, y - 1, sw + 2, sh + 2, kOutline); });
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

struct Output {
  std::string folder;
  std::string name;
  Image image;
};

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
    out.push_back({"wnd", "num" + std::to_string(digit) + ".png",
                   SegmentDigit(segments, false, 8, 12, 1)});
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
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs(
        "usage: tolvarine-windowart FOLDER   draw the window pieces into FOLDER/wnd, FOLDER/cursor\n"
        "                                    and FOLDER/number\n",
        stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  for (const Output& output : AllImages()) {
    const fs::path dir = folder / output.folder;
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
      std::fprintf(stderr, "tolvarine-windowart: %s: %s\n", dir.c_str(), error.message().c_str());
      return 1;
    }
    if (!output.image.Save(dir / output.name)) {
      std::fprintf(stderr, "tolvarine-windowart: %s: can't be written\n",
                   (dir / output.name).c_str());
      return 1;
    }
  }
  return 0;
}
