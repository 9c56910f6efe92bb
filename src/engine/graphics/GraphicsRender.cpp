#include "engine/app/FrameTimer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Clock.h"

namespace engine {
namespace {

constexpr uint32_t kClearColour = 0xFF000000;

}  // namespace

// A batch whose texture name gives no usable texture is not drawn, rather than drawn with
// whatever texture was bound before it.
bool Graphics::BindForDraw(const std::string& textureName) {
  const TextureEntry* entry = TextureManager::Instance()->BindTexture(textureName);
  return textureName.empty() || entry != nullptr;
}

void Graphics::FlushOrdered(const std::string& textureName) {
  if (batch_.empty()) return;
  if (BindForDraw(textureName)) {
    batch_.Flush();
  } else {
    batch_.Discard();
  }
}

// The ordered layers neither test nor write depth and rely on their queue order alone.
void Graphics::DrawOrderedLayer(const std::deque<DrawItem>& queue) {
  device_->SetDepthTest(false);
  std::string current;
  for (const DrawItem& item : queue) {
    if (item.textureName != current) {
      FlushOrdered(current);
      current = item.textureName;
    }
    if (!batch_.HasRoom(kQuadVertices)) FlushOrdered(current);
    WriteQuad(batch_.Append(kQuadVertices), item, scale, screenOffsetX, screenOffsetY);
  }
  FlushOrdered(current);
  device_->SetDepthTest(true);
}

// Each texture is bound once; its items follow in queue order, in as many batches as they need.
void Graphics::DrawQuadMap(QuadMap& items, float offsetX, float offsetY) {
  while (!items.empty()) {
    const auto first = items.begin();
    const auto last = items.upper_bound(first->first);
    if (BindForDraw(first->first)) {
      for (auto it = first; it != last; ++it) {
        if (!batch_.HasRoom(kQuadVertices)) batch_.Flush();
        WriteQuad(batch_.Append(kQuadVertices), it->second, scale, offsetX, offsetY);
      }
      batch_.Flush();
    }
    items.erase(first, last);
  }
}

void Graphics::DrawTriangleMap(TriangleMap& items) {
  while (!items.empty()) {
    const auto first = items.begin();
    const auto last = items.upper_bound(first->first);
    if (BindForDraw(first->first)) {
      for (auto it = first; it != last; ++it) {
        if (!batch_.HasRoom(kTriangleVertices)) batch_.Flush();
        WriteTriangle(batch_.Append(kTriangleVertices), it->second, scale);
      }
      batch_.Flush();
    }
    items.erase(first, last);
  }
}

void Graphics::RenderFrame(int present) {
  if (!device_) return;
  device_->Clear(kClearColour, 1.0f);
  if (device_->BeginScene()) {
    device_->SetScreenVertexLayout();
    for (int layer = kLayerCount - 1; layer >= 0; --layer) {
      if (layer == 3) {
        DrawOrderedLayer(layer3_);
      } else if (layer == 2) {
        DrawOrderedLayer(layer2_);
      } else {
        DrawQuadMap(quadLayers_[layer], screenOffsetX, screenOffsetY);
      }
    }
    for (int layer = kLayerCount - 1; layer >= 0; --layer) DrawTriangleMap(triangleLayers_[layer]);
    device_->SetBlend(platform::BlendMode::Additive);
    DrawQuadMap(additive_, 0.0f, 0.0f);
    device_->SetBlend(platform::BlendMode::Alpha);
    device_->EndScene();
  }
  if (present) device_->Present();
}

int Graphics::CaptureFrame(platform::DeviceTexture* target) {
  if (!device_ || !target) return kResultFail;
  const int width = device_->BackBufferWidth();
  const int height = device_->BackBufferHeight();
  if (target->width() < width || target->height() < height) return kResultFail;
  std::unique_ptr<platform::RenderTarget> surface = device_->CreateRenderTarget(width, height);
  if (!surface) return kResultFail;
  if (!device_->SetRenderTarget(surface.get())) return kResultFail;
  RenderFrame(0);
  device_->SetRenderTarget(nullptr);
  if (!device_->CopyRenderTarget(*surface, *target, width, height)) return kResultFail;
  // The capture's time is not counted against the frame.
  FrameTimer::Instance()->value = platform::TimeGetTime();
  return kResultOk;
}

}  // namespace engine
