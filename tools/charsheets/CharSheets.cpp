// tolvarine-charsheets: draws the sample character sheets of "char.qvt" as PNG files: simple
// figures, one 24 x 32 cell per facing and walking frame, so the game has people to show.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "data/CharacterSheets.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

using data::kCellHeight;
using data::kCellWidth;
constexpr int kGraphicIds = 128;  // more than any id the game draws
constexpr int kVariants = 4;
constexpr int kBlockWidth = 3 * kCellWidth;
constexpr int kBlockHeight = 4 * kCellHeight;
constexpr int kSheetWidth = 4 * kBlockWidth;
constexpr int kSheetHeight = 2 * kBlockHeight;

constexpr uint32_t kOutline = 0xFF202020;
constexpr uint32_t kSkin = 0xFFF0C8A0;
constexpr uint32_t kEye = 0xFF101010;
constexpr uint32_t kShoes = 0xFF503010;

enum class Facing { Up, Right, Down, Left };  // rows 0 to 3 of a block

struct Look {
  uint32_t hair;
  uint32_t clothes;
  uint32_t legs;
  bool longHair = false;
  uint32_t skirt = 0;  // 0: trousers
};

class Image {
 public:
  Image(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

  void Fill(int left, int top, int w, int h, uint32_t colour) {
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) Set(x, y, colour);
    }
  }
  // A filled rectangle with a one-pixel dark border, so figures read on any ground.
  void Box(int left, int top, int w, int h, uint32_t colour) {
    Fill(left - 1, top - 1, w + 2, h + 2, kOutline);
    Fill(left, top, w, h, colour);
  }
  void Set(int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }
  bool Save(const fs::path& path) const {
    return platform::WritePng(path, pixels_.data(), width_, height_);
  }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// One figure in the cell at (x, y). Frame 0 stands; frames 1 and 2 step with one leg and then
// the other, swinging the opposite arm.
void DrawFigure(Image& image, int x, int y, Facing facing, int frame, const Look& look) {
  const bool side = facing == Facing::Left || facing == Facing::Right;
  const int step = frame == 0 ? 0 : (frame == 1 ? 1 : -1);
  // Legs, each with a shoe at its foot; a lifted leg is shorter.
  const int legTop = y + 23;
  auto leg = [&](int legX, int lift) {
    image.Box(legX, legTop, 3, 6 - lift, look.legs);
    image.Fill(legX, legTop + 5 - lift, 3, 1, kShoes);
  };
  if (!side) {
    leg(x + 8, step > 0 ? 2 : 0);
    leg(x + 13, step < 0 ? 2 : 0);
  } else if (step == 0) {
    leg(x + 10, 0);
    leg(x + 11, 0);
  } else {
    leg(x + 7, step > 0 ? 0 : 1);
    leg(x + 14, step > 0 ? 1 : 0);
  }
  // Body and arms.
  image.Box(x + 7, y + 14, 10, 9, look.clothes);
  if (look.skirt != 0) image.Box(x + 6, y + 21, 12, 4, look.skirt);
  if (side) {
    const int swing = 2 * step * (facing == Facing::Right ? 1 : -1);
    image.Box(x + 11 + swing, y + 15, 2, 6, look.clothes);
  } else {
    image.Box(x + 5, y + 15 + (step < 0 ? 1 : 0), 2, 6 - (step < 0 ? 2 : 0), look.clothes);
    image.Box(x + 17, y + 15 + (step > 0 ? 1 : 0), 2, 6 - (step > 0 ? 2 : 0), look.clothes);
  }
  // Head: the face shows which way the figure looks.
  image.Box(x + 7, y + 3, 10, 10, kSkin);
  image.Fill(x + 7, y + 3, 10, 3, look.hair);
  if (look.longHair) {
    // Down to the shoulders, behind the face.
    if (facing != Facing::Left) image.Fill(x + 6, y + 4, 2, 11, look.hair);
    if (facing != Facing::Right) image.Fill(x + 16, y + 4, 2, 11, look.hair);
  }
  switch (facing) {
    case Facing::Up:
      image.Fill(x + 7, y + 3, 10, 10, look.hair);
      if (look.longHair) image.Fill(x + 6, y + 4, 12, 11, look.hair);
      break;
    case Facing::Down:
      image.Set(x + 9, y + 8, kEye);
      image.Set(x + 14, y + 8, kEye);
      image.Fill(x + 11, y + 11, 2, 1, 0xFFC04040);
      break;
    case Facing::Right:
      image.Fill(x + 7, y + 3, 4, 8, look.hair);
      image.Set(x + 14, y + 8, kEye);
      image.Set(x + 17, y + 9, kSkin);  // the nose
      break;
    case Facing::Left:
      image.Fill(x + 13, y + 3, 4, 8, look.hair);
      image.Set(x + 9, y + 8, kEye);
      image.Set(x + 6, y + 9, kSkin);
      break;
  }
}

