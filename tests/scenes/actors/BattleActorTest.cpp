/*
 * Tests the behaviour every BattleActor shares, through PlainActor, a subclass with fixed answers,
 * and StepAction, an action that logs its updates, draws and deletion into a vector the test owns.
 * The tests cover three areas: the starting values, the shake offsets that StartShake fills and
 * TakeShakeOffset drains, and the action queue. UpdateActions runs that queue through
 * RunFrontAction, and only the front action runs. Each test builds its own actor, so no state
 * carries from one test to the next.
 */
#include "scenes/actors/BattleActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using data::ActionKind;
using scenes::BattleAction;
using scenes::BattleActor;

// The least an actor must answer; the queue runs through the shared body.
class PlainActor : public BattleActor {
 public:
  // Clearing the offsets here is what lets DecideAction stop a running shake, as the
  // alternating-sides test checks.
  void ChooseAction() override { shakeOffsets.clear(); }
  int64_t ModifyIncomingDamage(ActionKind, int64_t damage) override { return damage; }
  int64_t PhysicalDamage(BattleActor*) override { return 0; }
  int64_t FireDamage(BattleActor*) override { return 0; }
  int64_t IceDamage(BattleActor*) override { return 0; }
  int64_t ThunderDamage(BattleActor*) override { return 0; }
  int32_t GetNumber() override { return 1; }
  int64_t GetHp() override { return 10; }
  int64_t GetMaxHp() override { return 10; }
  int64_t GetSpeed() override { return 1; }
  int64_t GetGuardValue() override { return 0; }
  int64_t GetMagic() override { return 0; }
  void ApplyPendingDamage() override {}
  void Heal(int64_t) override {}
  void AddHp(int64_t) override {}
  // The modified damage is kept as pendingDamage, and the hit counts as lethal once it reaches the
  // HP. For example, 10 damage against the fixed HP of 10 returns 1.
  int ReceiveHit(ActionKind kind, int64_t damage) override {
    pendingDamage = ModifyIncomingDamage(kind, damage);
    return pendingDamage >= GetHp();
  }
  void Kill() override {}
  // Returns 1 once RunFrontAction reports the queue finished. An empty queue also gives 1.
  int UpdateActions() override { return RunFrontAction() ? 1 : 0; }
  void PerformAction(BattleActor*) override {}
  void CountKill() override {}
  int TryRescue() override { return 0; }
  void DecideAction() override { ChooseAction(); }
};

// Moves the actor one pixel right per frame for a number of frames and logs its life.
class StepAction : public BattleAction {
 public:
  StepAction(std::string name, int frames, std::vector<std::string>* log)
      : name_(std::move(name)), frames_(frames), log_(log) {}
  // Logging the deletion lets the tests see when the queue or the actor frees an action.
  ~StepAction() override { log_->push_back("delete " + name_); }
  int Update(engine::Vec2* position) override {
    log_->push_back("update " + name_);
    position->x += 1.0f;
    // The count is decremented before the test, so frames 1 finishes on its first update, and
    // frames 0 or below also finish at once.
    return --frames_ <= 0 ? 1 : 0;
  }
  void Draw() override { log_->push_back("draw " + name_); }

 private:
  std::string name_;
  int frames_;
  std::vector<std::string>* log_;
};

using Log = std::vector<std::string>;

TEST(BattleActor, StartsAtZeroWithTheBaseAnswers) {
  PlainActor actor;
  EXPECT_EQ(actor.actionKind, ActionKind::None);
  EXPECT_EQ(actor.pendingDamage, 0);
  EXPECT_TRUE(actor.actions.empty());
  EXPECT_TRUE(actor.shakeOffsets.empty());
  EXPECT_EQ(actor.GetPosition(), &actor.position);
  for (int32_t item :
       {actor.GetGunItem(), actor.GetSwordItem(), actor.GetArmourItem(), actor.GetShieldItem()}) {
    EXPECT_EQ(item, -1);
  }
  EXPECT_EQ(actor.GetLastChargeSpent(), 0);
  EXPECT_EQ(actor.WasCritical(), 0);
  actor.lastRollCritical = 1;
  EXPECT_EQ(actor.WasCritical(), 1);
  // The do-nothing operations leave the actor as it was.
  actor.SpendCharge(5);
  actor.AddCharge(5);
  actor.MarkDefeated();
  actor.FinishingStrike(&actor);
  EXPECT_TRUE(actor.actions.empty());
}

