/*
 * Draws queued items through the real OpenGL device and checks the resulting pixels. These tests
 * cover depth between and inside layers, the ordered layers that skip depth, back-face culling,
 * alpha discard, additive blending, exact pixel mapping, screen shake and frame capture into
 * textures. Each test queues items, calls Draw once and reads Pixel. Tests that draw several
 * frames call ResetFrameQueues between them.
 */
#include <gtest/gtest.h>

#include "engine/graphics/GlFixture.h"
#include "engine/graphics/GraphicsFixture.h"

namespace {

using engine::DrawItem;
using engine::Vec3;
using test::Quad;

constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                   kWhite = 0xFFFFFF, kYellow = 0xFFFF00;

class GlRenderTest : public test::GlGraphicsTest {
 protected:
  // An untextured quad at an explicit depth.
  DrawItem Plain(float x, float y, float w, float h, float z, uint32_t rgb) {
    // An empty texture name draws the vertex colour alone. Colours are forced opaque.
    DrawItem item = Quad("", 0, 0, x, y, w, h, 0xFF000000 | rgb);
    // Replaces the layer-and-order depth, so a quad can be placed in front of or behind other
    // layers.
    for (Vec3& corner : item.corners) corner.z = z;
    return item;
  }
  void Solid(const std::string& name, uint32_t argb) {
    MakeTexture(name, 2, 2, [argb](int, int) { return argb; });
  }
};

// Layer 9 has depth 0.9 and layer 0 has depth 0. Red, green and blue stack by depth, not by the
// order they were queued.
TEST_F(GlRenderTest, LayerNineIsFarthestAndLayerZeroNearest) {
  graphics->AddQuad(0, Quad("", 0, 0, 150, 150, 50, 50, 0xFF000000 | kBlue));
  graphics->AddQuad(9, Quad("", 9, 0, 0, 0, 640, 480, 0xFF000000 | kRed));
  graphics->AddQuad(5, Quad("", 5, 0, 100, 100, 200, 200, 0xFF000000 | kGreen));
  Draw();
  EXPECT_EQ(Pixel(50, 50), kRed);
  EXPECT_EQ(Pixel(120, 120), kGreen);
  EXPECT_EQ(Pixel(160, 160), kBlue);
}

TEST_F(GlRenderTest, DepthDecidesInsideALayerAndAcrossLayers) {
  Solid("A", 0xFF000000 | kRed);
  Solid("B", 0xFF000000 | kGreen);
  // "A" is drawn first; the smaller order is in front whatever the drawing order. Orders 0 and 1
  // are one step of 0.00001 apart, which the depth buffer keeps apart.
  graphics->AddQuad(5, Quad("B", 5, 0, 0, 0, 100, 100));
  // At x = 0, B at order 0 (depth 0.5) beats A at 0.50001, though A is bound first.
  graphics->AddQuad(5, Quad("A", 5, 1, 0, 0, 100, 100));
  graphics->AddQuad(5, Quad("A", 5, 0, 200, 0, 100, 100));
  graphics->AddQuad(5, Quad("B", 5, 1, 200, 0, 100, 100));
  // Equal depth: the later one is drawn (less-or-equal).
  graphics->AddQuad(6, Quad("A", 6, 7, 400, 0, 100, 100));
  // Both quads sit at 0.60007; B is drawn later and wins under the less-or-equal test.
  graphics->AddQuad(6, Quad("B", 6, 7, 400, 0, 100, 100));
  // A layer 4 quad pushed behind layer 5 stays behind it.
  DrawItem behind = Plain(0, 200, 100, 100, 0.7f, kBlue);
  graphics->AddQuad(5, Quad("A", 5, 0, 0, 200, 100, 100));
  // Layer 4 draws after layer 5, but at depth 0.7 it fails the test against A's 0.5.
  graphics->AddQuad(4, behind);
  Draw();
  EXPECT_EQ(Pixel(50, 50), kGreen);
  EXPECT_EQ(Pixel(250, 50), kRed);
  EXPECT_EQ(Pixel(450, 50), kGreen);
  EXPECT_EQ(Pixel(50, 250), kRed);
}

TEST_F(GlRenderTest, OrderedLayersNeitherTestNorWriteDepth) {
  graphics->AddQuad(4, Plain(0, 0, 300, 300, engine::SpriteDepth(4, 0), kBlue));
  for (int layer : {3, 2}) {
    const float x = layer == 3 ? 0 : 150;
    // Farther than the layer 4 quad drawn before it, and still drawn over it.
    graphics->AddQuad(layer, Plain(x, 0, 100, 100, 0.9f, kYellow));
    // Where an ordered quad alone has drawn, a layer 1 quad behind its depth still shows.
    graphics->AddQuad(layer, Plain(x + 400, 0, 100, 100, engine::SpriteDepth(layer, 0), kYellow));
    // The red quad is at the ordered quad's depth + 0.05. It still shows, because the yellow quad
    // wrote no depth there.
    graphics->AddQuad(1, Plain(x + 400, 50, 100, 50, engine::SpriteDepth(layer, 0) + 0.05f, kRed));
  }
  Draw();
  EXPECT_EQ(Pixel(50, 50), kYellow);
  EXPECT_EQ(Pixel(200, 50), kYellow);
  EXPECT_EQ(Pixel(120, 200), kBlue);
  EXPECT_EQ(Pixel(450, 25), kYellow);
  EXPECT_EQ(Pixel(450, 75), kRed);
  // At x = 550 only the layer 2 yellow quad covers the pixel, so the red quad behind it shows.
  EXPECT_EQ(Pixel(600, 75), kRed);
}

TEST_F(GlRenderTest, ReversedWindingIsCulledButTextureMirroringShows) {
  MakeTexture("halves", 2, 1, [](int x, int) { return x == 0 ? 0xFFFF0000u : 0xFF00FF00u; });
  DrawItem reversed = Quad("halves", 5, 0, 0, 0, 100, 100);
  // Swapping left with right reverses the winding, so the quad is culled and leaves black.
  std::swap(reversed.corners[0], reversed.corners[1]);
  std::swap(reversed.corners[2], reversed.corners[3]);
  graphics->AddQuad(5, reversed);
  DrawItem mirrored = Quad("halves", 5, 0, 200, 0, 100, 100);
  // Swapping only the u values mirrors the texture: green on the left, red on the right.
  std::swap(mirrored.uLeft, mirrored.uRight);
  graphics->AddQuad(5, mirrored);
  Draw();
  EXPECT_EQ(Pixel(25, 50), kBlack);
  EXPECT_EQ(Pixel(75, 50), kBlack);
  EXPECT_EQ(Pixel(225, 50), kGreen);
  EXPECT_EQ(Pixel(275, 50), kRed);
}

TEST_F(GlRenderTest, TransparentTexelsWriteNeitherColourNorDepth) {
  MakeTexture("a", 2, 1, [](int x, int) { return x == 0 ? 0x00FFFFFFu : 0xFF0000FFu; });
  Solid("b", 0xFF000000 | kRed);
  // "a" is drawn first and nearer; its transparent half must not hide "b".
  graphics->AddQuad(5, Quad("a", 5, 0, 0, 0, 200, 100));
  // "b" is farther, at order 5. It shows through the alpha-0 half of the nearer "a", where neither
  // colour nor depth was written.
  graphics->AddQuad(5, Quad("b", 5, 5, 0, 0, 200, 100));
  Draw();
  EXPECT_EQ(Pixel(50, 50), kRed);
  EXPECT_EQ(Pixel(150, 50), kBlue);
}

TEST_F(GlRenderTest, AdditiveQuadsAddTheirColourWhateverTheirAlpha) {
  graphics->AddQuad(5, Plain(0, 0, 100, 100, 0.5f, 0x404040));
  graphics->AddAdditiveQuad(0, Quad("", 0, 0, 0, 0, 200, 100, 0x80201000));
  Draw();
  auto near = [](uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
      int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
      if (d < -1 || d > 1) return false;
    }
    return true;
  };
  // 0x404040 + 0x201000 = 0x605040. The full colour is added despite alpha 0x80. The predicate
  // allows one step per channel.
  EXPECT_PRED2(near, Pixel(50, 50), 0x605040u);
  EXPECT_PRED2(near, Pixel(150, 50), 0x201000u);
}

