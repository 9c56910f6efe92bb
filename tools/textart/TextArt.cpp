// tolvarine-textart: draws images made of lines of text with the game's Mincho face, for the
// sample packs whose pictures are words (credits, titles, captions).
//
//   tolvarine-textart DESCRIPTION OUTPUT-FOLDER
//
// Each non-empty line of the UTF-8 description not starting with '#' is
//   NAME.png WIDTH HEIGHT CELL-HEIGHT TEXT-ARGB BACKGROUND-ARGB TEXT
// where TEXT holds the lines of the picture separated by '|', each centred, or all starting 4
// pixels from the left when TEXT begins with '<'; NAME may hold a folder ("credit/1.png"), which
// is made under the output folder. CELL-HEIGHT may be written CELL:PITCH to set the lines PITCH
// pixels apart instead of one cell, for pictures of rows that something steps through. A picture
// whose words don't fit it is refused.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Font.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxSide = 2048;
constexpr int kLeftMargin = 4;

struct Picture {
  std::string name;
  int width = 0;
  int height = 0;
  int cell = 0;
  int pitch = 0;  // 0: the font's line height
  bool left = false;
  uint32_t ink = 0;
  uint32_t background = 0;
  std::vector<std::string> lines;  // CP932
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (true) {
    const auto bar = text.find('|', start);
    lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return lines;
}

bool ParseLine(const std::string& line, Picture& out) {
  std::istringstream in(line);
  std::string cell;
  std::string ink;
  std::string background;
  if (!(in >> out.name >> out.width >> out.height >> cell >> ink >> background)) return false;
  std::string text;
  std::getline(in >> std::ws, text);
  const auto colon = cell.find(':');
  out.cell = std::atoi(cell.c_str());
  if (colon != std::string::npos) out.pitch = std::atoi(cell.c_str() + colon + 1);
  if (out.width <= 0 || out.height <= 0 || out.width > kMaxSide || out.height > kMaxSide ||
      out.cell < 8 || out.cell > 256 || out.pitch < 0 || out.pitch > kMaxSide ||
      out.name.find("..") != std::string::npos) {
    return false;
  }
  if (!text.empty() && text.front() == '<') {
    out.left = true;
    text.erase(0, 1);
  }
  out.ink = static_cast<uint32_t>(std::stoul(ink, nullptr, 16));
  out.background = static_cast<uint32_t>(std::stoul(background, nullptr, 16));
  for (const std::string& utf8 : SplitLines(text)) out.lines.push_back(platform::Utf8ToCp932(utf8));
  return true;
}

// Lays the ink over the pixel by the glyph's coverage (0..64), in straight alpha as the game
// blends it: over a clear pixel the colour is the ink's own, so the game's alpha blend weighs it
// once. Mixing in the clear pixel's black would darken every partly covered edge twice and thin
// strokes would all but vanish.
uint32_t Blend(uint32_t under, uint32_t ink, int level) {
  const uint32_t a = ((ink >> 24) * static_cast<uint32_t>(level)) / 64;
  const uint32_t underWeight = (under >> 24) * (255 - a) / 255;
  const uint32_t outAlpha = a + underWeight;
  if (outAlpha == 0) return under;
  auto channel = [&](int shift) {
    const uint32_t u = (under >> shift) & 0xFF;
    const uint32_t i = (ink >> shift) & 0xFF;
    return ((i * a + u * underWeight + outAlpha / 2) / outAlpha) << shift;
  };
  return (outAlpha << 24) | channel(16) | channel(8) | channel(0);
}

int LineHeight(const Picture& picture, const platform::Font& font) {
  return picture.pitch > 0 ? picture.pitch : font.height();
}

// A picture cuts what runs past its sides, and a window frames its picture by the picture's size:
// empty when the words fit, else what they need.
std::string Misfit(const Picture& picture, platform::Font& font) {
  int width = 0;
  for (const std::string& line : picture.lines) {
    width = std::max(width, (picture.left ? kLeftMargin : 0) + font.TextExtent(line));
  }
  const int height = LineHeight(picture, font) * static_cast<int>(picture.lines.size());
  if (width <= picture.width && height <= picture.height) return "";
  return "its words need " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than its " + std::to_string(picture.width) + " x " +
         std::to_string(picture.height);
}

bool Draw(const Picture& picture, platform::Font& font, const fs::path& folder) {
  std::vector<uint32_t> pixels(static_cast<size_t>(picture.width) * picture.height,
                               picture.background);
  const int lineHeight = LineHeight(picture, font);
  const int total = lineHeight * static_cast<int>(picture.lines.size());
  int top = (picture.height - total) / 2;
  for (const std::string& line : picture.lines) {
    int pen = picture.left ? kLeftMargin : (picture.width - font.TextExtent(line)) / 2;
    for (size_t i = 0; i < line.size(); ++i) {
      uint16_t code = static_cast<unsigned char>(line[i]);
      if (platform::IsSjisLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size()) {
        code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(line[++i]));
      }
      platform::GlyphImage glyph;
      if (font.RenderGlyph(code, glyph)) {
        const int boxTop = top + font.ascent() + glyph.originY - glyph.blackBoxY;
        for (int y = 0; y < glyph.blackBoxY; ++y) {
          for (int x = 0; x < glyph.blackBoxX; ++x) {
            const int px = pen + glyph.originX + x;
            const int py = boxTop + y;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            uint32_t& pixel = pixels[static_cast<size_t>(py) * picture.width + px];
            pixel =
                Blend(pixel, picture.ink, glyph.levels[static_cast<size_t>(y) * glyph.pitch + x]);
          }
        }
      }
      pen += glyph.cellIncX;
    }
    top += lineHeight;
  }
  const fs::path path = folder / picture.name;
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  return platform::WritePng(path, pixels.data(), picture.width, picture.height);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolvarine-textart DESCRIPTION OUTPUT-FOLDER\n");
    return 2;
  }
  std::ifstream description(argv[1]);
  if (!description) {
    std::fprintf(stderr, "tolvarine-textart: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string line;
  int number = 0;
  while (std::getline(description, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Picture picture;
    if (!ParseLine(line, picture)) {
      std::fprintf(stderr, "tolvarine-textart: %s:%d: not NAME W H CELL INK BACKGROUND TEXT\n",
                   argv[1], number);
      return 1;
    }
    std::unique_ptr<platform::Font> font = platform::Font::Open(picture.cell);
    if (const std::string misfit = font ? Misfit(picture, *font) : ""; !misfit.empty()) {
      std::fprintf(stderr, "tolvarine-textart: %s:%d: %s: %s\n", argv[1], number,
                   picture.name.c_str(), misfit.c_str());
      return 1;
    }
    if (!font || !Draw(picture, *font, argv[2])) {
      std::fprintf(stderr, "tolvarine-textart: cannot draw %s\n", picture.name.c_str());
      return 1;
    }
  }
  return 0;
}
