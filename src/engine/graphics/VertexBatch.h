#pragma once

#include <cstddef>
#include <memory>

#include "engine/graphics/DrawItem.h"
#include "platform/RenderDevice.h"

namespace engine {

// The one client-memory vertex array that every batch streams from. A batch holds at most the
// device's primitive limit; the storage grows to what frames have needed, so nothing is allocated
// or cleared up front and nothing at all once the frames have settled.
class VertexBatch {
 public:
  void Reset(platform::RenderDevice* device, int maxPrimitiveCount);
  void Clear();

  bool empty() const { return count_ == 0; }
  bool HasRoom(size_t vertices) const { return count_ + vertices <= limit_; }
  // Room for that many more vertices; the caller checked HasRoom.
  platform::ScreenVertex* Append(size_t vertices);
  // Draws what is pending; an empty batch is never drawn.
  void Flush();
  void Discard() { count_ = 0; }
  // The most vertices one batch holds.
  size_t capacity() const { return limit_; }
  // What has been allocated so far.
  size_t storage() const { return storage_; }

 private:
  void Grow(size_t needed);

  platform::RenderDevice* device_ = nullptr;
  std::unique_ptr<platform::ScreenVertex[]> vertices_;
  size_t storage_ = 0;
  size_t limit_ = 0;
  size_t count_ = 0;
};

constexpr size_t kQuadVertices = 6;
constexpr size_t kTriangleVertices = 3;

// Two triangles (top-left, top-right, bottom-left) and (top-right, bottom-right, bottom-left), all
// at the top-left corner's depth, scaled and moved by the offset, with the half-pixel shift.
void WriteQuad(platform::ScreenVertex* out, const IdQuad& item, float scale, float offsetX,
               float offsetY);
void WriteTriangle(platform::ScreenVertex* out, const IdTriangle& item, float scale);
inline void WriteQuad(platform::ScreenVertex* out, const DrawItem& item, float scale, float offsetX,
                      float offsetY) {
  WriteQuad(out, ToIdQuad(item), scale, offsetX, offsetY);
}
inline void WriteTriangle(platform::ScreenVertex* out, const TriangleItem& item, float scale) {
  WriteTriangle(out, ToIdTriangle(item), scale);
}

}  // namespace engine
