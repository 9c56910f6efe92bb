#pragma once

#include <string>
#include <vector>

#include "engine/graphics/Geometry.h"
#include "engine/graphics/TexturePack.h"
#include "platform/RenderDevice.h"

namespace platform {
class GlDevice;
}

namespace bench {

// A frame of sprites as a scene queues them: each drawn from a pack by name, spread over the ten
// layers and six textures of a few names each, placed by a fixed sequence.
struct SpriteScene {
  struct Sprite {
    int layer;
    int order;
    const std::string* name;
    engine::Vec2 topLeft;
  };

  // The textures are made on the graphics device when there is one.
  explicit SpriteScene(int count);
  // The frame's sprite draws.
  void Queue();

  engine::TexturePack pack;
  std::vector<Sprite> sprites;
};

// The same frame drawn with bare OpenGL: the vertices the renderer makes, in the groups and order
// it draws them, all uploaded at once into one buffer allocated beforehand, one draw per group.
class RawFrame {
 public:
  RawFrame(SpriteScene& scene, platform::GlDevice& gl);
  ~RawFrame();
  RawFrame(const RawFrame&) = delete;
  RawFrame& operator=(const RawFrame&) = delete;

  void Draw();
  size_t groups() const { return groups_.size(); }

 private:
  struct Group {
    platform::DeviceTexture* texture;
    bool depthTest;
    int first;
    int count;
  };

  platform::GlDevice& gl_;
  std::vector<platform::ScreenVertex> vertices_;
  std::vector<Group> groups_;
  unsigned vertexArray_ = 0;
  unsigned buffer_ = 0;
};

}  // namespace bench
