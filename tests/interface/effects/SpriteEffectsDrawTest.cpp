/*
 * Draws the sprite effects against two loose packs and reads back the quads they queue: floating
 * numbers and their single digits, the shooting star and its trail, the monster entrances, fades,
 * ramps, spins, and paths with captions. Quads are told apart by size, depth and centre. Each
 * digit picture has its own width, and depth encodes layer and order through SpriteDepth. Most
 * tests step Update and Draw by hand, while the floating-number test runs the manager until no
 * effect is left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/EntranceEffects.h"
#include "interface/effects/FloatingNumbers.h"
#include "interface/effects/PathEffect.h"
#include "interface/effects/ShootingStarEffect.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/windows/TextBox.h"
#include "interface/windows/TextImagePool.h"

namespace {

using namespace interface;

// Loose "effects.qvt" and "number2.qvt" in a temporary folder; digit d is 2 + 2d pixels wide, so
// a quad's width tells which digit it shows.
class SpriteEffectDrawTest : public test::QueuedQuadTest {
 protected:
  // The archive index is built over the temporary folder, and both packs are then written there as
  // loose files.
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(folder_.path());
    engine::PackWriter effects;
    effects.AddSprite(test::SpriteOf("star.png", "sheet.png", 0, 0, 20, 20, 64, 64));
    effects.AddSprite(test::SpriteOf("x.png", "sheet.png", 0, 20, 40, 30, 64, 64));
    effects.AddFile("sheet.png", White(64));
    test::WriteBytes(folder_.path() / "effects.qvt", effects.Build());
    engine::PackWriter digits;
    for (int d = 0; d < 10; ++d) {
      const std::string name = "number000" + std::to_string(d) + ".png";
      // Digit d sits at y 4d on the 32 by 64 sheet, 2 + 2d wide and 4 tall. Digit 0 is 2 pixels
      // wide and digit 9 is 20.
      digits.AddSprite(test::SpriteOf(name, "digits.png", 0, d * 4, 2 + 2 * d, 4, 32, 64));
    }
    digits.AddFile("digits.png", White(64));
    test::WriteBytes(folder_.path() / "number2.qvt", digits.Build());
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
  static std::vector<uint8_t> White(int size) {
    return test::MakePng(size, size, [](int, int) { return 0xFFFFFFFFu; });
  }
  // The length of the top edge: corner 1 minus corner 0.
  static float Width(const test::QueuedQuad& quad) { return quad.corners[1].x - quad.corners[0].x; }
  static float CentreX(const test::QueuedQuad& quad) {
    return (quad.corners[0].x + quad.corners[3].x) / 2;
  }
  static uint32_t Alpha(const test::QueuedQuad& quad) { return quad.color >> 24; }

 private:
  // The temporary folder the packs are written to. As a member, it outlives TearDown.
  test::TempCurrentFolder folder_;
};

// One digit as first seen: the digit read from its width, its centre x, its rgb, and the frame it
// first appeared in, counted from 1.
struct Digit {
  int digit;
  float centreX;
  uint32_t rgb;
  int firstFrame;
};

// Runs frames as a battle does (update, then draw) and notes where each digit first shows.
std::vector<Digit> FirstShown(const std::vector<std::vector<test::QueuedQuad>>& frames) {
  // Digits are told apart by centre x. Only the first quad at each x is kept, and its digit comes
  // from its width: a quad 8 pixels wide is (8 - 2) / 2 = 3.
  std::vector<Digit> shown;
  std::map<float, bool> seen;
  for (size_t f = 0; f < frames.size(); ++f) {
    for (const test::QueuedQuad& quad : frames[f]) {
      const float x = (quad.corners[0].x + quad.corners[3].x) / 2;
      // operator[] inserts false for an x not yet seen.
      if (seen[x]) continue;
      seen[x] = true;
      const int digit = static_cast<int>(quad.corners[1].x - quad.corners[0].x - 2) / 2;
      shown.push_back({digit, x, quad.color & 0xFFFFFF, static_cast<int>(f) + 1});
    }
  }
  return shown;
}

TEST_F(SpriteEffectDrawTest, FloatingNumbersShowTheirDigitsFromTheRight) {
  struct Case {
    int value;
    std::vector<Digit> digits;
  };
  // 0 shows no digits. 123 shows 3, 2 and 1 from the right, 16 pixels apart, in blue, first drawn
  // in frames 1, 2 and 4. Negatives are red. For INT_MIN, only the last two digits of 2147483648,
  // 8 and 4, are checked, but ten digits must show.
  const std::vector<Case> cases = {
      {0, {}},
      {-7, {{7, 100, 0xFF0000, 1}}},
      {123, {{3, 111, 0x0000FF, 1}, {2, 95, 0x0000FF, 2}, {1, 79, 0x0000FF, 4}}},
      {INT_MIN, {{8, 155, 0xFF0000, 1}, {4, 139, 0xFF0000, 2}}},
  };
  EffectManager& manager = *EffectManager::Instance();
  for (const Case& c : cases) {
    const engine::Vec2 at{100, 300};
    SpawnFloatingNumber(c.value, &at);
    std::vector<std::vector<test::QueuedQuad>> frames;
    int updates = 0;
    // Promotion starts the queued digits once nothing runs, and the loop ends when no effect is
    // left. The limit of 200 updates guards against an effect that never ends.
    while (manager.PromoteQueuedAndCountActive() > 0) {
      manager.UpdateAll();
      manager.DrawAll();
      frames.push_back(RenderQuads());
      ASSERT_LT(++updates, 200);
    }
    std::vector<Digit> shown = FirstShown(frames);
    const size_t expected = c.value == INT_MIN ? 10 : c.digits.size();
    ASSERT_EQ(shown.size(), expected) << c.value;
    for (size_t i = 0; i < c.digits.size(); ++i) {
      EXPECT_EQ(shown[i].digit, c.digits[i].digit) << c.value;
      EXPECT_FLOAT_EQ(shown[i].centreX, c.digits[i].centreX) << c.value;
      EXPECT_EQ(shown[i].rgb, c.digits[i].rgb) << c.value;
      EXPECT_EQ(shown[i].firstFrame, c.digits[i].firstFrame) << c.value;
    }
    // The last digit starts at update max(its delay, 1) and ends 36 updates later.
    if (!c.digits.empty() && c.value != INT_MIN) {
      // Digit i waits 2i updates, so the last of n digits waits 2(n - 1). For 123 that is 4, and 4
      // + 36 = 40 updates. For -7 it is max(0, 1) + 36 = 37.
      const int lastDelay = 2 * static_cast<int>(c.digits.size() - 1);
      EXPECT_EQ(updates, std::max(lastDelay, 1) + 36) << c.value;
    }
  }
}

TEST_F(SpriteEffectDrawTest, ADigitRisesToFullAlphaAtNinetyAndFallsBack) {
  DigitPopEffect digit;
  const engine::Vec2 at{50, 50};
  digit.Setup(1, &at, 0xFF0000FF, 0);
  std::vector<uint32_t> alphas;
  while (digit.Update() == 0) {
    ASSERT_LT(alphas.size(), 1000u);
    digit.Draw();
    std::vector<test::QueuedQuad> quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].corners[0].z, engine::SpriteDepth(1, 1));
    alphas.push_back(Alpha(quads[0]));
  }
  // The 36 draws cover the angle in steps of 5 degrees up to 180. 255 times sin 5 is 22.2, kept as
  // 22, and draw 18 is at 90 degrees.
  ASSERT_EQ(alphas.size(), 36u);
  EXPECT_EQ(alphas[0], 22u);    // sin 5 degrees
  EXPECT_EQ(alphas[17], 255u);  // value 90
  EXPECT_EQ(alphas[35], 0u);    // value 0
}

TEST_F(SpriteEffectDrawTest, AStarIsHiddenDuringItsDelayThenDrawsItsFadingTrail) {
  ShootingStarEffect star;
  // After Setup(2), the star draws nothing at first or after one update. After eight updates it
  // draws itself and a trail of five points.
  star.Setup(2);
  star.position = {300, 100};
  star.scale = 1.0f;
  star.Draw();
  EXPECT_TRUE(RenderQuads().empty());
  star.Update();
  star.Draw();
  EXPECT_TRUE(RenderQuads().empty());
  for (int n = 0; n < 7; ++n) star.Update();
  star.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 6u);
  // The star at order 0, then the trail from the newest point at orders 1 to 5, fainter each.
  std::map<float, const test::QueuedQuad*> byDepth;
  // Quads are keyed by depth, so each order from 0 to 5 must appear.
  for (const auto& quad : quads) byDepth[quad.corners[0].z] = &quad;
  // 256 is above any alpha byte, so the first comparison always passes.
  uint32_t previous = 256;
  for (int order = 0; order <= 5; ++order) {
    ASSERT_TRUE(byDepth.contains(engine::SpriteDepth(0, order))) << order;
    const test::QueuedQuad& quad = *byDepth[engine::SpriteDepth(0, order)];
    EXPECT_LT(Alpha(quad), previous);
    EXPECT_EQ(quad.color & 0xFFFFFF, star.colour & 0xFFFFFF);
    previous = Alpha(quad);
  }
  services_.End();
}

TEST_F(SpriteEffectDrawTest, EntrancesDrawOnlyAfterTheirDelay) {
  const engine::Vec2 point{200, 100};
  EntranceFromAboveEffect above;
  above.Setup("x.png", &point, 0);
  // Nothing shows for the first 21 updates; the 22nd update draws the sprite.
  for (int n = 0; n < 21; ++n) {
    above.Update();
    above.Draw();
    ASSERT_TRUE(RenderQuads().empty()) << n;
  }
  above.Update();
  above.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  // x.png is 30 tall, so a top edge at 109 puts the centre at 124. 255 times sin 18 degrees is
  // 78.8, kept as 78.
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 124.0f - 15.0f);
  EXPECT_EQ(Alpha(quads[0]), 78u);  // sin 18 degrees

  EntranceFromGroundEffect ground;
  ground.Setup("x.png", &point, 0);
  // The ground entrance shows nothing before its first update and is drawn once one update has
  // run, centred at y 252.
  ground.Draw();
  EXPECT_TRUE(RenderQuads().empty());
  ground.Update();
  ground.Draw();
  quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 252.0f - 15.0f);

  // The area runs from x 100 to 300 and y 50 to 150. The picture's left edge stays at 100, while
  // its right edge moves to 100 + 200 times progress.
  const engine::RectF area{100, 50, 300, 150};
  EntranceFromLeftEffect left;
  left.Setup("x.png", &area, 0);
  for (int n = 0; n < 12; ++n) left.Update();
  left.Draw();
  quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 100.0f);
  EXPECT_NEAR(quads[0].corners[3].x, 100.0f + 200.0f * left.progress, 1e-3);
  EXPECT_FLOAT_EQ(quads[0].corners[3].y, 150.0f);
}

TEST_F(SpriteEffectDrawTest, ThunderFlashesAndFireScalesByTheMonsterWidth) {
  const engine::Vec2 point{320, 200};
  const engine::Vec2 size{192, 100};
  EntranceWithFireEffect fire;
  fire.Setup("x.png", &point, &size, 0);
  fire.Update();
  fire.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(Width(quads[0]), 80.0f, 1e-3);  // twice the 40-pixel picture

  EntranceWithThunderEffect thunder;
  thunder.Setup("x.png", &point, &size, 0);
  std::vector<uint32_t> alphas;
  while (thunder.Update() == 0) {
    ASSERT_LT(alphas.size(), 1000u);
    thunder.Draw();
    quads = RenderQuads();
    ASSERT_EQ(quads.size(), 1u);
    alphas.push_back(Alpha(quads[0]));
  }
  // The thunder lasts 12 drawn updates.
  ASSERT_EQ(alphas.size(), 12u);
  // |sin(p * 450)|: peaks near p 0.2 and 0.6, dark near 0.4 and 0.8.
  EXPECT_GT(alphas[1], 240u);
  EXPECT_LT(alphas[4], 20u);
  EXPECT_GT(alphas[6], 240u);
  EXPECT_LT(alphas[9], 20u);
}

TEST_F(SpriteEffectDrawTest, SimpleSpritesUseTheirLayersAlphasAndColours) {
  const engine::Vec2 at{100, 100};
  FadeInEffect backdrop;
  // The colour 0x80FFFF00 gives the quad its rgb of FFFF00, and the effect draws on layer 8.
  backdrop.Setup("effects.qvt", "star.png", &at, 0, 0x80FFFF00);
  for (int n = 0; n < 10; ++n) backdrop.Update();
  backdrop.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_FLOAT_EQ(quads[0].corners[0].z, engine::SpriteDepth(8, 0));
  EXPECT_EQ(quads[0].color & 0xFFFFFF, 0xFFFF00u);
  EXPECT_NEAR(static_cast<float>(Alpha(quads[0])), 127.5f, 1.0f);

  const engine::Vec2 target{200, 100};
  RampEffect bullet;
  bullet.Setup("effects.qvt", "star.png", &at, &target, 0.5f, 0xFFFFFF);
  bullet.Update();
  bullet.Draw();
  quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  // After one update with 0.5, the quad is drawn halfway from 100 to 200, at 150. The position
  // field still reads 100, so the drawn place is not taken from it.
  EXPECT_NEAR(CentreX(quads[0]), 150.0f, 1e-3);
  EXPECT_FLOAT_EQ(bullet.position.x, 100.0f);

  SpinEffect coin;
  coin.Setup("effects.qvt", "star.png", "x.png", &at);
  // After 241 updates the drawn picture is 40 wide, the width of x.png rather than the 20-wide
  // star, and it is on layer 5.
  for (int n = 0; n < 241; ++n) coin.Update();
  coin.Draw();
  quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(Width(quads[0]), 40.0f, 1e-3);
  EXPECT_FLOAT_EQ(quads[0].corners[0].z, engine::SpriteDepth(5, 0));
}

TEST_F(SpriteEffectDrawTest, APathWithACaptionDrawsItsSpriteAndTheBox) {
  std::deque<Waypoint> legs = {{200, 100, 10}};
  PathEffect flight;
  flight.pack = "effects.qvt";
  flight.Setup("effects.qvt", "star.png", "caption", {0, 0}, legs);
  ASSERT_NE(flight.caption, nullptr);
  // The caption box is placed at x 32.
  EXPECT_FLOAT_EQ(flight.caption->x, 32.0f);
  flight.Update();
  flight.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_GE(quads.size(), 2u);
  bool sprite = false;
  for (const auto& quad : quads) {
    // Among the caption box's quads, the sprite is the one at layer 4, order 0, that is 20 wide
    // like star.png.
    if (quad.corners[0].z == engine::SpriteDepth(4, 0) && Width(quad) == 20.0f) sprite = true;
  }
  EXPECT_TRUE(sprite);
}

}  // namespace
