/*
 * Runs Graphics on a real OpenGL device in a 640 × 480 window, so tests can read back the pixels
 * of a rendered frame. SetUp must run first: it hands the device to the Graphics singleton and
 * keeps a non-owning pointer for reading pixels. Draw fills the frame that Pixel and the golden
 * comparison read. MakeTexture fills a blank texture through Lock and Unlock.
 */
#include "engine/graphics/GlFixture.h"

#include "GoldenImage.h"

namespace test {

void GlGraphicsTest::SetUp() {
  window = platform::Window::Create("TOLVARINE", 640, 480);
  ASSERT_TRUE(window);
  std::string error;
  std::unique_ptr<platform::GlDevice> device = platform::GlDevice::Create(window->handle(), error);
  ASSERT_TRUE(device) << error;
  // The raw pointer is taken before the move; Graphics owns the device afterwards.
  gl = device.get();
  graphics = engine::Graphics::Instance();
  ASSERT_EQ(graphics->InitWithDevice(std::move(device)), 1);
}

void GlGraphicsTest::TearDown() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  if (!HasFailure()) {
    RemovePicture(name);
  } else if (frame.size() == 640u * 480u) {
    static_cast<void>(LeavePicture(name, frame, 640, 480));
  }
  // Services end before the window that the device was created on is released.
  services_.End();
  window.reset();
}

void GlGraphicsTest::Draw() {
  graphics->RenderFrame(0);
  frame = gl->ReadPixels();
}

testing::AssertionResult GlGraphicsTest::FrameMatchesGolden(const std::string& name) const {
  return MatchesGolden(name, frame, 640, 480);
}

uint32_t GlGraphicsTest::Pixel(int x, int y) const {
  // The frame is row-major with 640 pixels per row. The mask drops the top (alpha) byte.
  return frame.at(static_cast<size_t>(y) * 640 + x) & 0xFFFFFF;
}

void GlGraphicsTest::MakeTexture(const std::string& name, int width, int height,
                                 const std::function<uint32_t(int, int)>& fn) {
  engine::TextureManager* textures = engine::TextureManager::Instance();
  ASSERT_EQ(textures->CreateBlankTexture(name, width, height), 1);
  platform::DeviceTexture& texture = *textures->Find(name)->tiles.at(0).texture;
  int pitch = 0;
  uint32_t* pixels = texture.Lock(pitch);
  for (int y = 0; y < height; ++y) {
    // The pitch counts pixels per row of the locked memory, so rows are stepped by pitch, not by
    // width.
    for (int x = 0; x < width; ++x) pixels[y * pitch + x] = fn(x, y);
  }
  texture.Unlock();
}

}  // namespace test
