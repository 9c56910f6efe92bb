/*
 * Draws a named character as one cell of the character pack. The name picks a graphic code at
 * construction. Each Draw cuts the cell in the facing's row and scales it into place on layer 4.
 */
#include "interface/script/PortraitCommand.h"

#include "data/CharacterSheets.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"

namespace interface {

namespace {

constexpr int32_t kInabunId = 46;
constexpr int32_t kSchoolgirlId = 45;
constexpr int kPortraitLayer = 4;

// Any name not listed here gives code 0.
int32_t CodeOf(const std::string& name) {
  if (name == SJIS("稲文")) return kInabunId;
  if (name == SJIS("女生徒") || name == SJIS("フォロンメルゥ")) return kSchoolgirlId;
  return 0;
}

}  // namespace

PortraitCommand::PortraitCommand(const std::string& name, float x, float y, int facing, float scale)
    : code(CodeOf(name)),
      x(x),
      y(y),
      facing(facing >= 1 && facing <= 4 ? static_cast<float>(facing) : 3.0f),
      scale(scale) {}

void PortraitCommand::Draw() {
  const std::string image = data::CharsetFileName(code & 0xFFFF, code >> 16);
  const int row = static_cast<int>(facing);
  // Facing 1 to 3 picks rows 0 to 2, and facing 4 picks row 3, so left is the bottom row.
  const float top = static_cast<float>((row >= 1 && row <= 3 ? row - 1 : 3) * data::kCellHeight);
  const engine::RectF source{0, top, data::kCellWidth, top + data::kCellHeight};
  const engine::RectF destination{x, y, x + data::kCellWidth * scale,
                                  y + data::kCellHeight * scale};
  engine::PackRegistry::Instance()
      ->GetPack(data::kCharacterPack)
      ->DrawSpriteRegion(image, kPortraitLayer, 0, &source, &destination, 1.0f, 0);
}

}  // namespace interface
