#include <algorithm>
#include <ranges>
#include <span>

#include "engine/app/FrameTimer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Clock.h"

namespace engine {

namespace {

// A queue walked from its newest item back to its oldest.
template <typename Queue>
struct Reversed {
  const Queue& queue;
  auto begin() const { return queue.rbegin(); }
  auto end() const { return queue.rend(); }
};

}  // namespace
namespace {

constexpr uint32_t kClearColour = 0xFF000000;

}  // namespace

// A batch whose texture name gives no usable texture is not drawn, rather than drawn with
// whatever texture was bound before it.
bool Graphics::BindForDraw(TextureId texture) {
  const TextureEntry* entry = TextureManager::Instance()->BindTexture(texture);
  return texture == kNoTexture || entry != nullptr;
}

void Graphics::FlushOrdered(TextureId texture) {
  if (batch_.empty()) return;
  if (BindForDraw(texture)) {
    batch_.Flush();
  } else {
    batch_.Discard();
  }
}

// The ordered layers neither test nor write depth and rely on their queue order alone.
template <class Items>
void Graphics::DrawOrderedLayer(const Items& queue) {
  device_->SetDepthTest(false);
  TextureId current = kNoTexture;
  for (const IdQuad& item : queue) {
    if (item.texture != current) {
      FlushOrdered(current);
      current = item.texture;
    }
    if (!batch_.HasRoom(kQuadVertices)) FlushOrdered(current);
    WriteQuad(batch_.Append(kQuadVertices), item, scale, screenOffsetX, screenOffsetY);
  }
  FlushOrdered(current);
  device_->SetDepthTest(true);
}

// Each texture is bound once; its items follow in queue order, in as many batches as they need.
// The key of an item is its name's place in byte order above its queue index, so one sort gives
// both orders.
template <class Item, class Write>
void Graphics::DrawGrouped(std::vector<Item>& items, size_t verticesPerItem, Write write) {
  if (items.empty()) return;
  const std::span<const uint32_t> ranks = TextureNames::Ranks();
  groupKeys_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    // An id that no name gave (made up by hand) sorts last and binds nothing.
    const TextureId texture = items[i].texture;
    const uint64_t rank = texture < ranks.size() ? ranks[texture] : ranks.size();
    groupKeys_.push_back(rank << 32 | i);
  }
  if (!std::is_sorted(groupKeys_.begin(), groupKeys_.end())) {
    std::sort(groupKeys_.begin(), groupKeys_.end());
  }
  for (size_t first = 0; first < groupKeys_.size();) {
    const TextureId texture = items[groupKeys_[first] & 0xFFFFFFFFu].texture;
    size_t last = first + 1;
    while (last < groupKeys_.size() && (groupKeys_[last] >> 32) == (groupKeys_[first] >> 32)) {
      ++last;
    }
    if (BindForDraw(texture)) {
      for (size_t k = first; k < last; ++k) {
        if (!batch_.HasRoom(verticesPerItem)) batch_.Flush();
        write(batch_.Append(verticesPerItem), items[groupKeys_[k] & 0xFFFFFFFFu]);
      }
      batch_.Flush();
    }
    first = last;
  }
  items.clear();
}

void Graphics::RenderFrame(int present) {
  if (!device_) return;
  device_->Clear(kClearColour, 1.0f);
  if (device_->BeginScene()) {
    device_->SetScreenVertexLayout();
    const float ox = screenOffsetX, oy = screenOffsetY, s = scale;
    for (int layer = kLayerCount - 1; layer >= 0; --layer) {
      QuadQueue& items = quadLayers_[layer];
      if (layer == 3) {
        DrawOrderedLayer(items);
      } else if (layer == 2) {
        // Taken at the front: the newest item is drawn first.
        DrawOrderedLayer(Reversed<QuadQueue>{items});
      } else {
        DrawGrouped(items, kQuadVertices, [&](platform::ScreenVertex* out, const IdQuad& item) {
          WriteQuad(out, item, s, ox, oy);
        });
      }
    }
    for (int layer = kLayerCount - 1; layer >= 0; --layer) {
      DrawGrouped(triangleLayers_[layer], kTriangleVertices,
                  [&](platform::ScreenVertex* out, const IdTriangle& item) {
                    WriteTriangle(out, item, s);
                  });
    }
    device_->SetBlend(platform::BlendMode::Additive);
    DrawGrouped(additive_, kQuadVertices, [&](platform::ScreenVertex* out, const IdQuad& item) {
      WriteQuad(out, item, s, 0.0f, 0.0f);
    });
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
