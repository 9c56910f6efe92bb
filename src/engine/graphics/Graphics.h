#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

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
  // The archive index goes first, then the device together with every texture.
  static void DestroyInstance();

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
  // Triangles group by texture name per layer and are not moved by the screen offset.
  void AddTriangle(int layer, const TriangleItem& item);
  // Drawn last, with blend one/one, not moved by the screen offset; the layer is not used.
  void AddAdditiveQuad(int layer, const DrawItem& item);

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

  using QuadMap = std::multimap<std::string, DrawItem>;
  using TriangleMap = std::multimap<std::string, TriangleItem>;

  bool FindDisplayMode(const platform::RenderDevice& device, int width, int height);
  void SetDefaultStates();
  void ReleaseDevice();

  bool BindForDraw(const std::string& textureName);
  void DrawOrderedLayer(const std::deque<DrawItem>& queue);
  void FlushOrdered(const std::string& textureName);
  void DrawQuadMap(QuadMap& items, float offsetX, float offsetY);
  void DrawTriangleMap(TriangleMap& items);

  platform::Window* window_ = nullptr;
  int windowed_ = 0;
  std::unique_ptr<platform::RenderDevice> device_;
  int maxPrimitiveCount_ = 0;
  VertexBatch batch_;

  std::array<QuadMap, kLayerCount> quadLayers_;  // all but 3 and 2
  std::deque<DrawItem> layer3_;
  std::deque<DrawItem> layer2_;
  std::array<TriangleMap, kLayerCount> triangleLayers_;
  QuadMap additive_;
};

}  // namespace engine
