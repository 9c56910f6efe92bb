/*
 * Checks the screen fades in three ways. First, their updates are stepped alone to count the
 * frames to the end and the alpha reached. Second, they run in the manager, and the full-screen
 * quad each frame queues is read back. Third, one is rendered to a real GL target and its pixels
 * are read. The sine effects step an angle in degrees and take alpha from its sine, while the
 * linear fade adds its step to alpha.
 */
#include "interface/effects/ScreenFades.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "TestSupport.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackFixtures.h"
#include "interface/effects/EffectManager.h"

namespace {

using interface::LinearFade;
using interface::SineFade;
using interface::SineFlash;

// Counts updates up to the first nonzero return, which marks the end. Returns -1 if 10000 updates
// pass without one.
int UpdatesToFinish(interface::Effect& effect) {
  for (int n = 1; n <= 10000; ++n) {
    if (effect.Update() != 0) return n;
  }
  return -1;
}

TEST(ScreenFades, FinishAtTheirFrameCounts) {
  struct Case {
    const char* what;
    std::unique_ptr<interface::Effect> effect;
    int updates;
  };
  // Worked counts: 0.05 per step reaches 1 at update 20. 12 degrees from 0 first reaches 90 or
  // more at 96, on update 8. From 90, the first update ends the fade. 2 degrees from 0 passes 180
  // at 182, on update 91. The 0.0125 fade is expected to need 81 updates, one more than 1 /
  // 0.0125.
  Case cases[] = {
      {"linear 0.05", std::make_unique<LinearFade>(0.05f), 20},
      {"linear 0.0125", std::make_unique<LinearFade>(0.0125f), 81},
      {"sine fade from 0", std::make_unique<SineFade>(0.0f, 12.0f), 8},
      {"sine fade from 90", std::make_unique<SineFade>(90.0f, 12.0f), 1},
      {"sine flash", std::make_unique<SineFlash>(0.0f, 2.0f), 91},
  };
  for (Case& c : cases) EXPECT_EQ(UpdatesToFinish(*c.effect), c.updates) << c.what;
}

TEST(ScreenFades, DefaultsAndEndValues) {
  LinearFade linear(0.05f);
  EXPECT_EQ(linear.rgb, 0xFFFFFFu);
  EXPECT_EQ(linear.layer, 0);
  UpdatesToFinish(linear);
  // A finished linear fade stays exactly at full alpha.
  EXPECT_EQ(linear.alpha, 1.0f);

  SineFade fade(0.0f, 12.0f);
  EXPECT_EQ(fade.rgb, 0u);
  constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
  for (int step = 1; step <= 7; ++step) {
    ASSERT_EQ(fade.Update(), 0);
    EXPECT_FLOAT_EQ(fade.alpha, std::sin(12.0f * step * kDeg)) << step;
  }
  EXPECT_EQ(fade.Update(), 1);
  // On finishing, the angle is held at 90, while alpha keeps sin 96 from the step that passed it.
  EXPECT_EQ(fade.angle, 90.0f);
  EXPECT_FLOAT_EQ(fade.alpha, std::sin(96.0f * kDeg));  // the value of the last step stays

  SineFlash flash(0.0f, 2.0f);
  // 45 steps of 2 degrees reach 90, where the flash peaks.
  for (int step = 1; step <= 45; ++step) flash.Update();
  EXPECT_FLOAT_EQ(flash.alpha, 1.0f);
  UpdatesToFinish(flash);
  EXPECT_EQ(flash.angle, 180.0f);
  EXPECT_EQ(flash.alpha, 0.0f);  // sin 182 is below zero
}

class ScreenFadeDrawTest : public test::QueuedQuadTest {
 protected:
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
  // One tick: update, draw, render; the alpha bytes of what was drawn.
  std::vector<uint32_t> Frame() {
    manager->UpdateAll();
    manager->DrawAll();
    std::vector<uint32_t> colours;
    for (const test::QueuedQuad& quad : RenderQuads()) colours.push_back(quad.color);
    return colours;
  }
  interface::EffectManager* manager = interface::EffectManager::Instance();
};

TEST_F(ScreenFadeDrawTest, AFadeCoversTheScreenOnItsLayerAndIsNeverDrawnOpaque) {
  auto fade = std::make_unique<LinearFade>(0.05f);
  fade->rgb = 0x123456;
  fade->layer = 7;
  manager->Add(std::move(fade));
  std::vector<uint32_t> seen;
  // 25 frames is more than the 20 updates the fade lasts, so later frames draw nothing and are
  // skipped.
  for (int frame = 0; frame < 25; ++frame) {
    manager->UpdateAll();
    manager->DrawAll();
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    if (quads.empty()) continue;
    ASSERT_EQ(quads.size(), 1u);
    const test::QueuedQuad& q = quads[0];
    EXPECT_EQ(q.texture, nullptr);
    EXPECT_FLOAT_EQ(q.corners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(q.corners[0].y, 0.0f);
    EXPECT_FLOAT_EQ(q.corners[3].x, 640.0f);
    EXPECT_FLOAT_EQ(q.corners[3].y, 480.0f);
    EXPECT_FLOAT_EQ(q.corners[0].z, engine::SpriteDepth(7, 0));
    // The low 24 bits of the colour carry the fade's rgb, and the top byte carries its alpha.
    EXPECT_EQ(q.color & 0xFFFFFF, 0x123456u);
    seen.push_back(q.color >> 24);
  }
  // Drawn after updates 1 to 19 (alpha 0.05 to 0.95); the 20th update ends it.
  ASSERT_EQ(seen.size(), 19u);
  // 0.05 times 255 is 12.75, which is kept as 12.
  EXPECT_EQ(seen.front(), static_cast<uint32_t>(0.05f * 255.0f));
  EXPECT_LT(seen.back(), 255u);
  // After the 20th update the fade is gone.
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);
}

TEST_F(ScreenFadeDrawTest, ASineFadeFromNinetyAddedBeforeTheUpdateIsNeverDrawn) {
  // Starting from 90 degrees, the fade ends at its first update and is deleted before the draw
  // runs.
  manager->Add(std::make_unique<SineFade>(90.0f, 12.0f));
  EXPECT_TRUE(Frame().empty());
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);
}

TEST_F(ScreenFadeDrawTest, ALayerOutsideTheTenQueuesNothing) {
  auto fade = std::make_unique<LinearFade>(0.05f);
  // Only layers 0 to 9 are drawn, so layer 10 queues no quad.
  fade->layer = 10;
  manager->Add(std::move(fade));
  EXPECT_TRUE(Frame().empty());
}

class ScreenFadeGlTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }
};

TEST_F(ScreenFadeGlTest, HalfAWhiteFadeOverBlackIsMidGrey) {
  // One update of 0.5 gives alpha 0.5. White at half over the black target gives about 127 in each
  // channel, equal across red, green and blue, at the corners and at the centre.
  LinearFade fade(0.5f);
  fade.Update();
  fade.Draw();
  Draw();
  for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 240}}) {
    const uint32_t p = Pixel(x, y);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 127, 2) << x << "," << y;
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
  }
}

}  // namespace
