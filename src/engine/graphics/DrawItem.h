#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/graphics/TextureNames.h"

namespace engine {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// One queued textured quad, in 640 x 480 game pixels.
struct DrawItem {
  std::string textureName;  // empty: untextured
  // Top-left, top-right, bottom-left, bottom-right; z from SpriteDepth.
  std::array<Vec3, 4> corners{};
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  uint32_t color = 0xFFFFFFFF;  // ARGB; multiplies the texture
};

// One queued textured triangle.
struct TriangleItem {
  std::string textureName;
  std::array<Vec3, 3> vertices{};
  std::array<float, 6> uv{};  // u, v of each vertex in turn
  uint32_t color = 0xFFFFFFFF;
};

// The same quad and triangle as the queues keep them: the texture resolved to its id, so queueing
// copies no string.
struct IdQuad {
  TextureId texture = kNoTexture;
  std::array<Vec3, 4> corners{};
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  uint32_t color = 0xFFFFFFFF;
};

struct IdTriangle {
  TextureId texture = kNoTexture;
  std::array<Vec3, 3> vertices{};
  std::array<float, 6> uv{};
  uint32_t color = 0xFFFFFFFF;
};

IdQuad ToIdQuad(const DrawItem& item);
IdTriangle ToIdTriangle(const TriangleItem& item);

constexpr int kLayerCount = 10;

// Depth of a sprite: a larger layer or order lies farther away; 0 is the nearest.
float SpriteDepth(int layer, int order);

// A quad colour: alpha 0..1 (clamped, NaN as 0) times 255 in the top byte over 0xRRGGBB.
uint32_t SpriteColour(float alpha, uint32_t rgb);

// Queues an untextured full-screen quad on layer 0 at depth 0; alpha is clamped to 0..1.
void DrawScreenFill(float alpha, uint32_t rgb);

}  // namespace engine
