#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/RenderDevice.h"

struct SDL_Window;

namespace platform {

struct GlShared;

// The render device on an OpenGL 3.3 core context of the game window.
class GlDevice final : public RenderDevice {
 public:
  // Null, with the reason in error, when the window gives no OpenGL 3.3 context or the shaders do
  // not build: a device that would draw garbage is no device.
  static std::unique_ptr<GlDevice> Create(SDL_Window* window, std::string& error);
  ~GlDevice() override;

  int BackBufferWidth() const override { return backBufferWidth_; }
  int BackBufferHeight() const override { return backBufferHeight_; }
  int MaxTextureWidth() const override { return maxTextureSize_; }
  int MaxTextureHeight() const override { return maxTextureSize_; }
  int MaxPrimitiveCount() const override { return kMaxPrimitives; }

  void Clear(uint32_t argb, float depth) override;
  bool BeginScene() override;
  void EndScene() override {}
  void Present() override;
  void SetScreenVertexLayout() override;
  void SetDepthTest(bool enabled) override;
  void SetBlend(BlendMode mode) override;
  void SetTexture(DeviceTexture* texture) override;
  void DrawTriangleList(const ScreenVertex* vertices, int triangleCount) override;
  std::unique_ptr<DeviceTexture> CreateTexture(int width, int height) override;
  std::unique_ptr<RenderTarget> CreateRenderTarget(int width, int height) override;
  bool SetRenderTarget(RenderTarget* target) override;
  bool CopyRenderTarget(RenderTarget& source, DeviceTexture& destination, int width,
                        int height) override;

  // The current target's pixels (back buffer or capture target), top row first, 0xAARRGGBB.
  std::vector<uint32_t> ReadPixels() const;
  // Waits until the device has drawn everything asked of it.
  void Finish();

 private:
  static constexpr int kMaxPrimitives = 65535;

  GlDevice(SDL_Window* window, void* context);
  bool Setup(std::string& error);
  void UseTargetSize(int width, int height);
  // Room in the vertex buffer for that many bytes after what this frame has drawn.
  void ReserveVertexBytes(size_t bytes);

  SDL_Window* window_;
  void* context_;
  std::shared_ptr<GlShared> shared_;
  // Kept from one capture to the next.
  std::vector<uint32_t> copyBand_;
  unsigned program_ = 0;
  unsigned vertexArray_ = 0;
  unsigned vertexBuffer_ = 0;
  // Batches go one after the other into the buffer, from its start again at every frame; its
  // storage grows only when a frame needs more than any before it.
  size_t vertexCapacity_ = 0;  // bytes
  size_t vertexUsed_ = 0;
  unsigned whiteTexture_ = 0;
  int targetSizeUniform_ = -1;
  int backBufferWidth_ = 0;
  int backBufferHeight_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
  int maxTextureSize_ = 0;
  RenderTarget* currentTarget_ = nullptr;
};

// Bits per pixel of the desktop the window opens on (32 when it cannot be told).
int DesktopBitsPerPixel();

}  // namespace platform
