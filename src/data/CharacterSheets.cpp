/*
 * Maps a member's graphic id and colour variant to an image of the character pack, and to source
 * and destination rectangles for drawing it. Charset ids 0 to 31 share sheets laid out as four
 * blocks across and two down, one block per id. Each block is three walk frames wide and four
 * facings high, each cell 24 x 32 pixels. Portrait ids use the top-left block of their own sheet.
 * Ids 112 to 119 draw from "vol15.png" on the map only. DrawCharacterSprite queues the map cell,
 * and CharsetCellRects gives the enlarged battle cell.
 */
#include "data/CharacterSheets.h"

#include <array>
#include <cmath>

#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"

namespace data {
namespace {

// One block is 72 pixels wide (three frames) and 128 high (four facings).
constexpr int kBlockWidth = 3 * kCellWidth;
constexpr int kBlockHeight = 4 * kCellHeight;
constexpr int kFirstPortrait = 41;
constexpr int kLastPortrait = 50;
constexpr int kFirstVol15 = 112;
constexpr int kLastVol15 = 119;
constexpr int kMapLayer = 5;

// Ids 0 to 23: four colour variants of three sheets; 24 to 31 one sheet for every variant.
std::string CharsetSheet(int graphicId, int variant) {
  static constexpr std::array<const char*, 4> kSuffixes = {"", "b", "c", "d"};
  // Eight ids per sheet: id 13 gives sheet 2, and with variant 1 "charset02b.png"; a variant
  // outside 0 to 2, such as 7, gives "charset02d.png".
  const int sheet = graphicId / 8 + 1;
  const std::string base = "charset0" + std::to_string(sheet);
  if (sheet == 4) return base + ".png";
  const size_t suffix = variant >= 0 && variant <= 2 ? static_cast<size_t>(variant) : 3;
  return base + kSuffixes[suffix] + ".png";
}

const std::string& PortraitSheet(int graphicId) {
  static const std::array<std::string, kLastPortrait - kFirstPortrait + 1> kPortraits = {
      SJIS("①左上のたくましそうな男.png"),
      SJIS("②左下にいる普通の男.png"),
      SJIS("③中央の理屈っぽい男.png"),
      SJIS("④右上のおぼっちゃん風の男.png"),
      SJIS("⑤左下の若い女学生.png"),
      SJIS("稲文.png"),
      SJIS("双葉.png"),
      SJIS("二階堂法助.png"),
      SJIS("福沢歩吉.png"),
      SJIS("宝塚魔子.png"),
  };
  // at() throws for an id outside 41 to 50; CharsetFileName checks IsPortraitId first.
  return kPortraits.at(static_cast<size_t>(graphicId - kFirstPortrait));
}

bool IsCharset(int graphicId) { return graphicId >= 0 && graphicId < 32; }
bool IsVol15(int graphicId) { return graphicId >= kFirstVol15 && graphicId <= kLastVol15; }

int FacingRow(float facing) {
  // Truncated; anything but 1 to 3 faces left.
  if (!(facing >= 1.0f && facing < 4.0f)) return 3 * kCellHeight;
  // Facing 2.7 truncates to 2, giving row 1 at 32 pixels; NaN fails the test above and gets the
  // left row at 96.
  return (static_cast<int>(facing) - 1) * kCellHeight;
}

int FrameColumn(float frame) {
  const float step = std::fmod(frame, 3.0f);
  // Frame 4.5 gives step 1.5, then column 1 at 24 pixels; an infinite frame makes fmod NaN and
  // gives column 0.
  return std::isfinite(step) ? static_cast<int>(std::floor(step)) * kCellWidth : 0;
}

}  // namespace

std::string CharsetFileName(int graphicId, int variant) {
  if (IsCharset(graphicId)) return CharsetSheet(graphicId, variant);
  if (IsPortraitId(graphicId)) return PortraitSheet(graphicId);
  return {};
}

bool IsPortraitId(int graphicId) {
  return graphicId >= kFirstPortrait && graphicId <= kLastPortrait;
}

std::string MapSheetFileName(int graphicId, int variant) {
  // Checked before the charset and portrait ids, so only the map uses this sheet.
  if (IsVol15(graphicId)) return "vol15.png";
  return CharsetFileName(graphicId, variant);
}

void DrawCharacterSprite(int graphicId, int variant, float x, float y, float facing, float frame) {
  const std::string sheet = MapSheetFileName(graphicId, variant);
  // An id with no image draws nothing.
  if (sheet.empty()) return;
  int blockLeft = 0, blockTop = 0;
  if (!IsPortraitId(graphicId)) {
    // Id 13: 13 % 4 = 1 gives left 72, and 13 % 8 / 4 = 1 gives top 128; portrait sheets keep
    // block (0, 0).
    blockLeft = graphicId % 4 * kBlockWidth;
    blockTop = graphicId % 8 / 4 * kBlockHeight;
  }
  const auto column = static_cast<float>(blockLeft + FrameColumn(frame));
  const auto row = static_cast<float>(blockTop + FacingRow(facing));
  const engine::RectF source{column, row, column + kCellWidth, row + kCellHeight};
  // Unscaled, centred across the 32-pixel map cell.
  const engine::RectF destination{x + 4, y, x + 28, y + 32};
  engine::PackRegistry::Instance()
      ->GetPack(kCharacterPack)
      ->DrawSpriteRegion(sheet, kMapLayer, 0, &source, &destination, 1.0f, 0);
}

CharsetCell CharsetCellRects(int graphicId, engine::Vec2 position) {
  // Top starts at the left-facing row (96), and column 0 is the first frame; an id that is not a
  // charset keeps block (0, 0).
  float left = 0, top = 3 * kCellHeight;
  if (IsCharset(graphicId)) {
    left = static_cast<float>(graphicId % 4 * kBlockWidth);
    top += static_cast<float>(graphicId / 4 % 2 * kBlockHeight);
  }
  // 36 x 48 is the 24 x 32 cell enlarged 1.5 times, with position at its centre.
  return {{left, top, left + kCellWidth, top + kCellHeight},
          {position.x - 18, position.y - 24, position.x + 18, position.y + 24}};
}

}  // namespace data
