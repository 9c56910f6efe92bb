#pragma once

#include <cstddef>
#include <vector>

#include "engine/graphics/DrawItem.h"
#include "platform/RenderDevice.h"

namespace engine {

// The one client-memory vertex array that every batch streams from, sized once from the device's
// primitive limit.
class VertexBatch {
 public:
  void Reset(platform::RenderDevice* device, int maxPrimitiveCount);
  void Clear();

  bool empty() const { return count_ == 0; }
  bool HasRoom(size_t vertices) const { return count_ + vertices <= vertices_.size(); }
  // Room for that many more vertices; the caller checked HasRoom.
  platform::ScreenVertex* Append(size_t vertices);
  // Draws what is pending; an empty batch is never drawn.
  void Flush();
  void Discard() { count_ = 0; }
  size_t capacity() const { return vertices_.size(); }

 private:
  platform::RenderDevice* device_ = nullptr;
  std::vector<platform::ScreenVertex> vertices_;
  size_t count_ = 0;
};

constexpr size_t kQuadVertices = 6;
constexpr size_t kTriangleVertices = 3;

// Two triangles (top-left, top-right, bottom-left) and (top-right, bottom-right, bottom-left), all
// at the top-left corner's depth, scaled and moved by the offset, with the half-pixel shift.
void WriteQuad(platform::ScreenVertex* out, const DrawItem& item, float scale, float offsetX,
               float offsetY);
void WriteTriangle(platform::ScreenVertex* out, const TriangleItem& item, float scale);

}  // namespace engine
