/*
 * Tests TexturePack's draw members on a pack built in memory: six sprites on one 40 x 20 image,
 * with texture coordinates computed for a 64 x 32 texture. Each test calls draw members, then
 * reads back the quads with RenderQuads. It compares corner positions, texture coordinates, the
 * colour word with alpha in its top byte, and depth from SpriteDepth(layer, order), and checks
 * whether each quad came from the additive queue. Further tests cover inputs that must queue
 * nothing: unknown sprite names, NaN or infinite values, zero texture sizes, clips that leave
 * nothing, and null required pointers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/TexturePack.h"

namespace {

using engine::RectF;
using engine::SpriteDepth;
using engine::TexturePack;
using engine::Vec2;
using test::QueuedQuad;

// Texture coordinates are source pixels divided by these sizes, not by the 40 x 20 image.
constexpr float kTexW = 64, kTexH = 32;

// One 40 x 20 image in a 64 x 32 texture, and sprites on it.
class SpriteDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::PackWriter writer;
    // "wide" is 33 x 20 at the origin. "offset" is the same rectangle drawn shifted by (-4, -8).
    // "cell" is 16 x 16 with its source corner at (8, 4).
    writer.AddSprite(test::SpriteOf("wide", "sheet.png", 0, 0, 33, 20, kTexW, kTexH));
    writer.AddSprite(test::SpriteOf("offset", "sheet.png", 0, 0, 33, 20, kTexW, kTexH, -4, -8));
    writer.AddSprite(test::SpriteOf("cell", "sheet.png", 8, 4, 16, 16, kTexW, kTexH));
    writer.AddSprite(test::SpriteOf("tall", "sheet.png", 0, 0, 10, 20, kTexW, kTexH));
    writer.AddSprite(test::SpriteOf("square", "sheet.png", 0, 0, 12, 12, kTexW, kTexH));
    // A texture size of 0 x 0, which cannot yield coordinates.
    writer.AddSprite(test::SpriteOf("sizeless", "sheet.png", 0, 0, 8, 8, 0, 0));
    writer.AddFile("sheet.png", test::MakePng(40, 20, [](int, int) { return 0xFFFFFFFFu; }));
    ASSERT_EQ(pack.LoadFromMemory("test.qvt", writer.Build()), engine::kResultOk);
  }

  // Expects exactly one quad, and returns an empty quad when none came, so the checks that follow
  // fail instead of crashing.
  QueuedQuad One() {
    const std::vector<QueuedQuad> quads = RenderQuads();
    EXPECT_EQ(quads.size(), 1u);
    return quads.empty() ? QueuedQuad{} : quads.front();
  }

  TexturePack pack;
};

void ExpectCorners(const QueuedQuad& q, float left, float top, float right, float bottom) {
  const float expected[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(q.corners[i].x, expected[i][0]) << "corner " << i;
    EXPECT_FLOAT_EQ(q.corners[i].y, expected[i][1]) << "corner " << i;
  }
}

void ExpectUv(const QueuedQuad& q, float uLeft, float uRight, float vTop, float vBottom) {
  EXPECT_FLOAT_EQ(q.uLeft, uLeft);
  EXPECT_FLOAT_EQ(q.uRight, uRight);
  EXPECT_FLOAT_EQ(q.vTop, vTop);
  EXPECT_FLOAT_EQ(q.vBottom, vBottom);
}

void ExpectDepth(const QueuedQuad& q, int layer, int order) {
  for (const engine::Vec3& c : q.corners) EXPECT_FLOAT_EQ(c.z, SpriteDepth(layer, order));
}

TEST_F(SpriteDrawTest, CentreAndTopLeftAnchors) {
  const Vec2 at{100, 100};
  // Centred at (100, 100), the 33 x 20 sprite spans 83.5 to 116.5 and 90 to 110. Alpha 0.5 becomes
  // the colour byte 0x7F.
  pack.DrawSprite("wide", 4, 7, &at, nullptr, 0.5f);
  QueuedQuad q = One();
  ExpectCorners(q, 83.5f, 90, 116.5f, 110);
  ExpectUv(q, 0, 33 / kTexW, 0, 20 / kTexH);
  EXPECT_EQ(q.color, 0x7FFFFFFFu);
  ExpectDepth(q, 4, 7);
  EXPECT_FALSE(q.additive);
  EXPECT_NE(q.texture, nullptr);

  // Anchored at its top left with offset (-4, -8), the sprite starts at (96, 92) and ends at (129,
  // 112).
  pack.DrawSprite("offset", 4, 7, nullptr, &at, 1.0f);
  q = One();
  ExpectCorners(q, 96, 92, 129, 112);
  EXPECT_EQ(q.color, 0xFFFFFFFFu);

  // The centre wins over the top-left; with neither nothing is drawn.
  pack.DrawSprite("offset", 4, 7, &at, &at, 1.0f);
  // With a centre, the sprite's offset isn't applied.
  ExpectCorners(One(), 83.5f, 90, 116.5f, 110);
  pack.DrawSprite("offset", 4, 7, nullptr, nullptr, 1.0f);
  EXPECT_TRUE(RenderQuads().empty());
}

TEST_F(SpriteDrawTest, ExScalesThenTurnsClockwiseAboutTheAnchor) {
  const Vec2 centre{200, 200};
  const float scale = 2, angle = std::numbers::pi_v<float> / 2;
  // Half extents of 33 x 20 turned clockwise in y-down screen space: top-left (-33, -20) maps to
  // (20, -33), which is (220, 167). The colour is passed whole, with no separate alpha.
  pack.DrawSpriteEx("wide", 6, 1, 0x80102030, &centre, nullptr, &scale, &angle);
  const QueuedQuad q = One();
  // 66 x 40 after scaling, turned a quarter clockwise: the former top edge is on the right.
  const float expected[4][2] = {{220, 167}, {220, 233}, {180, 167}, {180, 233}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(q.corners[i].x, expected[i][0], 1e-3) << i;
    EXPECT_NEAR(q.corners[i].y, expected[i][1], 1e-3) << i;
  }
  EXPECT_EQ(q.color, 0x80102030u);
  ExpectDepth(q, 6, 1);

  // Scale alone, about a top-left anchor: the pixel rectangle grows away from the anchor.
  const Vec2 at{100, 100};
  const float half = 0.5f;
  // The offset scales with the sprite: (-2, -4) from the anchor, then 16.5 x 10.
  pack.DrawSpriteEx("offset", 6, 1, 0xFFFFFFFF, nullptr, &at, &half, nullptr);
  ExpectCorners(One(), 98, 96, 114.5f, 106);
}

TEST_F(SpriteDrawTest, RotatedScaledAndMirroredMembers) {
  const Vec2 centre{100, 100};
  pack.DrawSpriteRotated("wide", 5, 0, &centre, 0.0f, 1.0f);
  ExpectCorners(One(), 83.5f, 90, 116.5f, 110);

  // Alpha 0.25 gives 0x3F.
  pack.DrawSpriteRotated("square", 5, 0, &centre, std::numbers::pi_v<float>, 0.25f);
  QueuedQuad q = One();
  // Half a turn puts the top-left corner at the bottom right.
  EXPECT_NEAR(q.corners[0].x, 106, 1e-4);
  EXPECT_NEAR(q.corners[0].y, 106, 1e-4);
  EXPECT_EQ(q.color, 0x3FFFFFFFu);

  // Scale 2 centred gives 66 x 40 about (100, 100). The colour's top byte comes from alpha 1.0.
  pack.DrawSpriteScaled("wide", 5, 0, &centre, 2.0f, 1.0f, 0x102030);
  q = One();
  ExpectCorners(q, 67, 80, 133, 120);
  EXPECT_EQ(q.color, 0xFF102030u);

  pack.DrawSpriteScaledRotated("wide", 5, 0, &centre, 1.0f, 0.0f, 1.0f, 0x00FF00, 1);
  q = One();
  ExpectCorners(q, 83.5f, 90, 116.5f, 110);
  ExpectUv(q, 33 / kTexW, 0, 0, 20 / kTexH);  // mirrored: positions stay, u swaps
  EXPECT_EQ(q.color, 0xFF00FF00u);
}

TEST_F(SpriteDrawTest, RegionTextureCoordinatesStartAtTheSpritesSourceCorner) {
  const RectF src{2, 3, 10, 11}, dst{50, 60, 66, 76};
  // The source rectangle is relative to the cell's corner (8, 4): u runs from (8 + 2) / 64 to (8 +
  // 10) / 64, and v from (4 + 3) / 32 to (4 + 11) / 32.
  pack.DrawSpriteRegion("cell", 2, 3, &src, &dst, 1.0f, 0);
  QueuedQuad q = One();
  ExpectCorners(q, 50, 60, 66, 76);
  ExpectUv(q, 10 / kTexW, 18 / kTexW, 7 / kTexH, 15 / kTexH);
  ExpectDepth(q, 2, 3);

  // The last argument 1 swaps uLeft and uRight.
  pack.DrawSpriteRegion("cell", 2, 3, &src, &dst, 1.0f, 1);
  ExpectUv(One(), 18 / kTexW, 10 / kTexW, 7 / kTexH, 15 / kTexH);
}

TEST_F(SpriteDrawTest, BottomClipCutsTheSourceFromItsTop) {
  // The lower 16 pixels of the cell over a 40-pixel destination, clipped halfway down.
  const RectF src{0, 8, 16, 24}, dst{0, 0, 40, 40};
  const float clip = 20;
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, &clip, nullptr, nullptr, &src, &dst, 1.0f);
  QueuedQuad q = One();
  ExpectCorners(q, 0, 0, 40, 20);
  // v spans 12 to 28 over 40 pixels, so a clip at 20 keeps half of it: 12 + 16 * 20 / 40 = 20.
  ExpectUv(q, 8 / kTexW, 24 / kTexW, 12 / kTexH, 20 / kTexH);

  // A clip below the destination cuts nothing.
  const float below = 90;
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, &below, nullptr, nullptr, &src, &dst, 1.0f);
  ExpectUv(One(), 8 / kTexW, 24 / kTexW, 12 / kTexH, 28 / kTexH);

  // The other clips move their edges only.
  const float top = 10, left = 4, right = 30;
  pack.DrawSpriteRegionClipped("cell", 5, 0, &top, nullptr, &left, &right, &src, &dst, 1.0f);
  q = One();
  ExpectCorners(q, 4, 10, 30, 40);
  ExpectUv(q, 8 / kTexW, 24 / kTexW, 12 / kTexH, 28 / kTexH);

  // The additive variant clips the same way; alpha 0.5 gives 0x7F.
  pack.DrawSpriteRegionClippedAdditive("cell", 5, 0, nullptr, &clip, nullptr, nullptr, &src, &dst,
                                       0.5f);
  q = One();
  EXPECT_TRUE(q.additive);
  ExpectCorners(q, 0, 0, 40, 20);
  EXPECT_EQ(q.color, 0x7FFFFFFFu);
}

TEST_F(SpriteDrawTest, ClipsOrDestinationsThatLeaveNothingQueueNothing) {
  const RectF src{0, 0, 16, 16}, dst{0, 10, 40, 50}, flat{0, 10, 40, 10};
  // The destination runs from y 10 to 50 and x 0 to 40.
  const float atTop = 10, above = 5, past = 45, before = 41;
  // A bottom clip at 10 or 5 leaves zero or negative height. Top and bottom clips both at 45 leave
  // nothing. A left clip at 41 passes the right edge. The flat destination already has zero
  // height.
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, &atTop, nullptr, nullptr, &src, &dst, 1.0f);
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, &above, nullptr, nullptr, &src, &dst, 1.0f);
  pack.DrawSpriteRegionClipped("cell", 5, 0, &past, &past, nullptr, nullptr, &src, &dst, 1.0f);
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, nullptr, &before, nullptr, &src, &dst, 1.0f);
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, &past, nullptr, nullptr, &src, &flat, 1.0f);
  pack.DrawSpriteRegionClippedAdditive("cell", 5, 0, nullptr, &above, nullptr, nullptr, &src, &dst,
                                       1.0f);
  EXPECT_TRUE(RenderQuads().empty());
}

TEST_F(SpriteDrawTest, StretchedFractionsAndFit) {
  const RectF dst{10, 10, 110, 60};
  const RectF leftHalf{0, 0, 0.5f, 1};
  // The left half of the 16-pixel-wide cell: u from 8 / 64 to 16 / 64, with v over the full 4 to
  // 20.
  pack.DrawSpriteStretched("cell", &dst, 5, 2, &leftHalf, 1.0f, 0);
  QueuedQuad q = One();
  ExpectCorners(q, 10, 10, 110, 60);
  ExpectUv(q, 8 / kTexW, 16 / kTexW, 4 / kTexH, 20 / kTexH);
  ExpectDepth(q, 5, 2);

  pack.DrawSpriteStretched("cell", &dst, 5, 2, &leftHalf, 1.0f, 1);
  ExpectUv(One(), 16 / kTexW, 8 / kTexW, 4 / kTexH, 20 / kTexH);

  // The whole cell, mirrored, so u runs from 24 / 64 back to 8 / 64.
  pack.DrawSpriteStretchedArgs("cell", 5, 2, &dst, 1.0f, 1);
  ExpectUv(One(), 24 / kTexW, 8 / kTexW, 4 / kTexH, 20 / kTexH);

  const RectF box{10, 10, 110, 110};
  const struct {
    const char* sprite;
    float right, bottom;
  } fits[] = {{"tall", 60, 110}, {"square", 110, 110}};
  for (const auto& f : fits) {
    pack.DrawSpriteFit(f.sprite, 5, 0, &box, 1.0f, 0x336699);
    q = One();
    ExpectCorners(q, 10, 10, f.right, f.bottom);
    EXPECT_EQ(q.color, 0xFF336699u);
  }
  // 33 x 20: the full width and 20/33 of the height.
  pack.DrawSpriteFit("wide", 5, 0, &box, 1.0f, 0xFFFFFF);
  ExpectCorners(One(), 10, 10, 110, 10 + 100.0f * 20 / 33);
}

TEST_F(SpriteDrawTest, AdditiveSpriteGoesToTheAdditiveQueue) {
  const Vec2 at{100, 100};
  // Drawn first, the additive sprite still reaches the device second, after the normal queue.
  pack.DrawSpriteAdditive("wide", 0, 0, &at, nullptr, 1.0f);
  pack.DrawSprite("wide", 0, 0, &at, nullptr, 1.0f);
  const std::vector<QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FALSE(quads[0].additive);
  EXPECT_TRUE(quads[1].additive);
  ExpectCorners(quads[1], 83.5f, 90, 116.5f, 110);
}

TEST_F(SpriteDrawTest, AlphaIsClampedBeforeItBecomesTheColourByte) {
  const struct {
    float alpha;
    uint32_t color;
  } cases[] = {{1.0f, 0xFFFFFFFF},   {0.5f, 0x7FFFFFFF},
               {0.0f, 0x00FFFFFF},   {1.5f, 0xFFFFFFFF},
               {-0.25f, 0x00FFFFFF}, {std::numeric_limits<float>::quiet_NaN(), 0x00FFFFFF}};
  const Vec2 at{100, 100};
  for (const auto& c : cases) {
    pack.DrawSprite("wide", 5, 0, &at, nullptr, c.alpha);
    EXPECT_EQ(One().color, c.color) << c.alpha;
  }
}

// Every member, by name, with sensible arguments.
std::vector<std::pair<const char*, std::function<void(TexturePack&, const std::string&)>>>
AllMembers() {
  // These are static so the capture-free lambdas can refer to them after AllMembers returns.
  static const Vec2 at{100, 100};
  static const RectF src{0, 0, 8, 8}, dst{10, 10, 50, 50}, frac{0, 0, 1, 1};
  static const float scale = 1, angle = 0.5f, clip = 30;
  return {
      {"DrawSprite",
       [](TexturePack& p, const std::string& n) { p.DrawSprite(n, 5, 0, &at, nullptr, 1); }},
      {"DrawSpriteEx",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteEx(n, 5, 0, ~0u, &at, nullptr, &scale, &angle);
       }},
      {"DrawSpriteRotated",
       [](TexturePack& p, const std::string& n) { p.DrawSpriteRotated(n, 5, 0, &at, 0.5f, 1); }},
      {"DrawSpriteScaled",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteScaled(n, 5, 0, &at, 2, 1, 0xFFFFFF);
       }},
      {"DrawSpriteScaledRotated",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteScaledRotated(n, 5, 0, &at, 2, 1, 1, 0xFFFFFF, 1);
       }},
      {"DrawSpriteRegion",
       [](TexturePack& p, const std::string& n) { p.DrawSpriteRegion(n, 5, 0, &src, &dst, 1, 0); }},
      {"DrawSpriteRegionClipped",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteRegionClipped(n, 5, 0, nullptr, &clip, nullptr, nullptr, &src, &dst, 1);
       }},
      {"DrawSpriteStretched",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteStretched(n, &dst, 5, 0, &frac, 1, 0);
       }},
      {"DrawSpriteStretchedArgs",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteStretchedArgs(n, 5, 0, &dst, 1, 0);
       }},
      {"DrawSpriteFit",
       [](TexturePack& p, const std::string& n) { p.DrawSpriteFit(n, 5, 0, &dst, 1, 0xFFFFFF); }},
      {"DrawSpriteAdditive",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteAdditive(n, 5, 0, &at, nullptr, 1);
       }},
      {"DrawSpriteRegionClippedAdditive",
       [](TexturePack& p, const std::string& n) {
         p.DrawSpriteRegionClippedAdditive(n, 5, 0, nullptr, &clip, nullptr, nullptr, &src, &dst,
                                           1);
       }},
  };
}

TEST_F(SpriteDrawTest, EveryMemberDrawsAKnownSpriteAndNothingForAMissingOne) {
  for (const auto& [member, draw] : AllMembers()) {
    // A known sprite gives one quad and an unknown name gives none, for each member.
    draw(pack, "cell");
    EXPECT_EQ(RenderQuads().size(), 1u) << member;
    draw(pack, "missing.png");
    EXPECT_TRUE(RenderQuads().empty()) << member;
  }
  // Looking up a missing sprite changed nothing in the pack.
  EXPECT_EQ(pack.spriteDefs().size(), 6u);
  EXPECT_EQ(pack.createdTextures(), (std::set<std::string>{"sheet.png"}));
}

TEST_F(SpriteDrawTest, NoNaNOrInfinityReachesTheQueue) {
  // A texture size of 0 can't give texture coordinates.
  const RectF src{0, 0, 8, 8}, dst{10, 10, 50, 50};
  const float clip = 30;
  // Both region members refuse the zero-sized texture.
  pack.DrawSpriteRegion("sizeless", 5, 0, &src, &dst, 1, 0);
  pack.DrawSpriteRegionClipped("sizeless", 5, 0, nullptr, &clip, nullptr, nullptr, &src, &dst, 1);
  // Nor can arguments that are not numbers.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vec2 at{100, 100}, nowhere{nan, 100};
  // A NaN position, an infinite scale, a NaN angle and a NaN fraction each queue nothing.
  pack.DrawSprite("cell", 5, 0, &nowhere, nullptr, 1);
  pack.DrawSpriteScaled("cell", 5, 0, &at, inf, 1, 0xFFFFFF);
  pack.DrawSpriteRotated("cell", 5, 0, &at, nan, 1);
  const RectF nanFrac{0, 0, nan, 1};
  pack.DrawSpriteStretched("cell", &dst, 5, 0, &nanFrac, 1, 0);
  EXPECT_TRUE(RenderQuads().empty());
}

TEST_F(SpriteDrawTest, RequiredPointersThatAreMissingQueueNothing) {
  const RectF rect{0, 0, 8, 8};
  const float clip = 4;
  // Null anchors, source or destination rectangles, fractions, and a null fit box each queue
  // nothing.
  pack.DrawSpriteRotated("cell", 5, 0, nullptr, 0, 1);
  pack.DrawSpriteScaled("cell", 5, 0, nullptr, 1, 1, 0);
  pack.DrawSpriteScaledRotated("cell", 5, 0, nullptr, 1, 0, 1, 0, 0);
  pack.DrawSpriteRegion("cell", 5, 0, nullptr, &rect, 1, 0);
  pack.DrawSpriteRegion("cell", 5, 0, &rect, nullptr, 1, 0);
  pack.DrawSpriteRegionClipped("cell", 5, 0, nullptr, &clip, nullptr, nullptr, &rect, nullptr, 1);
  pack.DrawSpriteStretched("cell", nullptr, 5, 0, nullptr, 1, 0);
  pack.DrawSpriteFit("cell", 5, 0, nullptr, 1, 0);
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