TEST_F(GlRenderTest, OnePixelQuadFillsExactlyItsPixelAndTexelsMapOneToOne) {
  graphics->AddQuad(0, Quad("", 0, 0, 10, 10, 1, 1, 0xFFFFFFFF));
  MakeTexture("grid", 4, 4,
              [](int x, int y) { return 0xFF000000u | (x * 60 + 10) << 16 | (y * 60 + 10); });
  graphics->AddQuad(5, Quad("grid", 5, 0, 20, 20, 4, 4));
  Draw();
  for (int y = 8; y <= 12; ++y) {
    for (int x = 8; x <= 12; ++x) {
      // Only (10, 10) is white; the pixels around it stay black.
      EXPECT_EQ(Pixel(x, y), x == 10 && y == 10 ? kWhite : kBlack) << x << ", " << y;
    }
  }
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(Pixel(20 + x, 20 + y), static_cast<uint32_t>((x * 60 + 10) << 16 | (y * 60 + 10)));
    }
  }
  EXPECT_EQ(Pixel(24, 20), kBlack);
  EXPECT_EQ(Pixel(20, 24), kBlack);
}

TEST_F(GlRenderTest, FramesOfManyBatchesDrawEveryQuadAsTheBufferGrows) {
  // One-pixel quads of ten textures on grouped and ordered layers, thousands to a frame, in
  // frames that need more vertex room than any before them and then less again.
  for (int t = 0; t < 10; ++t) {
    Solid("t" + std::to_string(t), 0xFF000000u | static_cast<uint32_t>(t + 1) * 0x101010u);
  }
  for (int quads : {100, 3000, 12000, 40000, 500}) {
    for (int i = 0; i < quads; ++i) {
      // i % 4 of 0 goes to layer 3, 1 goes to layer 2, and 2 or 3 go to layer 6.
      const int layer = i % 4 == 0 ? 3 : i % 4 == 1 ? 2 : 6;
      graphics->AddQuad(layer,
                        Quad("t" + std::to_string(i % 10), layer, 0, static_cast<float>(i % 640),
                             static_cast<float>(i / 640 % 480), 1, 1));
    }
    Draw();
    for (int i = 0; i < quads; i += 37) {
      // Even 40000 quads reach only row 62, so no two quads share a pixel. Every 37th quad is
      // checked for its texture's colour.
      ASSERT_EQ(Pixel(i % 640, i / 640 % 480), static_cast<uint32_t>(i % 10 + 1) * 0x101010u)
          << quads << " quads, quad " << i;
    }
    // The far corner lies beyond every frame's quads and must stay at the clear colour.
    EXPECT_EQ(Pixel(639, 479), kBlack);
    graphics->ResetFrameQueues();
  }
}

