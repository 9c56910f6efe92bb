/*
 * Collects screen-space vertices for triangle lists in one growable array and sends them to the
 * render device in a single draw per flush. Reset binds a device and sets the per-batch vertex
 * limit from its primitive count. Callers check HasRoom, take slots with Append, fill them with
 * WriteQuad or WriteTriangle, then Flush. The array survives Reset and Flush, so later frames
 * reuse what earlier ones grew.
 */
#include "engine/graphics/VertexBatch.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// A frame of a few hundred sprites fits without growing.
constexpr size_t kFirstStorage = size_t{6} * 1024;

// Scales the point, subtracts half a pixel and adds the offset. z comes in separately so every
// corner of one primitive shares one depth, and w is always 1.
platform::ScreenVertex MakeVertex(const Vec3& p, float z, float scale, float offsetX, float offsetY,
                                  uint32_t color, float u, float v) {
  return {p.x * scale - 0.5f + offsetX, p.y * scale - 0.5f + offsetY, z, 1.0f, color, u, v};
}

}  // namespace

void VertexBatch::Reset(platform::RenderDevice* device, int maxPrimitiveCount) {
  device_ = device;
  // Three vertices per triangle, so a limit of 1000 primitives allows 3000 vertices, and a
  // negative count gives a limit of 0. Storage is kept as it is.
  limit_ = static_cast<size_t>(std::max(maxPrimitiveCount, 0)) * 3;
  count_ = 0;
}

void VertexBatch::Clear() {
  device_ = nullptr;
  vertices_.reset();
  storage_ = limit_ = count_ = 0;
}

void VertexBatch::Grow(size_t needed) {
  // Grows at least twofold, starts at kFirstStorage and never goes past the limit. With 6144 held,
  // 6150 needed and a limit of 30000, max(6150, 12288, 6144) gives 12288, which is under the
  // limit.
  const size_t size = std::min(std::max({needed, storage_ * 2, kFirstStorage}), limit_);
  // Left uninitialised: every vertex is written before it is drawn.
  auto grown = std::make_unique_for_overwrite<platform::ScreenVertex[]>(size);
  // Only the pending vertices are copied; slots past count_ are written fresh by later appends.
  if (count_ > 0)
    std::memcpy(grown.get(), vertices_.get(), count_ * sizeof(platform::ScreenVertex));
  vertices_ = std::move(grown);
  storage_ = size;
}

platform::ScreenVertex* VertexBatch::Append(size_t vertices) {
  if (count_ + vertices > storage_) Grow(count_ + vertices);
  platform::ScreenVertex* out = vertices_.get() + count_;
  count_ += vertices;
  return out;
}

void VertexBatch::Flush() {
  if (count_ == 0 || !device_) return;
  device_->DrawTriangleList(vertices_.get(), static_cast<int>(count_ / 3));
  count_ = 0;
}

void WriteQuad(platform::ScreenVertex* out, const IdQuad& item, float scale, float offsetX,
               float offsetY) {
  const auto& [tl, tr, bl, br] = item.corners;
  const float z = tl.z;
  const uint32_t c = item.color;
  const platform::ScreenVertex topLeft =
      MakeVertex(tl, z, scale, offsetX, offsetY, c, item.uLeft, item.vTop);
  const platform::ScreenVertex topRight =
      MakeVertex(tr, z, scale, offsetX, offsetY, c, item.uRight, item.vTop);
  const platform::ScreenVertex bottomLeft =
      MakeVertex(bl, z, scale, offsetX, offsetY, c, item.uLeft, item.vBottom);
  const platform::ScreenVertex bottomRight =
      MakeVertex(br, z, scale, offsetX, offsetY, c, item.uRight, item.vBottom);
  out[0] = topLeft;
  out[1] = topRight;
  out[2] = bottomLeft;
  out[3] = topRight;
  out[4] = bottomRight;
  out[5] = bottomLeft;
}

void WriteTriangle(platform::ScreenVertex* out, const IdTriangle& item, float scale) {
  const float z = item.vertices[0].z;
  for (size_t i = 0; i < kTriangleVertices; ++i) {
    out[i] = MakeVertex(item.vertices[i], z, scale, 0.0f, 0.0f, item.color, item.uv[i * 2],
                        item.uv[i * 2 + 1]);
  }
}

}  // namespace engine
