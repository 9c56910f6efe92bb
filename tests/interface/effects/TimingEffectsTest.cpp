/*
 * Tests for the timing effects, including the full-screen ScreenBlink, the ScreenShakeEffect
 * offset, FrameDelay and SoundCueEffect. They also cover how EffectManager orders Add, Queue,
 * UpdateAll, DrawAll and PromoteQueuedAndCountActive. The draw tests read back the quads queued
 * for rendering, or real pixels in a GL fixture, and end the game services before the fixture's
 * own teardown. The sound-cue tests record played names through a sound-event player that TearDown
 * removes.
 */
#include "interface/effects/TimingEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackFixtures.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/EffectProbe.h"
#include "interface/effects/SoundEvents.h"

namespace {

using interface::FrameDelay;
using interface::ScreenBlink;
using interface::ScreenShakeEffect;
using interface::SoundCueEffect;

class TimingDrawTest : public test::QueuedQuadTest {
 protected:
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
  // Phase 0 means the blink is ready to draw, and a nonzero phase means it waits. There is one
  // blink, with period 0, in opaque white.
  static std::unique_ptr<ScreenBlink> Blink(int phase) {
    auto blink = std::make_unique<ScreenBlink>();
    blink->phase = phase;
    blink->blinks = 1;
    blink->period = 0;
    blink->colour = 0xFFFFFFFF;
    return blink;
  }
  interface::EffectManager* manager = interface::EffectManager::Instance();
};

// A blink added between UpdateAll and DrawAll is drawn once as a white quad covering 640 by 480 at
// depth 0. The next UpdateAll ends it, leaving nothing drawn and no active effects.
TEST_F(TimingDrawTest, ABlinkAddedAfterTheUpdateIsDrawnOnceAndOneAddedBeforeNever) {
  manager->UpdateAll();
  manager->Add(Blink(0));  // a hit applied during the battle's update
  manager->DrawAll();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(quads[0].corners[3].x, 640.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[3].y, 480.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[0].z, 0.0f);

  manager->UpdateAll();
  manager->DrawAll();
  EXPECT_TRUE(RenderQuads().empty());
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);

  // A blink added before UpdateAll is used up by that update and never reaches a draw.
  manager->Add(Blink(0));
  manager->UpdateAll();
  manager->DrawAll();
  EXPECT_TRUE(RenderQuads().empty());
}

// With phase 1, Draw queues nothing. Update counts the phase down to 0 and returns 1 while keeping
// the blink count.
TEST_F(TimingDrawTest, ABlinkWaitingForPhaseZeroIsNeverDrawn) {
  auto blink = Blink(1);
  blink->Draw();
  EXPECT_TRUE(RenderQuads().empty());
  EXPECT_EQ(blink->Update(), 1);
  EXPECT_EQ(blink->phase, 0);
  EXPECT_EQ(blink->blinks, 1);
  // A second update would reload the phase and count a blink.
  blink->Update();
  EXPECT_EQ(blink->phase, 0);
  EXPECT_EQ(blink->blinks, 0);
}

// The offset is amplitude times the sine, 4 times 1, on y only. A quad queued at y 10 renders at
// 14, and rendering resets the offset to 0.
TEST_F(TimingDrawTest, TheShakeMovesTheQuadLayersForOneFrameOnly) {
  ScreenShakeEffect shake;
  shake.amplitude = 4.0f;
  shake.time = 3.0f;  // sin 90 degrees
  shake.step = 1.0f;
  shake.Draw();
  EXPECT_EQ(graphics->screenOffsetX, 0.0f);
  EXPECT_NEAR(graphics->screenOffsetY, 4.0f, 1e-5f);
  graphics->AddQuad(5, test::Quad("", 5, 0, 10, 10, 20, 20));
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(quads[0].corners[0].y, 14.0f, 1e-4f);
  EXPECT_EQ(graphics->screenOffsetY, 0.0f);  // the frame's end puts it back
}

// Here n counts the calls including the one that returns nonzero. Amplitude 10 lasts 45 updates
// and 5 lasts 32, time 3 cuts amplitude 10 to 4 updates, and 0.5 ends at once. The 1000 cap stops
// a shake that never ends.
TEST(ScreenShake, EndsWhenTheAmplitudeDecaysOrTheTimeRunsOut) {
  struct Case {
    float amplitude, time, step;
    int updates;
  };
  for (const Case& c :
       {Case{10, 120, 1, 45}, Case{5, 120, 1, 32}, Case{10, 3, 1, 4}, Case{0.5f, 120, 1, 1}}) {
    ScreenShakeEffect shake;
    shake.amplitude = c.amplitude;
    shake.time = c.time;
    shake.step = c.step;
    int n = 1;
    while (shake.Update() == 0 && n < 1000) ++n;
    EXPECT_EQ(n, c.updates) << c.amplitude << " " << c.time;
  }
}

