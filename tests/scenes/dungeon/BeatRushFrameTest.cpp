#include <gtest/gtest.h>

#include "BeatRushFixture.h"
#include "engine/graphics/GlFixture.h"
#include "scenes/dungeon/BeatRush.h"

namespace {

using scenes::BeatRush;
using scenes::BeatRushState;

class BeatRushFrameTest : public test::BeatRushTestOn<test::GlGraphicsTest> {
 protected:
  int Inked(int left, int top, int right, int bottom, uint32_t background) const {
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) count += Pixel(x, y) != background;
    }
    return count;
  }
};

// A beat rush on the real device in the middle of its fourth beat: the first dungeon's backdrop,
// the monster at x 240 on the ground line, the member at the right with the arrow over it, the
// beat count at the top, the member's panel and the notice below; compared with its golden.
TEST_F(BeatRushFrameTest, ARushFrameOnTheScreen) {
  BeatRush& made = Make(Member(0));
  made.Start();
  for (int beat = 0; beat < 3; ++beat) {
    ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
    ASSERT_EQ(Frame({kZ}), 0);
    ASSERT_GT(FramesUntilState(BeatRushState::AwaitingMonster), 0);
  }
  ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
  for (int n = 0; n < 25; ++n) ASSERT_EQ(Frame(), 0);
  made.Draw();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("beat-rush-frame"));

  // The sample backdrop of dungeon 1: a moss-green sky darkening to the top.
  const uint32_t sky = Pixel(20, 100);
  EXPECT_EQ(Pixel(600, 100), sky);
  EXPECT_GT((sky >> 8) & 0xFF, sky & 0xFF) << std::hex << sky;
  EXPECT_GT((sky >> 8) & 0xFF, (sky >> 16) & 0xFF) << std::hex << sky;
  // The monster on its ground line, and nothing of it below.
  EXPECT_GT(Inked(200, 200, 280, 300, Pixel(200, 200)), 200);
  // The member, the arrow 32 pixels above it.
  EXPECT_GT(Inked(530, 225, 560, 255, Pixel(530, 225)), 100);
  EXPECT_GT(Inked(538, 202, 550, 214, sky), 20);
  // The beat count at the top centre, the panel and the notice near the bottom.
  EXPECT_GT(Inked(280, 40, 360, 60, Pixel(280, 45)), 30);
  EXPECT_GT(Inked(200, 330, 440, 380, Pixel(0, 479)), 500);
  EXPECT_GT(Inked(200, 400, 440, 440, Pixel(0, 479)), 500);
}

}  // namespace
