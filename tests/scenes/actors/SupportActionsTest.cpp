/*
 * Tests the support actions that drive a recording actor over a fixed number of updates. Each
 * action is built, bound to the actor or to a facing value, then updated until it returns 1. The
 * tests check the calls logged, the sounds played and the effects spawned. The fixture's log and
 * sound list are shared, so loops clear them between cases.
 */
#include "scenes/actors/SupportActions.h"

#include <gtest/gtest.h>

#include <limits>

#include "ActionFixture.h"
#include "interface/effects/EffectInspection.h"
#include "interface/effects/SpriteEffects.h"
#include "platform/Sjis.h"

namespace {

using Log = std::vector<std::string>;

// The actor writes each call it receives into the fixture's log, where the tests read it back.
class SupportActionTest : public test::ActionTest {
 protected:
  test::RecordingActor actor{&log};
};

// The 20 updates returning 0 and then the logged 70 pin the charge to the twenty-first update, at
// twice the magic of 35.
TEST_F(SupportActionTest, ChargeAddsTwiceTheMagicAtTheTwentyFirstUpdate) {
  scenes::ChargeAction charge;
  EXPECT_EQ(charge.amount, 100);
  actor.magic = 35;
  charge.SetActor(&actor);
  for (int n = 1; n <= 20; ++n) ASSERT_EQ(charge.Update(nullptr), 0) << n;
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(charge.Update(nullptr), 1);
  EXPECT_EQ(log, (Log{"actor: AddCharge 70"}));
  EXPECT_EQ(sounds, Log{SJIS("ためる")});
}

// Twice the largest int64 is 2^64 - 2, which wraps to -2 in two's complement.
TEST_F(SupportActionTest, ChargeOfAHugeMagicWrapsInsteadOfOverflowing) {
  scenes::ChargeAction charge;
  actor.magic = std::numeric_limits<int64_t>::max();
  charge.SetActor(&actor);
  EXPECT_EQ(charge.amount, -2);
}

TEST_F(SupportActionTest, GuardHealsHalfItsValueAtTheFirstUpdate) {
  struct Case {
    int64_t guardValue;
    Log expected;
  };
  // Halving truncates: 41 heals 20, and 1 heals 0, so nothing is logged. A negative value logs
  // nothing either.
  const Case cases[] = {{41, {"actor: AddHp 20"}}, {1, {}}, {-9, {}}};
  for (const Case& c : cases) {
    log.clear();
    sounds.clear();
    actor.guardValue = c.guardValue;
    scenes::GuardAction guard;
    guard.SetActor(&actor);
    EXPECT_EQ(guard.Update(nullptr), 0);
    EXPECT_EQ(log, c.expected) << c.guardValue;
    EXPECT_EQ(RunToEnd(guard), 20);  // 21 in all
    EXPECT_EQ(log, c.expected);      // only once
    EXPECT_EQ(sounds, Log{SJIS("防御")});
  }
}

TEST_F(SupportActionTest, TurnAroundFlipsTheFacingAndEndsAtOnce) {
  int32_t facing = 1;
  // Each update flips the facing between 0 and 1. Built without a pointer, it still ends at once.
  scenes::TurnAroundAction turn(&facing);
  EXPECT_EQ(turn.Update(nullptr), 1);
  EXPECT_EQ(facing, 0);
  EXPECT_EQ(turn.Update(nullptr), 1);
  EXPECT_EQ(facing, 1);
  scenes::TurnAroundAction nobody;
  EXPECT_EQ(nobody.Update(nullptr), 1);
}

TEST_F(SupportActionTest, WaitFlashesOnTwoFramesOfTwentyOne) {
  scenes::WaitAction wait;
  std::vector<int> flashedAt;
  wait.flash = [&](int argument) {
    EXPECT_EQ(argument, 0);
    flashedAt.push_back(wait.counter);
  };
  int updates = 0;
  int done = 0;
  // The cap of 1000 stops the loop if the action never ends.
  while (!done && updates < 1000) {
    done = wait.Update(nullptr);
    ASSERT_LT(++updates, 1000);
    wait.Draw();
  }
  EXPECT_EQ(updates, 21);
  EXPECT_EQ(flashedAt, (std::vector<int>{2, 12}));
  EXPECT_TRUE(sounds.empty());
}

class RapidFireTest : public SupportActionTest {
 protected:
  std::deque<engine::Vec2> points{{400, 100}, {420, 140}, {440, 180}};
};

// Eighty frames give 60 bullets, and 22 frames give two within two updates, so the count tracks
// frames minus twenty.
TEST_F(RapidFireTest, EightyFramesFireSixtyBulletsAndEndAtTheEightyFirst) {
  scenes::RapidFireAction volley(SJIS("連射"));
  int32_t facing = 1;
  volley.Setup(80, &actor, &facing, points);
  EXPECT_EQ(RunToEnd(volley), 81);
  EXPECT_EQ(ActiveEffects(), 60u);
  EXPECT_EQ(sounds, Log{SJIS("連射")});
}

TEST_F(RapidFireTest, BulletsLeaveFromTheSideTheShooterFaces) {
  actor.position = {300, 250};
  for (const int32_t facing : {0, 1}) {
    // Clearing the effects for each facing keeps the bullet count from mixing the two runs.
    interface::EffectManager::Instance()->Clear();
    scenes::RapidFireAction volley("");
    volley.Setup(22, &actor, &facing, points);
    volley.Update(nullptr);
    volley.Update(nullptr);
    const auto bullets = test::RunningEffects<interface::RampEffect>();
    ASSERT_EQ(bullets.size(), 2u) << facing;
    for (const interface::RampEffect* bullet : bullets) {
      // From x = 300 a bullet starts 22 pixels to the facing side: 322 when facing 1, and 278 when
      // facing 0.
      EXPECT_EQ(bullet->position.x, facing ? 322.0f : 278.0f) << facing;
      EXPECT_EQ(bullet->position.y, 250.0f);
      EXPECT_EQ(bullet->pack, "char.qvt");
      EXPECT_EQ(bullet->image, SJIS("弾丸.png"));
      EXPECT_EQ(bullet->step, 0.08f);
      EXPECT_EQ(bullet->colour, 0xFFFFFFFFu);
    }
  }
}

TEST_F(RapidFireTest, TwentyFramesOrFewerFireNothing) {
  for (int frames : {0, 5, 20}) {
    scenes::RapidFireAction volley("");
    // A null facing is accepted.
    volley.Setup(frames, &actor, nullptr, points);
    EXPECT_EQ(RunToEnd(volley), frames + 1);
    EXPECT_EQ(ActiveEffects(), 0u);
  }
}

TEST_F(RapidFireTest, AnEmptyPointListFiresNothing) {
  scenes::RapidFireAction volley("");
  // With no points, the action still takes its 31 updates.
  volley.Setup(30, &actor, nullptr, {});
  EXPECT_EQ(RunToEnd(volley), 31);
  EXPECT_EQ(ActiveEffects(), 0u);
}

}  // namespace
