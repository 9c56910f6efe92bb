#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/PackFormat.h"

namespace test {

// A sprite of the rectangle (x, y, w, h) of a texture of texW x texH pixels, drawn with its
// top-left corner offset by (left, top), with texture coordinates as the data tool computes them.
engine::SpriteDef SpriteOf(const std::string& name, const std::string& texture, int x, int y, int w,
                           int h, float texW, float texH, int left = 0, int top = 0);

// One quad as it reached the device, in game pixels: corners top-left, top-right, bottom-left,
// bottom-right.
struct QueuedQuad {
  const platform::DeviceTexture* texture = nullptr;
  std::array<engine::Vec3, 4> corners{};
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  uint32_t color = 0;
  bool additive = false;
};

// The texture the manager holds under that name (CP932, as the game asks for it), or null while
// it holds none that can be drawn.
const platform::DeviceTexture* TextureOf(const std::string& name);

// Graphics on a recording device, for reading back what the sprite draws queued.
class QueuedQuadTest : public RecordingGraphicsTest {
 protected:
  // Renders and empties the queues, as a tick does, and turns the drawn vertices back into quads,
  // in drawing order.
  std::vector<QueuedQuad> RenderQuads();
};

}  // namespace test
