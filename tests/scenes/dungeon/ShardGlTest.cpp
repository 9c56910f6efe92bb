#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/graphics/GlFixture.h"
#include "engine/graphics/GraphicsFixture.h"
#include "scenes/dungeon/ShardList.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCapture = "___CDUNGEONTEXTURE";

// Red grows to the right, green downwards: a pixel tells where in the frame it came from.
uint32_t Gradient(int x, int y) {
  const uint32_t r = static_cast<uint32_t>(x * 255 / 640);
  const uint32_t g = static_cast<uint32_t>(y * 255 / 480);
  return 0xFF000000u | r << 16 | g << 8 | 0x80;
}

class ShardGlTest : public test::GlGraphicsTest {
 protected:
  // The colour at (x, y) of the captured frame, within a pixel of sampling error.
  void ExpectFrom(int x, int y, float srcX, float srcY) {
    const uint32_t c = Pixel(x, y);
    const uint32_t want = Gradient(static_cast<int>(srcX), static_cast<int>(srcY));
    EXPECT_LE(std::abs(static_cast<int>(c >> 16 & 0xFF) - static_cast<int>(want >> 16 & 0xFF)), 2)
        << std::hex << c << " at " << std::dec << x << "," << y;
    EXPECT_LE(std::abs(static_cast<int>(c >> 8 & 0xFF) - static_cast<int>(want >> 8 & 0xFF)), 2)
        << std::hex << c << " at " << std::dec << x << "," << y;
    EXPECT_EQ(c & 0xFF, 0x80u) << x << "," << y;
  }
};

// The captured frame flies apart: five updates move each shard 24 * (1.01^5 - 1) / 0.01 pixels.
TEST_F(ShardGlTest, ACapturedFrameBreaksIntoFourFlyingShards) {
  MakeTexture("frame", 1024, 512,
              [](int x, int y) { return x < 640 && y < 480 ? Gradient(x, y) : 0u; });
  engine::DrawItem quad = test::Quad("frame", 5, 0, 0, 0, 640, 480);
  quad.uRight = 640.0f / 1024;
  quad.vBottom = 480.0f / 512;
  graphics->AddQuad(5, quad);
  engine::TextureManager* textures = engine::TextureManager::Instance();
  ASSERT_EQ(textures->CreateBlankTexture(kCapture, 1024, 1024), 1);
  ASSERT_EQ(graphics->CaptureFrame(textures->Find(kCapture)->tiles.at(0).texture.get()),
            engine::kResultOk);
  graphics->ResetFrameQueues();

  scenes::ShardList shards;
  shards.Shatter(kCapture);
  // Unmoved, the shards put the frame back together.
  shards.Draw();
  Draw();
  graphics->ResetFrameQueues();
  for (const auto& [x, y] : {std::pair{5, 5}, {320, 100}, {100, 240}, {600, 300}, {320, 470}}) {
    ExpectFrom(x, y, static_cast<float>(x), static_cast<float>(y));
  }

  for (int frame = 0; frame < 5; ++frame) ASSERT_EQ(shards.Update(), 4);
  shards.Draw();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("shatter-frame"));

  constexpr float kMoved = 122.4f;
  ExpectFrom(320, 60, 320, 60 + kMoved);    // top shard, moved up
  ExpectFrom(40, 240, 40 + kMoved, 240);    // left shard, moved left
  ExpectFrom(600, 240, 600 - kMoved, 240);  // right shard, moved right
  ExpectFrom(320, 420, 320, 420 - kMoved);  // bottom shard, moved down
  // The middle of the screen is left empty.
  EXPECT_EQ(Pixel(320, 240), 0u);
  EXPECT_EQ(Pixel(320, 130), 0u);
  EXPECT_EQ(Pixel(210, 240), 0u);

  for (int updates = 0; shards.Update() > 0;) ASSERT_LT(++updates, 1000);
  graphics->ResetFrameQueues();
  shards.Draw();
  Draw();
  EXPECT_EQ(Pixel(320, 60), 0u);
  EXPECT_EQ(Pixel(40, 240), 0u);
}

}  // namespace
