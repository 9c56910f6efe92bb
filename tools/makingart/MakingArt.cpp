// tolvarine-makingart: draws the images of the member-making screen ("making.qvt") as PNG files:
// the three field labels and the look label, the list of statistics and its cursor. Text is
// white on a clear background, for the window frames behind it to show through.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Font.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kInk = 0x00FFFFFF;
constexpr uint32_t kHint = 0x00B8C8F0;
constexpr uint32_t kPointer = 0xFFF8E060;
constexpr uint32_t kOutline = 0xFF000018;
constexpr int kLargeText = 18;
constexpr int kSmallText = 14;

class Image {
 public:
  Image(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

  void Set(int x, int y, uint32_t argb) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      pixels_[static_cast<size_t>(y) * width_ + x] = argb;
  }
  bool Save(const fs::path& path) const {
    return platform::WritePng(path, pixels_.data(), width_, height_);
  }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// One line of UTF-8 text with its cell's top-left corner at (x, y), the coverage as alpha.
void Write(Image& image, platform::Font* font, int x, int y, const std::string& utf8,
           uint32_t rgb) {
  if (!font) return;
  const std::string text = platform::Utf8ToCp932(utf8);
  platform::GlyphImage glyph;
  for (size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<uint16_t>(static_cast<unsigned char>(text[i]));
    if (platform::IsSjisLeadByte(static_cast<unsigned char>(code)) && i + 1 < text.size()) {
      code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(text[++i]));
    }
    if (!font->RenderGlyph(code, glyph)) continue;
    const int left = x + glyph.originX;
    const int top = y + font->ascent() + glyph.originY - glyph.blackBoxY;
    for (int row = 0; row < glyph.blackBoxY; ++row) {
      for (int column = 0; column < glyph.blackBoxX; ++column) {
        const uint32_t level = glyph.levels[static_cast<size_t>(row) * glyph.pitch + column];
        if (level == 0) continue;
        const uint32_t alpha = level >= 64 ? 255 : level * 4;
        image.Set(left + column, top + row, alpha << 24 | rgb);
      }
    }
    x += glyph.cellIncX;
  }
}

// A label: the prompt, and a hint of the keys below it.
Image Label(platform::Font* large, platform::Font* small, int width, int height,
            const std::string& prompt, const std::string& hint) {
  Image image(width, height);
  Write(image, large, 4, 2, prompt, kInk);
  Write(image, small, 6, 24, hint, kHint);
  return image;
}

// The statistics at the rows the cursor steps through: 32 pixels apart from y = 38.
Image StatList(platform::Font* large, platform::Font* small) {
  static const char* const kStats[] = {"体力", "気力", "攻撃力", "魔力", "素早さ", "守備力"};
  Image image(208, 236);
  Write(image, large, 4, 4, "伸ばしたい能力は？", kInk);
  int y = 37;
  for (const char* stat : kStats) {
    Write(image, large, 32, y, stat, kInk);
    y += 32;
  }
  Write(image, small, 112, 212, "↑↓で選ぶ", kHint);
  return image;
}

// A small arrow pointing right, with a dark edge.
Image Cursor() {
  Image image(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float along = static_cast<float>(x) + 0.5f;  // 0 at the base, 16 at the tip
      const float across = static_cast<float>(y) + 0.5f - 8.0f;
      const float half = (16.0f - along) / 2.0f;
      if (along < 2.0f || along > 14.0f || across > half || -across > half) continue;
      const bool edge = along < 3.5f || across > half - 1.5f || -across > half - 1.5f;
      image.Set(x, y, edge ? kOutline : kPointer);
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tolvarine-makingart FOLDER   draw the member-making images into FOLDER\n",
               stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tolvarine-makingart: %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  // Without the Mincho face the images come out blank rather than not at all.
  const std::unique_ptr<platform::Font> large = platform::Font::Open(kLargeText);
  const std::unique_ptr<platform::Font> small = platform::Font::Open(kSmallText);
  const std::string keys = "Enterで決定　BackSpaceで一字消す";
  const std::vector<std::pair<const char*, Image>> images = {
      {"chrname01.png", Label(large.get(), small.get(), 320, 44, "苗字を入力してください", keys)},
      {"chrname02.png", Label(large.get(), small.get(), 320, 44, "名前を入力してください", keys)},
      {"chrname03.png",
       Label(large.get(), small.get(), 320, 44, "好きなものを入力してください", keys)},
      {"chrname04.png", Label(large.get(), small.get(), 384, 168, "姿と色を選んでください",
                              "←→で姿　↑↓で色を変え、Zキーで決定")},
      {"chrsel01.png", StatList(large.get(), small.get())},
      {"cursor.png", Cursor()},
  };
  for (const auto& [name, image] : images) {
    if (!image.Save(folder / name)) {
      std::fprintf(stderr, "tolvarine-makingart: %s: can't be written\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