// The manager reports the delay active for frames + 1 polls: 1 for 0 frames and 17 for 16. End
// resets the services before the next value.
TEST(FrameDelayTest, HoldsTheCountForFramesPlusOneUpdates) {
  test::GameServices services;
  for (int frames : {0, 16}) {
    auto* manager = interface::EffectManager::Instance();
    auto delay = std::make_unique<FrameDelay>();
    delay->frames = frames;
    manager->Add(std::move(delay));
    int polledNonZero = 0;
    while (manager->PromoteQueuedAndCountActive() != 0 && polledNonZero < 100) {
      ++polledNonZero;
      manager->UpdateAll();
    }
    EXPECT_EQ(polledNonZero, frames + 1) << frames;
    services.End();
  }
}

class SoundCueTest : public test::EffectManagerTest {
 protected:
  void SetUp() override {
    interface::SetSoundEventPlayer([this](const std::string& name) { played.push_back(name); });
  }
  void TearDown() override {
    interface::SetSoundEventPlayer(nullptr);
    test::EffectManagerTest::TearDown();
  }
  std::vector<std::string> played;
};

// The first Update plays "hit", clears soundEvent and returns 1. A second Update finds the name
// empty and plays nothing more.
TEST_F(SoundCueTest, PlaysOnceAtItsFirstUpdateAndEnds) {
  SoundCueEffect cue("hit");
  EXPECT_EQ(cue.Update(), 1);
  EXPECT_TRUE(cue.soundEvent.empty());
  EXPECT_EQ(cue.Update(), 1);
  EXPECT_EQ(played, (std::vector<std::string>{"hit"}));
}

// An empty name plays nothing, and the manager drops the cue at its first UpdateAll.
TEST_F(SoundCueTest, AnEmptyNamePlaysNothingAndIsDeletedAtItsFirstUpdate) {
  manager->Add(std::make_unique<SoundCueEffect>(""));
  manager->UpdateAll();
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);
}

// The queued cue is promoted only after the fixture's three-frame "spin" probe ends, so nothing
// plays during frames 1 to 3.
TEST_F(SoundCueTest, AQueuedCueWaitsForTheRunningEffects) {
  Add("spin", 3);
  manager->Queue(std::make_unique<SoundCueEffect>("vanish"));
  int frame = 0;
  while (manager->PromoteQueuedAndCountActive() != 0 && frame < 10) {
    ++frame;
    manager->UpdateAll();
    if (frame <= 3) {
      EXPECT_TRUE(played.empty()) << frame;
    }
  }
  EXPECT_EQ(frame, 4);  // three frames of spin, then the cue's one update
  EXPECT_EQ(played, (std::vector<std::string>{"vanish"}));
}

// With no player the cue still clears its name and ends.
TEST_F(SoundCueTest, WithoutAPlayerACueIsSilent) {
  interface::SetSoundEventPlayer(nullptr);
  SoundCueEffect cue("hit");
  EXPECT_EQ(cue.Update(), 1);
  EXPECT_TRUE(cue.soundEvent.empty());
}

// The shake moves the ten quad layers only.
class ShakeGlTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }
};

// The shake offset of 4 moves the red quad from rows 100 to 140 down to rows 104 to 144. Row 101
// is therefore black, while rows 105 and 142 are red. The green triangle and the blue additive
// quad keep rows 100 to 140, so row 101 shows them and row 142 under the blue quad is empty.
TEST_F(ShakeGlTest, QuadsMoveDownWhileTrianglesAndAdditiveQuadsStay) {
  MakeTexture("white", 2, 2, [](int, int) { return 0xFFFFFFFFu; });
  ScreenShakeEffect shake;
  shake.amplitude = 4.0f;
  shake.time = 3.0f;
  shake.step = 1.0f;
  shake.Draw();
  graphics->AddQuad(5, test::Quad("white", 5, 0, 100, 100, 40, 40, 0xFFFF0000));
  engine::TriangleItem triangle;
  triangle.textureName = "white";
  const float z = engine::SpriteDepth(5, 0);
  triangle.vertices = {engine::Vec3{300, 100, z}, engine::Vec3{340, 100, z},
                       engine::Vec3{300, 140, z}};
  triangle.color = 0xFF00FF00;
  graphics->AddTriangle(5, triangle);
  graphics->AddAdditiveQuad(5, test::Quad("white", 5, 0, 500, 100, 40, 40, 0xFF0000FF));
  Draw();
  EXPECT_EQ(Pixel(120, 101), 0x000000u);  // the quad left its top rows
  EXPECT_EQ(Pixel(120, 105), 0xFF0000u);
  EXPECT_EQ(Pixel(120, 142), 0xFF0000u);
  EXPECT_EQ(Pixel(305, 101), 0x00FF00u);
  EXPECT_EQ(Pixel(520, 101), 0x0000FFu);
  EXPECT_EQ(Pixel(520, 142), 0x000000u);
}

}  // namespace
