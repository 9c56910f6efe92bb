#include "scenes/actors/MoveAction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ActionFixture.h"
#include "platform/Sjis.h"

namespace {

using scenes::MoveAction;

class MoveActionTest : public test::ActionTest {};

struct MoveCase {
  engine::Vec2 start, end;
  float speed;
  int frames;
};

TEST_F(MoveActionTest, TakesTheCountedUpdatesAndEndsOnThePoint) {
  const MoveCase cases[] = {
      {{50, 60}, {50, 60}, 12.0f, 1},  // zero velocity reaches the point at once
      {{0, 0}, {100, 0}, 12.0f, 9},    // the ninth passes and snaps
      {{0, 0}, {100, 0}, 24.0f, 5},   {{300, 200}, {200, 200}, 10.0f, 10},
      {{0, 0}, {0, 100}, 0.0f, 1},  // no speed: nowhere to go, so it is there
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y << " at " << c.speed);
    MoveAction move;
    const int counted = move.SetPath(&c.start, &c.end, c.speed);
    EXPECT_EQ(counted, c.frames);
    EXPECT_EQ(move.CountFrames(), counted);  // counting leaves the action as it was
    engine::Vec2 actor{-1, -1};
    EXPECT_EQ(RunToEnd(move, &actor), c.frames);
    EXPECT_EQ(actor.x, c.end.x);
    EXPECT_EQ(actor.y, c.end.y);
  }
}

TEST_F(MoveActionTest, FollowsEveryPointOfThePathAndWritesTheActorEachFrame) {
  MoveAction move;
  const engine::Vec2 start{0, 0}, first{20, 0};
  move.SetPath(&start, &first, 10.0f);
  move.path.push_back({20, 20});
  EXPECT_EQ(move.CountFrames(), 4);
  engine::Vec2 actor;
  EXPECT_EQ(move.Update(&actor), 0);
  EXPECT_FLOAT_EQ(actor.x, 10.0f);
  EXPECT_EQ(move.Update(&actor), 0);  // reaches (20, 0) and turns down
  EXPECT_FLOAT_EQ(move.velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(move.velocity.y, 10.0f);
  EXPECT_EQ(move.Update(&actor), 0);
  EXPECT_EQ(move.Update(&actor), 1);
  EXPECT_FLOAT_EQ(actor.y, 20.0f);
}

TEST_F(MoveActionTest, AnEmptyPathStepsOnceAndFinishes) {
  MoveAction move;
  move.velocity = {3, 4};
  EXPECT_EQ(move.CountFrames(), 0);
  move.AimAtNextPoint(100.0f);  // nothing to aim at: velocity kept
  EXPECT_FLOAT_EQ(move.velocity.x, 3.0f);
  engine::Vec2 actor;
  EXPECT_EQ(move.Update(&actor), 1);
  EXPECT_FLOAT_EQ(actor.x, 3.0f);
  EXPECT_FLOAT_EQ(actor.y, 4.0f);
}

// A step that cannot move the point any more, or a NaN speed, must still end the move.
TEST_F(MoveActionTest, AMoveThatCannotProgressEndsOnItsPoint) {
  const float speeds[] = {1e-6f, std::numeric_limits<float>::quiet_NaN()};
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    MoveAction move;
    const engine::Vec2 start{100000, 0}, end{100100, 0};
    const int counted = move.SetPath(&start, &end, speed);
    EXPECT_GE(counted, 1);
    engine::Vec2 actor;
    EXPECT_EQ(RunToEnd(move, &actor), counted);
    EXPECT_EQ(actor.x, end.x);
  }
}

TEST_F(MoveActionTest, PlaysItsSoundAtTheFirstUpdateOnly) {
  MoveAction move(SJIS("足音"));
  const engine::Vec2 start{0, 0}, end{100, 0};
  move.SetPath(&start, &end, 10.0f);
  RunToEnd(move);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("足音")});
}

}  // namespace
