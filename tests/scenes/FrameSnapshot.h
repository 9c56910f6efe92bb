#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "platform/GlDevice.h"

namespace test {

// Queues what draw draws and reads the frame back from the real device, without presenting it.
inline std::vector<uint32_t> Snapshot(const std::function<void()>& draw) {
  draw();
  engine::Graphics& graphics = *engine::Graphics::Instance();
  graphics.RenderFrame(0);
  auto* gl = dynamic_cast<platform::GlDevice*>(graphics.device());
  EXPECT_NE(gl, nullptr);
  std::vector<uint32_t> pixels = gl ? gl->ReadPixels() : std::vector<uint32_t>();
  graphics.ResetFrameQueues();
  return pixels;
}

}  // namespace test