TEST_F(GlRenderTest, ScreenOffsetMovesQuadLayersOnly) {
  graphics->SetScreenOffset(0, 4);
  graphics->AddQuad(5, Quad("", 5, 0, 0, 0, 10, 1, 0xFF000000 | kRed));
  graphics->AddAdditiveQuad(0, Quad("", 0, 0, 20, 0, 10, 1, 0xFF000000 | kGreen));
  engine::TriangleItem triangle;
  triangle.vertices = {Vec3{40, 0, 0}, Vec3{50, 0, 0}, Vec3{40, 10, 0}};
  triangle.color = 0xFF0000FF;
  graphics->AddTriangle(1, triangle);
  Draw();
  EXPECT_EQ(Pixel(5, 0), kBlack);
  // The layer quad moves 4 rows down. The additive quad and the triangle stay on row 0.
  EXPECT_EQ(Pixel(5, 4), kRed);
  EXPECT_EQ(Pixel(25, 0), kGreen);
  EXPECT_EQ(Pixel(41, 0), kBlue);
}

TEST_F(GlRenderTest, CaptureHoldsTheScreenTopRowAtTheTextureTop) {
  graphics->AddQuad(5, Quad("", 5, 0, 0, 0, 640, 10, 0xFF000000 | kRed));
  graphics->AddQuad(3, Quad("", 3, 0, 0, 470, 640, 10, 0xFF000000 | kBlue));
  engine::TextureManager* textures = engine::TextureManager::Instance();
  ASSERT_EQ(textures->CreateBlankTexture("capture", 1024, 512), 1);
  platform::DeviceTexture* target = textures->Find("capture")->tiles.at(0).texture.get();
  ASSERT_EQ(graphics->CaptureFrame(target), engine::kResultOk);
  const std::vector<uint32_t>& copy = target->pixels();
  // Screen row 0 lands on texture row 0 and screen row 479 on row 479. Columns 640 and beyond keep
  // their initial 0.
  EXPECT_EQ(copy.at(5), 0xFFFF0000u);
  EXPECT_EQ(copy.at(479 * 1024 + 5), 0xFF0000FFu);
  EXPECT_EQ(copy.at(240 * 1024 + 5), 0xFF000000u);  // opaque, as the back buffer has no alpha
  EXPECT_EQ(copy.at(5 * 1024 + 700), 0u);           // outside the capture: untouched

  // Drawn back onto the screen, the capture stands the right way up.
  graphics->ResetFrameQueues();
  DrawItem back = Quad("capture", 5, 0, 0, 0, 640, 480);
  // UVs limited to the captured 640 × 480 area: 640 / 1024 = 0.625 and 480 / 512 = 0.9375.
  back.uRight = 640.0f / 1024;
  back.vBottom = 480.0f / 512;
  graphics->AddQuad(5, back);
  Draw();
  EXPECT_EQ(Pixel(5, 0), kRed);
  EXPECT_EQ(Pixel(5, 479), kBlue);
  EXPECT_EQ(Pixel(5, 240), kBlack);
}

