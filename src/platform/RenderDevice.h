#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A pre-transformed vertex: x and y are final back-buffer pixels in the convention where a pixel's
// centre lies on whole numbers (the renderer subtracts 0.5), z is depth 0 (near) to 1, rhw is 1.
struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t color;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

// A 32-bit 0xAARRGGBB texture with a CPU copy; row 0 is the texture's top (v = 0). Lock hands out
// the copy, Unlock sends it to the device. A texture that is not locked again may drop its copy.
// A new texture is blank and makes its copy, of zeros, only when first read or locked.
class DeviceTexture {
 public:
  DeviceTexture(int width, int height);
  virtual ~DeviceTexture() = default;
  DeviceTexture(const DeviceTexture&) = delete;
  DeviceTexture& operator=(const DeviceTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // The pixels, width() per row; pitch is the row length in pixels.
  uint32_t* Lock(int& pitch);
  void Unlock() { Upload(); }
  // Sends only the rectangle of the copy that changed; the rest of the device's texture stays
  // as last sent. The rectangle is clipped to the texture.
  void UnlockRect(int left, int top, int width, int height);
  // Sends rows, pitch pixels apart, as the rectangle at (left, top), which must lie inside the
  // texture; a copy that is held takes them too, one that was dropped or not yet made stays so.
  void Write(int left, int top, int width, int height, const uint32_t* rows, int pitch);
  // The copy; one that was dropped is read back from the device first.
  const std::vector<uint32_t>& pixels() const;
  bool holdsCopy() const { return copy_ == Copy::Held; }

 protected:
  virtual void Upload() = 0;
  // Sends rows as the rectangle; a device that cannot send rows of its own keeps every copy and
  // never needs this.
  virtual void UploadRows(int /*left*/, int /*top*/, int /*width*/, int /*height*/,
                          const uint32_t* /*rows*/, int /*pitch*/) {}
  // Whether Download works; it fills width() * height() pixels from the device's texture.
  virtual bool CanDownload() const { return false; }
  virtual void Download(uint32_t* /*pixels*/) const {}
  // A device that can send part of a texture does; any other sends it whole.
  virtual void UploadRect(int /*left*/, int /*top*/, int /*width*/, int /*height*/) { Upload(); }

 private:
  void Restore() const;

  int width_;
  int height_;
  // Blank: nothing sent yet, so the copy would be zeros; Dropped: the device's texture is the
  // only one.
  enum class Copy { Blank, Held, Dropped };

  // Brought back on demand by the const readers too.
  mutable std::vector<uint32_t> pixels_;
  mutable Copy copy_ = Copy::Blank;
};

// An off-screen colour and depth target of a fixed size. One of the back buffer's size may share
// its storage: what was drawn on the back buffer since the last clear is then lost.
class RenderTarget {
 public:
  virtual ~RenderTarget() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

enum class BlendMode { Alpha, Additive };

// Largest texture side any image may ask for; larger headers are refused before allocating.
constexpr int kMaxTextureSide = 16384;
// Largest image in pixels: a few kilobytes of PNG can claim a side of 16384, and each of the copies
// a load holds at once would then take a gigabyte.
constexpr int64_t kMaxTexturePixels = int64_t{4096} * 4096;

// What the renderer needs of a graphics device: clear, draw streamed triangle lists of screen
// vertices from client memory with one texture, depth and blend switches, present, and an
// off-screen target for the screen capture. Everything else is fixed when the device is made:
// depth less-or-equal, alpha below 0.5/255 discarded (it writes neither colour nor depth), texture
// colour and alpha times vertex colour, nearest sampling, triangles counter-clockwise on the screen
// culled.
class RenderDevice {
 public:
  virtual ~RenderDevice() = default;

  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  virtual int MaxTextureWidth() const = 0;
  virtual int MaxTextureHeight() const = 0;
  virtual int MaxPrimitiveCount() const = 0;

  virtual void Clear(uint32_t argb, float depth) = 0;
  // False when nothing can be drawn this frame.
  virtual bool BeginScene() = 0;
  virtual void EndScene() = 0;
  virtual void Present() = 0;

  // Binds the screen-vertex layout for the draws that follow.
  virtual void SetScreenVertexLayout() = 0;
  // Off: no depth test and no depth writes.
  virtual void SetDepthTest(bool enabled) = 0;
  virtual void SetBlend(BlendMode mode) = 0;
  // Null: untextured, the vertex colour alone.
  virtual void SetTexture(DeviceTexture* texture) = 0;
  virtual void DrawTriangleList(const ScreenVertex* vertices, int triangleCount) = 0;

  // Null when the device cannot make one of that size. The pixels start transparent black, on the
  // device too.
  virtual std::unique_ptr<DeviceTexture> CreateTexture(int width, int height) = 0;
  virtual std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height) = 0;
  // Null returns to the back buffer.
  virtual bool SetRenderTarget(RenderTarget* target) = 0;
  // Copies the target's (0, 0, width, height) into the top-left of the texture, the target's top
  // row into the texture's row 0, opaque (the back buffer has no alpha), and sends it.
  virtual bool CopyRenderTarget(RenderTarget& source, DeviceTexture& destination, int width,
                                int height) = 0;
};

}  // namespace platform
