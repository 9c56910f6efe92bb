/*
 * A platform::RenderDevice for tests that draws nothing and appends each state, scene and draw
 * call to records as a Record. Textures it creates log their uploads into uploads, separately from
 * records. The public fields let a test choose the back-buffer size, the limits, and whether
 * BeginScene succeeds. Describe and Draws read records back.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/RenderDevice.h"

namespace test {

// A render device that draws nothing and writes down every call, in order.
class RecordingDevice : public platform::RenderDevice {
 public:
  // One value for each kind of recorded call.
  enum class Call {
    Clear,
    Begin,
    End,
    Present,
    Layout,
    Depth,
    Blend,
    Texture,
    Draw,
    CreateTarget,
    SetTarget,
    CopyTarget
  };
  struct Record {
    Call call;
    int value = 0;  // depth on/off, blend mode, triangle count, target set or not
    const platform::DeviceTexture* texture = nullptr;
    // Filled only for Draw records.
    std::vector<platform::ScreenVertex> vertices;
  };

  // What a texture sent to the device: the rectangle, or the whole texture.
  struct Upload {
    const platform::DeviceTexture* texture;
    int left, top, width, height;
  };

  // 640 x 480 is the size that Graphics treats as scale 1.
  int width = 640;
  int height = 480;
  int maxPrimitives = 65535;
  int maxTexture = 4096;
  // When false, BeginScene reports failure, though the Begin call is still recorded.
  bool beginSucceeds = true;
  std::vector<Record> records;
  std::vector<Upload> uploads;
  // DrawTriangleList receives no texture, so each Draw record takes the one last bound here.
  const platform::DeviceTexture* boundTexture = nullptr;

  int BackBufferWidth() const override { return width; }
  int BackBufferHeight() const override { return height; }
  // The same limit applies to width and height.
  int MaxTextureWidth() const override { return maxTexture; }
  int MaxTextureHeight() const override { return maxTexture; }
  int MaxPrimitiveCount() const override { return maxPrimitives; }

  void Clear(uint32_t, float) override { Add(Call::Clear); }
  bool BeginScene() override {
    Add(Call::Begin);
    return beginSucceeds;
  }
  void EndScene() override { Add(Call::End); }
  void Present() override { Add(Call::Present); }
  void SetScreenVertexLayout() override { Add(Call::Layout); }
  void SetDepthTest(bool enabled) override { Add(Call::Depth, enabled ? 1 : 0); }
  void SetBlend(platform::BlendMode mode) override {
    Add(Call::Blend, mode == platform::BlendMode::Additive ? 1 : 0);
  }
  void SetTexture(platform::DeviceTexture* texture) override {
    boundTexture = texture;
    // The texture pointer is stored with value 0.
    records.push_back({Call::Texture, 0, texture, {}});
  }
  void DrawTriangleList(const platform::ScreenVertex* vertices, int triangleCount) override {
    // Copies triangleCount * 3 vertices, so 2 triangles keep 6; the caller may then reuse its
    // buffer.
    records.push_back(
        {Call::Draw, triangleCount, boundTexture,
         std::vector<platform::ScreenVertex>(vertices, vertices + triangleCount * 3)});
  }
  std::unique_ptr<platform::DeviceTexture> CreateTexture(int w, int h) override;
  std::unique_ptr<platform::RenderTarget> CreateRenderTarget(int w, int h) override;
  bool SetRenderTarget(platform::RenderTarget* target) override {
    // Records 1 for a capture target and 0 for the back buffer.
    Add(Call::SetTarget, target ? 1 : 0);
    return true;
  }
  bool CopyRenderTarget(platform::RenderTarget&, platform::DeviceTexture& destination, int w,
                        int h) override;

  // The calls as short words, textures by the names given ("?" for others).
  std::vector<std::string> Describe(
      const std::map<const platform::DeviceTexture*, std::string>& names) const;
  std::vector<const Record*> Draws() const;

 private:
  // Records a call with no texture and no vertices.
  void Add(Call call, int value = 0) { records.push_back({call, value, nullptr, {}}); }
};

}  // namespace test
