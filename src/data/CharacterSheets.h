#pragma once

#include <string>

#include "engine/graphics/Geometry.h"

namespace data {

// A club member's look: its graphic id and colour variant pick an image of "char.qvt" and a
// 24 x 32 cell in it.
inline constexpr const char* kCharacterPack = "char.qvt";
inline constexpr int kCellWidth = 24;
inline constexpr int kCellHeight = 32;

// Ids 41 to 50 have a sheet of one person (a single block of cells) instead of eight.
bool IsPortraitId(int graphicId);

// The image a member walks with on the map (charset and portrait sheets, and "vol15.png" for ids
// 112 to 119); empty when the id has none. CP932.
std::string MapSheetFileName(int graphicId, int variant);

// Queues the walking cell of the map cell whose top-left corner is (x, y), on layer 5. facing is
// 1 up, 2 right, 3 down, 4 left; frame is the walk counter (0 when standing).
void DrawCharacterSprite(int graphicId, int variant, float x, float y, float facing, float frame);

// The image a member stands with in battle: as on the map, but without "vol15.png". CP932.
std::string CharsetFileName(int graphicId, int variant);

// The battle cell (facing left, first walking frame) and where it goes: 1.5 times enlarged,
// centred on position. Meaningless for an id without an image.
struct CharsetCell {
  engine::RectF source;
  engine::RectF destination;
};
CharsetCell CharsetCellRects(int graphicId, engine::Vec2 position);

}  // namespace data
