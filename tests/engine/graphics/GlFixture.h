#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/GlDevice.h"
#include "platform/Window.h"

namespace test {

// Graphics on the real OpenGL device of a hidden 640 x 480 window. A failing test leaves the last
// frame it read as <suite>.<test>.png beside the test program, which its next pass removes.
class GlGraphicsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Renders the queues without presenting and reads the back buffer.
  void Draw();
  // The last frame against its golden picture tests/golden/<name>.png.
  testing::AssertionResult FrameMatchesGolden(const std::string& name) const;
  // The last frame's colour at (x, y), without alpha.
  uint32_t Pixel(int x, int y) const;
  // A texture whose pixels come from fn (0xAARRGGBB).
  void MakeTexture(const std::string& name, int width, int height,
                   const std::function<uint32_t(int, int)>& fn);

  // First, so that it ends the services once every other member is gone.
  GameServices services_;
  std::unique_ptr<platform::Window> window;
  platform::GlDevice* gl = nullptr;
  engine::Graphics* graphics = nullptr;
  std::vector<uint32_t> frame;
};

}  // namespace test