TEST(BattleActor, ShakeOffsetsStepDownByATenthInSinglePrecision) {
  struct Case {
    float amplitude;
    size_t count;
  };
  // Zero, negative and NaN amplitudes give no offsets. An amplitude of 4.0 gives 41 offsets, from
  // 4.0 down by 0.1f steps to a float residue just above zero, and 8.0 gives 81.
  for (const Case& c : {Case{0.0f, 0}, Case{-1.0f, 0}, Case{4.0f, 41}, Case{8.0f, 81},
                        Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
    PlainActor actor;
    actor.StartShake(c.amplitude);
    EXPECT_EQ(actor.shakeOffsets.size(), c.count) << c.amplitude;
  }
  PlainActor actor;
  actor.StartShake(4.0f);
  ASSERT_FALSE(actor.shakeOffsets.empty());
  EXPECT_EQ(actor.shakeOffsets.front(), 4.0f);
  EXPECT_GT(actor.shakeOffsets.back(), 0.0f);
  EXPECT_LT(actor.shakeOffsets.back(), 1e-5f);
  // A new shake starts over.
  actor.StartShake(8.0f);
  EXPECT_EQ(actor.shakeOffsets.size(), 81u);
}

TEST(BattleActor, TakenOffsetsAreTheTenthStepsExactly) {
  for (const float amplitude : {4.0f, 8.0f, 0.35f, 2.5f, 1e10f}) {
    SCOPED_TRACE(amplitude);
    // The steps as a plain list, one subtraction of 0.1f after another.
    std::vector<float> steps;
    // The reference list stops once subtracting 0.1f no longer lowers the value, as for 1e10f,
    // which leaves one entry. The 1000 cap bounds the loop in any case.
    for (float a = amplitude; a > 0.0f && steps.size() < 1000; a -= 0.1f) {
      steps.push_back(a);
      if (!(a - 0.1f < a)) break;
    }
    PlainActor actor;
    actor.StartShake(amplitude);
    ASSERT_EQ(actor.shakeOffsets.size(), steps.size());
    EXPECT_EQ(actor.shakeOffsets.back(), steps.back());
    for (size_t i = 0; i < steps.size(); ++i) {
      // Offsets come from the front, and the sign follows how many are left: odd is positive. With
      // 41 offsets the first is +4.0, the second is -3.9, and the last is positive.
      const bool odd = (steps.size() - i) % 2 == 1;
      ASSERT_EQ(actor.TakeShakeOffset(), odd ? steps[i] : -steps[i]) << i;
    }
    EXPECT_TRUE(actor.shakeOffsets.empty());
    // An emptied list answers 0 rather than failing.
    EXPECT_EQ(actor.TakeShakeOffset(), 0.0f);
  }
}

TEST(BattleActor, AnAmplitudeTooLargeToStepDownStillEnds) {
  PlainActor actor;
  // At 1e10f and at infinity, subtracting 0.1f leaves the value unchanged, so the list must stop
  // after one offset instead of looping.
  actor.StartShake(1e10f);
  EXPECT_EQ(actor.shakeOffsets.size(), 1u);
  actor.StartShake(std::numeric_limits<float>::infinity());
  EXPECT_EQ(actor.shakeOffsets.size(), 1u);
}

TEST(BattleActor, TakenOffsetsAlternateSidesAndChoosingStopsTheShake) {
  PlainActor actor;
  EXPECT_EQ(actor.TakeShakeOffset(), 0.0f);
  actor.StartShake(4.0f);  // 41 offsets: odd first
  const float first = actor.TakeShakeOffset();
  const float second = actor.TakeShakeOffset();
  EXPECT_EQ(first, 4.0f);
  EXPECT_LT(second, 0.0f);
  EXPECT_NEAR(second, -3.9f, 1e-5f);
  // 41 offsets minus the two taken leaves 39.
  EXPECT_EQ(actor.shakeOffsets.size(), 39u);
  actor.DecideAction();
  EXPECT_TRUE(actor.shakeOffsets.empty());
  EXPECT_EQ(actor.TakeShakeOffset(), 0.0f);
}

TEST(BattleActor, AnEmptyQueueReportsDoneAndChangesNothing) {
  PlainActor actor;
  actor.position = {3, 4};
  EXPECT_EQ(actor.UpdateActions(), 1);
  EXPECT_EQ(actor.position.x, 3.0f);
  EXPECT_EQ(actor.position.y, 4.0f);
  // Drawing with nothing queued must not fail.
  actor.DrawFrontAction();
}

TEST(BattleActor, OnlyTheFrontActionRunsAndTheLastOneReportsDoneAsItEnds) {
  Log log;
  PlainActor actor;
  actor.QueueAction(std::make_unique<StepAction>("walk", 2, &log));
  actor.QueueAction(std::make_unique<StepAction>("hit", 1, &log));
  // A null action is not queued, so the size stays 2.
  actor.QueueAction(nullptr);
  EXPECT_EQ(actor.actions.size(), 2u);
  // Only the front action, walk, is drawn.
  actor.DrawFrontAction();
  // Trace: call 1 leaves walk with 1 frame. Call 2 finishes and deletes walk but returns 0 because
  // hit waits. Call 3 finishes hit, empties the queue and returns 1. Three updates in all move x
  // to 3.
  EXPECT_EQ(actor.UpdateActions(), 0);
  EXPECT_EQ(actor.UpdateActions(), 0);  // walk ends, hit starts next call
  EXPECT_EQ(actor.UpdateActions(), 1);
  EXPECT_EQ(actor.position.x, 3.0f);
  EXPECT_EQ(log, (Log{"draw walk", "update walk", "update walk", "delete walk", "update hit",
                      "delete hit"}));
}

TEST(BattleActor, ClearingOrDeletingTheActorDeletesItsActions) {
  Log log;
  {
    PlainActor actor;
    actor.QueueAction(std::make_unique<StepAction>("a", 5, &log));
    // ClearActions deletes at once. The later actions b and c are deleted with the actor, in queue
    // order.
    actor.ClearActions();
    EXPECT_EQ(log, (Log{"delete a"}));
    actor.QueueAction(std::make_unique<StepAction>("b", 5, &log));
    actor.QueueAction(std::make_unique<StepAction>("c", 5, &log));
  }
  EXPECT_EQ(log, (Log{"delete a", "delete b", "delete c"}));

  // Through the base pointer the battle holds.
  log.clear();
  std::unique_ptr<BattleActor> actor = std::make_unique<PlainActor>();
  actor->QueueAction(std::make_unique<StepAction>("d", 5, &log));
  // The PlainActor is destroyed through the BattleActor pointer and still deletes its queued
  // action.
  actor.reset();
  EXPECT_EQ(log, (Log{"delete d"}));
}

}  // namespace
