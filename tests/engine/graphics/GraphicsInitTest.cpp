/*
 * Tests how the engine's Graphics singleton starts up in three ways: on a real SDL window, on a
 * window where no GL context can be made, and on a RecordingDevice with a chosen back-buffer size.
 * Message boxes raised during Init are caught by a hook that WatchBoxes installs, and they land in
 * boxes instead of being shown. TearDown ends the fixture's services, removes the hook and sets
 * the requested GL major version back to 3. SDL keeps that attribute as global state, so the 9
 * requested by the failure test would otherwise carry into the tests after it.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RecordingDevice.h"
#include "engine/graphics/TextureManager.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "platform/Window.h"

namespace {

using engine::Graphics;

class GraphicsInitTest : public testing::Test {
 protected:
  test::GameServices services_;
  // Services end first, so Graphics and its device are gone before the hook and the GL attribute
  // are reset.
  void TearDown() override {
    services_.End();
    platform::SetMessageBoxHook({});
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  }
  // Caption and text of each message box, in the order they were raised.
  std::vector<std::pair<std::string, std::string>> boxes;
  // The hook's lambda captures this, so TearDown must clear the hook before the fixture is
  // destroyed.
  void WatchBoxes() {
    platform::SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
      boxes.emplace_back(caption, text);
    });
  }
};

TEST_F(GraphicsInitTest, WindowGivesADeviceAtFullScale) {
  WatchBoxes();
  auto window = platform::Window::Create("TOLVARINE", 640, 480);
  ASSERT_TRUE(window);
  ASSERT_EQ(Graphics::Instance()->Init(window.get(), 1), 1);
  ASSERT_NE(Graphics::Instance()->device(), nullptr);
  EXPECT_EQ(Graphics::Instance()->device()->BackBufferWidth(), 640);
  // A 640 x 480 back buffer is the full-size case, so the scale is exactly 1.
  EXPECT_EQ(Graphics::Instance()->scale, 1.0f);
  EXPECT_TRUE(boxes.empty());

  // The device's textures go with it, while the manager waits for its own step of the teardown.
  ASSERT_EQ(engine::TextureManager::Instance()->CreateBlankTexture("t", 8, 8), 1);
  // Destroying Graphics removes "t" from the manager, but the manager object stays until the
  // services end.
  Graphics::DestroyInstance();
  EXPECT_FALSE(Graphics::Exists());
  ASSERT_TRUE(engine::TextureManager::Exists());
  EXPECT_EQ(engine::TextureManager::Instance()->Find("t"), nullptr);
  // End runs twice in this test, once here and once in TearDown.
  services_.End();
}

TEST_F(GraphicsInitTest, NoContextIsAFailureWithTheDeviceMessage) {
  WatchBoxes();
  auto window = platform::Window::Create("TOLVARINE", 640, 480);
  ASSERT_TRUE(window);
  // No driver offers OpenGL 9: the context cannot be made.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 9);
  EXPECT_EQ(Graphics::Instance()->Init(window.get(), 1), engine::kResultFail);
  EXPECT_EQ(Graphics::Instance()->device(), nullptr);
  // The failed context gives exactly one box and no device.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "Error");
  EXPECT_EQ(boxes[0].second, SJIS("デバイスの初期化に失敗しました\n"
                                  "DirectX9.0cが正しくインストールされているか確認してください。"));
  // Nothing is drawn without a device, and nothing fails.
  Graphics::Instance()->AddQuad(0, engine::DrawItem{});
  Graphics::Instance()->RenderFrame(1);
  EXPECT_EQ(engine::TextureManager::Instance()->CreateBlankTexture("t", 8, 8), 0);
}

TEST_F(GraphicsInitTest, BackBufferSizeChoosesTheScale) {
  struct Case {
    int width, height, result;
    float scale;
  };
  // 400 x 300 is 0.625 of 640 x 480 on both axes, so it gets scale 0.625. 800 x 600 is refused
  // with result 0, and scale then reads 1.0.
  const Case cases[] = {{640, 480, 1, 1.0f}, {400, 300, 1, 0.625f}, {800, 600, 0, 1.0f}};
  for (const Case& c : cases) {
    auto device = std::make_unique<test::RecordingDevice>();
    device->width = c.width;
    device->height = c.height;
    EXPECT_EQ(Graphics::Instance()->InitWithDevice(std::move(device)), c.result) << c.width;
    EXPECT_EQ(Graphics::Instance()->scale, c.scale) << c.width;
    // Ending the services after each case means the next case's InitWithDevice meets a fresh
    // Graphics.
    services_.End();
  }
}

TEST_F(GraphicsInitTest, DefaultStatesAndClearComeWithTheDevice) {
  auto device = std::make_unique<test::RecordingDevice>();
  // The raw pointer is kept before the move hands ownership to Graphics; it stays valid while
  // Graphics holds the device.
  test::RecordingDevice* recording = device.get();
  ASSERT_EQ(Graphics::Instance()->InitWithDevice(std::move(device)), 1);
  // With an empty name map, any bound texture prints as "none" or "?".
  std::vector<std::string> log = recording->Describe({});
  EXPECT_EQ(log, (std::vector<std::string>{"blend alpha", "depth on", "tex none", "clear"}));
}

}  // namespace
