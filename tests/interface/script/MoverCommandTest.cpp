/*
 * Tests MoverCommand, which walks a ScriptActor along a list of points, taking one point per
 * Update, and forwards shakes to the actor. FigureActor keeps its position and records its shakes.
 * Its PlaceAt resets walkCounter from 7 to 0, which shows that each step goes through PlaceAt.
 */
#include "interface/script/MoverCommand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using interface::MoverCommand;

// A battle figure as the script sees it.
class FigureActor : public interface::ScriptActor {
 public:
  engine::Vec2 GetPosition() override { return position; }
  void PlaceAt(engine::Vec2 place) override {
    position = home = place;
    walkCounter = 0;
  }
  void StartShake(float amplitude) override { shakes.push_back(amplitude); }

  engine::Vec2 position{400, 200};
  engine::Vec2 home{400, 200};
  int walkCounter = 7;
  std::vector<float> shakes;
};

// MoveTo from (400, 200) toward (-160, 160) builds 20 points starting at the current position.
// Each Update places the figure on the next point, and after 20 updates the figure stands 95 % of
// the way there. Later updates leave it still.
TEST(MoverCommand, WalksTwentyPointsAFrameEachAndStopsShortOfTheTarget) {
  FigureActor actor;
  MoverCommand mover(&actor);
  mover.MoveTo({-160, 160});
  ASSERT_EQ(mover.path.size(), 20u);
  EXPECT_FLOAT_EQ(mover.path.front().x, 400.0f);

  EXPECT_EQ(mover.Update(), 0);
  EXPECT_FLOAT_EQ(actor.position.x, 400.0f);
  EXPECT_EQ(actor.walkCounter, 0);
  for (int frame = 2; frame <= 20; ++frame) EXPECT_EQ(mover.Update(), 0);
  EXPECT_TRUE(mover.path.empty());
  // 95 % of the way: 400 - 560 * 0.95, within the float sum's error.
  EXPECT_NEAR(actor.position.x, -132.0f, 0.01f);
  EXPECT_NEAR(actor.position.y, 162.0f, 0.01f);
  EXPECT_FLOAT_EQ(actor.home.x, actor.position.x);

  const engine::Vec2 rest = actor.position;
  mover.Update();
  EXPECT_FLOAT_EQ(actor.position.x, rest.x);
}

// After 5 of the 20 steps, 15 points remain and a second MoveTo adds 20 more, making 35. The new
// leg starts, at index 15, from the position the figure had reached.
TEST(MoverCommand, ASecondWalkStartsFromWhereTheFigureIsThen) {
  FigureActor actor;
  MoverCommand mover(&actor);
  mover.MoveTo({0, 200});
  for (int frame = 0; frame < 5; ++frame) mover.Update();
  const float reached = actor.position.x;
  mover.MoveTo({0, 200});
  ASSERT_EQ(mover.path.size(), 35u);
  EXPECT_FLOAT_EQ(mover.path.at(15).x, reached);
}

// Shake passes amplitude 8 to the actor. With a null actor, MoveTo and Shake change nothing, and
// Update returns 0 without using up the path.
TEST(MoverCommand, ShakesByEightAndIgnoresEverythingWithoutAnActor) {
  FigureActor actor;
  MoverCommand mover(&actor);
  mover.Shake();
  EXPECT_EQ(actor.shakes, std::vector<float>{8.0f});
  EXPECT_EQ(mover.AsMover(), &mover);

  MoverCommand idle(nullptr);
  idle.MoveTo({0, 0});
  idle.Shake();
  EXPECT_TRUE(idle.path.empty());
  idle.path.push_back({1, 1});
  EXPECT_EQ(idle.Update(), 0);
  EXPECT_EQ(idle.path.size(), 1u);
}

}  // namespace
