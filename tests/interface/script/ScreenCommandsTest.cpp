/*
 * Tests the timed screen commands: a wait measured on the global clock, and a fade, an overlay and
 * a flash that draw untextured full-screen quads. The wait fixture installs a manual clock before
 * each test and removes it after. The draw fixture reads back the quads queued in a frame. In
 * these tests Update returns 0 while a command runs and 1 on the update where it finishes.
 */
#include "interface/script/ScreenCommands.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/PackFixtures.h"
#include "platform/Clock.h"

namespace {

using interface::FadeCommand;
using interface::FlashCommand;
using interface::OverlayCommand;
using interface::WaitCommand;

class WaitCommandTest : public testing::Test {
 protected:
  // Clearing the global clock keeps later tests from reading this fixture's clock once the fixture
  // is gone.
  void TearDown() override { platform::SetClock(nullptr); }
  platform::ManualClock clock{1000};
  void SetUp() override { platform::SetClock(&clock); }
};

TEST_F(WaitCommandTest, IsDoneOnceMoreThanItsMillisecondsHavePassed) {
  struct Case {
    int ms;
    uint32_t notYet;  // elapsed at which it still waits
  };
  // A 0 ms wait still holds at 0 elapsed and ends at 1 ms. A 500 ms wait ends at 501. A negative
  // count behaves like 0.
  for (const Case c : {Case{0, 0}, Case{500, 500}, Case{-40, 0}}) {
    // The clock is reset for each case before the wait is constructed, because construction is
    // when the wait takes its start time.
    clock.Set(1000);
    WaitCommand wait(c.ms);
    EXPECT_EQ(wait.Update(), 0) << c.ms;
    clock.Advance(c.notYet);
    EXPECT_EQ(wait.Update(), 0) << c.ms;
    clock.Advance(1);
    EXPECT_EQ(wait.Update(), 1) << c.ms;
  }
}

TEST_F(WaitCommandTest, CountsAcrossTheClockWrap) {
  // The start is 256 ms before the 32-bit clock wraps. By unsigned subtraction, 0x20 is 0x100 +
  // 0x20 = 288 ms later, and 0x2D is 301 ms later.
  clock.Set(0xFFFFFF00u);
  WaitCommand wait(300);
  clock.Set(0x20);  // 0x120 = 288 ms later
  EXPECT_EQ(wait.Update(), 0);
  clock.Set(0x2D);  // 301 ms
  EXPECT_EQ(wait.Update(), 1);
}

class ScreenCommandDrawTest : public test::QueuedQuadTest {
 protected:
  // The colour of each full-screen quad drawn this frame, checked to cover the screen at depth
  // SpriteDepth(layer, 1).
  std::vector<uint32_t> Colours(int layer) {
    // Each quad must be untextured, span 640 by 480 from x 0, and sit at the layer's depth. Only
    // the ARGB colours are returned for comparison.
    std::vector<uint32_t> colours;
    for (const test::QueuedQuad& quad : RenderQuads()) {
      EXPECT_EQ(quad.texture, nullptr);
      EXPECT_FLOAT_EQ(quad.corners[0].x, 0.0f);
      EXPECT_FLOAT_EQ(quad.corners[3].x, 640.0f);
      EXPECT_FLOAT_EQ(quad.corners[3].y, 480.0f);
      EXPECT_FLOAT_EQ(quad.corners[0].z, engine::SpriteDepth(layer, 1));
      colours.push_back(quad.color);
    }
    return colours;
  }
};

TEST_F(ScreenCommandDrawTest, AFadeIsDoneOnItsTwentiethUpdateAndDrawsUpTo95Percent) {
  FadeCommand fade(0x000000, 4);
  fade.Draw();
  EXPECT_EQ(Colours(4), std::vector<uint32_t>{0x00000000u});
  // Alpha rises by 0.05 each update, so after 19 updates it is 0.95 of 255 = 242.25, which is
  // 0xF2. The twentieth update returns 1.
  for (int frame = 1; frame < 20; ++frame) ASSERT_EQ(fade.Update(), 0) << frame;
  fade.Draw();
  EXPECT_EQ(Colours(4), std::vector<uint32_t>{0xF2000000u});  // 0.95 * 255, truncated
  EXPECT_EQ(fade.Update(), 1);

  // A default fade is white on layer 4. After one update its alpha is 0.05 × 255 = 12.75,
  // truncated to 0x0C.
  FadeCommand white;
  EXPECT_EQ(white.rgb, 0xFFFFFFu);
  EXPECT_EQ(white.layer, 4);
  white.Update();
  white.Draw();
  EXPECT_EQ(Colours(4), std::vector<uint32_t>{0x0CFFFFFFu});
}

TEST_F(ScreenCommandDrawTest, TheOverlayCoversTheScreenFromItsTwentiethUpdateOn) {
  // With 20 as its second argument, the overlay draws nothing on updates 1 to 19 and its colour
  // from the 20th on. Update keeps returning 0, so the overlay never ends by itself.
  OverlayCommand overlay(0xFF000000, 20, 4);
  for (int frame = 1; frame < 20; ++frame) {
    EXPECT_EQ(overlay.Update(), 0);
    overlay.Draw();
    ASSERT_TRUE(Colours(4).empty()) << frame;
  }
  for (int frame = 20; frame < 25; ++frame) {
    EXPECT_EQ(overlay.Update(), 0);
    overlay.Draw();
    EXPECT_EQ(Colours(4), std::vector<uint32_t>{0xFF000000u});
  }
}

TEST_F(ScreenCommandDrawTest, AFlashShowsOnCountsTwoAndTwelveAndEndsOnTheTwentyFirstUpdate) {
  FlashCommand flash(0xFFFFFFFF, 0);
  std::vector<int> shown;
  int updates = 0;
  // Only updates that return 0 are counted. The flash's count is recorded on each frame that drew
  // a quad, and the ASSERT bounds the loop.
  while (flash.Update() == 0) {
    ++updates;
    flash.Draw();
    if (!Colours(0).empty()) shown.push_back(flash.count);
    ASSERT_LT(updates, 100);
  }
  // The 21st call is the one that returns 1, so 20 updates ran before it.
  EXPECT_EQ(updates + 1, 21);
  EXPECT_EQ(shown, (std::vector<int>{2, 12}));
}

}  // namespace
