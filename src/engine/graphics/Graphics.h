#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Singleton.h"
#include "engine/graphics/DrawItem.h"
#include "engine/graphics/VertexBatch.h"
#include "platform/RenderDevice.h"

namespace platform {
class Window;
}

namespace engine {

// Results of Init and CaptureFrame besides 1 and 0.
constexpr int kResultOk = 0;
constexpr int kResultFail = static_cast<int>(0x80004005u);

// The render device and the frame's draw queues. Game code draws in 640 x 480; scale maps that onto
// the back buffer.
class Graphics : public Singleton<Graphics> {
 public:
  // 1 on success. 0 for a 24-bit desktop in windowed mode or a back buffer of neither 640 x 480 nor
  // 400 x 300; kResultFail when no device can be made. Failures that the player must see show their
  // message box here.
  int Init(platform::Window* window, int windowed);
  // Init on a device made elsewhere (tests, tools); 1 or 0 as above.
  int InitWithDevice(std::unique_ptr<platform::RenderDevice> device);
  platform::RenderDevice* device() const { return device_.get(); }

  // Layer 3 keeps submission order, layer 2 the reverse, the others group by texture name; a layer
  // outside 0 to 9 queues nothing.
  void AddQuad(int layer, const DrawItem& item);
  void AddQuad(int layer, const IdQuad& item);
  // Triangles group by texture name per layer and are not moved by the screen offset.
  void AddTriangle(int layer, const TriangleItem& item);
  void AddTriangle(int layer, const IdTriangle& item);
  // Drawn last, with blend one/one, not moved by the screen offset; the layer is not used.
  void AddAdditiveQuad(int layer, const DrawItem& item);
  void AddAdditiveQuad(int layer, const IdQuad& item);

  // Draws the queues (emptying all but the two ordered layers) and presents when asked.
  void RenderFrame(int present);
  void ResetFrameQueues();
  // Draws the queued frame into the top-left of target, which must hold the back buffer; kResultOk
  // or kResultFail (target unchanged).
  int CaptureFrame(platform::DeviceTexture* target);

  // Moves the ten quad layers for this frame (the screen shake).
  void SetScreenOffset(float x, float y) {
    screenOffsetX = x;
    screenOffsetY = y;
  }

  float scale = 1.0f;
  float screenOffsetX = 0.0f;
  float screenOffsetY = 0.0f;

 private:
  friend class Singleton<Graphics>;
  Graphics() = default;
  ~Graphics();

  // Items in queue order; the vectors keep their storage from frame to frame.
  using QuadQueue = std::vector<IdQuad>;
  using TriangleQueue = std::vector<IdTriangle>;

  bool FindDisplayMode(const platform::RenderDevice& device, int width, int height);
  void SetDefaultStates();
  void ReleaseDevice();

  bool BindForDraw(TextureId texture);
  template <class Items>
  void DrawOrderedLayer(const Items& queue);
  void FlushOrdered(TextureId texture);
  // Draws the items grouped by texture name in byte order, queue order inside a group, and
  // empties the queue.
  template <class Item, class Write>
  void DrawGrouped(std::vector<Item>& items, size_t verticesPerItem, Write write);

  platform::Window* window_ = nullptr;
  int windowed_ = 0;
  std::unique_ptr<platform::RenderDevice> device_;
  int maxPrimitiveCount_ = 0;
  VertexBatch batch_;

  // Layer 3 is drawn front to back of its queue, layer 2 back to front (it takes items at its
  // front); the others are grouped by texture when drawn.
  std::array<QuadQueue, kLayerCount> quadLayers_;
  std::array<TriangleQueue, kLayerCount> triangleLayers_;
  QuadQueue additive_;
  std::vector<uint64_t> groupKeys_;  // scratch of DrawGrouped
  // The last name that AddQuad resolved, so a run of plain items costs one comparison each.
  std::string lastName_;
  TextureId lastId_ = kNoTexture;
};

}  // namespace engine