TEST_F(GlRenderTest, CaptureKeepsEveryRowInItsPlace) {
  // A row of its own colour each, so a row read from the wrong place or band shows.
  auto colour = [](int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 8 | (y * 7 & 0xFF); };
  for (int y = 0; y < 480; ++y) {
    graphics->AddQuad(5, Quad("", 5, 0, 0, static_cast<float>(y), 640, 1, colour(y)));
  }
  engine::TextureManager* textures = engine::TextureManager::Instance();
  ASSERT_EQ(textures->CreateBlankTexture("capture", 1024, 512), 1);
  platform::DeviceTexture* target = textures->Find("capture")->tiles.at(0).texture.get();
  ASSERT_EQ(graphics->CaptureFrame(target), engine::kResultOk);
  const std::vector<uint32_t>& copy = target->pixels();
  for (int y = 0; y < 480; ++y) {
    ASSERT_EQ(copy.at(static_cast<size_t>(y) * 1024 + 639), colour(y)) << y;
  }
  // Row 480 is past the 480 captured rows and stays 0.
  EXPECT_EQ(copy.at(480 * 1024), 0u);
}

TEST_F(GlRenderTest, ATargetOfAnotherSizeHasItsOwnStorage) {
  platform::RenderDevice& device = *graphics->device();
  std::unique_ptr<platform::RenderTarget> small = device.CreateRenderTarget(64, 32);
  ASSERT_NE(small, nullptr);
  std::unique_ptr<platform::DeviceTexture> texture = device.CreateTexture(64, 64);
  ASSERT_NE(texture, nullptr);
  device.Clear(0xFF0000FF, 1.0f);
  ASSERT_TRUE(device.SetRenderTarget(small.get()));
  device.Clear(0xFF00FF00, 1.0f);
  ASSERT_TRUE(device.SetRenderTarget(nullptr));
  // Copies only the 64 × 32 target into the 64 × 64 texture. Row 31 is green and row 32 stays 0.
  ASSERT_TRUE(device.CopyRenderTarget(*small, *texture, 64, 32));
  EXPECT_EQ(texture->pixels().at(31 * 64 + 63), 0xFF00FF00u);
  EXPECT_EQ(texture->pixels().at(32 * 64), 0u);
  // The back buffer kept what was drawn on it.
  const std::vector<uint32_t> screen = gl->ReadPixels();
  // Clearing the target left the back buffer's earlier blue clear in place.
  EXPECT_EQ(screen.at(0) & 0xFFFFFF, kBlue);
}

}  // namespace