void DrawBlock(Image& image, int left, int top, const Look& look) {
  for (int row = 0; row < 4; ++row) {
    for (int frame = 0; frame < 3; ++frame) {
      DrawFigure(image, left + frame * kCellWidth, top + row * kCellHeight,
                 static_cast<Facing>(row), frame, look);
    }
  }
}

constexpr std::array<uint32_t, 8> kHair = {0xFF302010, 0xFFE0C040, 0xFF803010, 0xFF404040,
                                           0xFFC05020, 0xFF6040A0, 0xFF208080, 0xFFF0F0F0};

// Eight people on one sheet; the variant colours their clothes.
Image CharsetSheet(uint32_t clothes, uint32_t legs) {
  Image image(kSheetWidth, kSheetHeight);
  for (int k = 0; k < 8; ++k) {
    DrawBlock(image, k % 4 * kBlockWidth, k / 4 * kBlockHeight,
              {kHair[static_cast<size_t>(k)], clothes, legs});
  }
  return image;
}

// The people who stand on the maps, each in a look of their own; the other portraits get one from
// the running colours.
void PersonLook(int graphicId, Look& look) {
  struct Person {
    int id;
    Look look;
  };
  static constexpr std::array<Person, 7> kPeople = {{
      {41, {0xFF201810, 0xFFB04010, 0xFF403020}},               // a sturdy one in a red vest
      {42, {0xFF402818, 0xFF4060A0, 0xFF303060}},               // an ordinary one in blue
      {43, {0xFF303030, 0xFF707070, 0xFF202020}},               // a thinker in grey
      {44, {0xFFE0C040, 0xFFF0F0F0, 0xFF806020}},               // a young gentleman in white
      {45, {0xFF301810, 0xFF203070, kSkin, true, 0xFF202848}},  // a student in a sailor suit
      {46, {0xFFD0D0D0, 0xFF605080, 0xFF403050}},               // one of the two who wait below
      {47, {0xFFB03040, 0xFFF0E0F0, kSkin, true, 0xFFA02040}},  // the other one, in a dress
  }};
  for (const Person& person : kPeople) {
    if (person.id != graphicId) continue;
    look = person.look;
    return;
  }
}

struct Output {
  std::string name;  // UTF-8
  Image image;
};

// Every sheet the game asks for, named by the game's own mapping: portrait ids get one person, the
// other sheets eight, clothed by the sheet's colour variant.
std::vector<Output> AllSheets() {
  constexpr std::array<uint32_t, 6> kClothes = {0xFF3050C0, 0xFFC03030, 0xFF30A040,
                                                0xFF9040B0, 0xFFE0A020, 0xFF808080};
  constexpr std::array<uint32_t, 3> kLegs = {0xFF303060, 0xFF604020, 0xFF505050};
  std::vector<Output> sheets;
  std::set<std::string> made;
  for (int id = 0; id < kGraphicIds; ++id) {
    for (int variant = 0; variant < kVariants; ++variant) {
      const std::string name = data::MapSheetFileName(id, variant);
      if (name.empty() || !made.insert(name).second) continue;
      const size_t n = made.size();
      const uint32_t clothes = kClothes[(n + static_cast<size_t>(variant)) % kClothes.size()];
      if (data::IsPortraitId(id)) {
        Image image(kBlockWidth, kBlockHeight);
        Look look{kHair[n % kHair.size()], clothes, 0xFF303030};
        PersonLook(id, look);
        DrawBlock(image, 0, 0, look);
        sheets.push_back({platform::Cp932ToUtf8(name), std::move(image)});
      } else {
        sheets.push_back(
            {platform::Cp932ToUtf8(name), CharsetSheet(clothes, kLegs[n % kLegs.size()])});
      }
    }
  }
  return sheets;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs(
        "usage: tolvarine-charsheets FOLDER   draw the sample character sheets into FOLDER\n",
        stderr);
    return 2;
  }
  const fs::path folder = argv[1];
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tolvarine-charsheets: %s: %s\n", folder.c_str(), error.message().c_str());
    return 1;
  }
  for (const Output& sheet : AllSheets()) {
    if (!sheet.image.Save(folder / sheet.name)) {
      std::fprintf(stderr, "tolvarine-charsheets: %s: can't be written\n",
                   (folder / sheet.name).c_str());
      return 1;
    }
  }
  return 0;
}
