/*
 * Drives the manager singleton with probe effects that log each update, draw and deletion into one
 * shared log, then checks the order of those entries. The tests fix when queued effects start and
 * when finished ones are deleted. They also cover how effects added during a walk are handled, and
 * how Clear and destroying the manager free what they hold.
 */
#include "interface/effects/EffectManager.h"

#include <gtest/gtest.h>

#include "interface/effects/EffectProbe.h"
#include "interface/effects/SoundEvents.h"
#include "interface/effects/TimingEffects.h"

namespace {

using Log = std::vector<std::string>;

class EffectManagerTest : public test::EffectManagerTest {};

TEST_F(EffectManagerTest, PromoteStartsTheQueueOnlyWhenNothingRuns) {
  Queue("a");
  Queue("b");
  Queue("c");
  // Promotion happens only when nothing is active. Here all three move over, and the returned
  // count is the new active count.
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 3);
  EXPECT_EQ(manager->QueuedCount(), 0u);
  manager->UpdateAll();
  EXPECT_EQ(log, (Log{"update a", "update b", "update c"}));

  manager->Clear();
  log.clear();
  Add("running");
  Queue("waiting");
  // With one effect running, the queued one stays queued and only the running one is counted.
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 1);
  EXPECT_EQ(manager->QueuedCount(), 1u);
  manager->UpdateAll();
  EXPECT_EQ(log, (Log{"update running"}));
}

TEST_F(EffectManagerTest, AQueuedEffectWaitsForAPoll) {
  Queue("waiting");
  for (int i = 0; i < 5; ++i) {
    manager->UpdateAll();
    manager->DrawAll();
  }
  // Updates and draws never promote the queue; only PromoteQueuedAndCountActive does.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(manager->QueuedCount(), 1u);
}

TEST_F(EffectManagerTest, AFinishedEffectIsDeletedAtItsUpdate) {
  manager->UpdateAll();  // nothing to do
  Add("once", 1);
  manager->UpdateAll();
  // An effect lasting one update is deleted in the same UpdateAll that runs it.
  EXPECT_EQ(log, (Log{"update once", "delete once"}));
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);
}

TEST_F(EffectManagerTest, TwoFinishingInOneWalkAreDeletedAndTheOneBetweenStillRuns) {
  Add("first", 1);
  Add("middle");
  Add("last", 1);
  manager->UpdateAll();
  // Deleting during the walk must not skip the effect that follows the deleted one.
  EXPECT_EQ(log,
            (Log{"update first", "delete first", "update middle", "update last", "delete last"}));
  EXPECT_EQ(manager->ActiveCount(), 1u);
}

TEST_F(EffectManagerTest, AnEffectAddedDuringTheWalkRunsInTheSameWalk) {
  test::ProbeEffect* maker = Add("maker", 1);
  // The effect added from inside an update is reached later in the same UpdateAll.
  maker->onUpdate = [this] { Add("made", 1); };
  manager->UpdateAll();
  EXPECT_EQ(log, (Log{"update maker", "delete maker", "update made", "delete made"}));
}

TEST_F(EffectManagerTest, DrawAllDrawsTheRunningEffectsInOrderAndNotTheQueued) {
  Add("a");
  Add("b");
  Queue("q");
  manager->DrawAll();
  EXPECT_EQ(log, (Log{"draw a", "draw b"}));
}

TEST_F(EffectManagerTest, ClearDeletesEverythingWithoutUpdating) {
  int played = 0;
  interface::SetSoundEventPlayer([&played](const std::string&) { ++played; });
  Add("a");
  Queue("q");
  // The queued sound cue must never play, because Clear deletes it before any update could run it.
  manager->Queue(std::make_unique<interface::SoundCueEffect>("cue"));
  manager->Clear();
  EXPECT_EQ(log, (Log{"delete a", "delete q"}));
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);
  manager->UpdateAll();
  EXPECT_EQ(played, 0);
  // The player is reset so that no later test calls a lambda holding a reference to the local
  // played, which will be gone.
  interface::SetSoundEventPlayer(nullptr);
}

TEST_F(EffectManagerTest, DestroyingTheManagerDeletesWhatItHolds) {
  Add("a");
  Queue("q");
  interface::EffectManager::DestroyInstance();
  EXPECT_EQ(log, (Log{"delete a", "delete q"}));
  EXPECT_FALSE(interface::EffectManager::Exists());
  // The fixture's pointer is fetched again, since the old instance was destroyed.
  manager = interface::EffectManager::Instance();
}

// The frame order: the scene's update runs UpdateAll, then maybe adds effects; the draw follows.
TEST_F(EffectManagerTest, AnEffectAddedAfterTheUpdateIsDrawnOnceBeforeItsFirstUpdate) {
  manager->UpdateAll();
  Add("late", 1);
  manager->DrawAll();
  manager->UpdateAll();
  manager->DrawAll();
  // An effect added after the update is drawn once before its first update.
  EXPECT_EQ(log, (Log{"draw late", "update late", "delete late"}));

  log.clear();
  Add("early", 1);
  manager->UpdateAll();
  manager->DrawAll();
  // An effect added before the update finishes in that update and is never drawn.
  EXPECT_EQ(log, (Log{"update early", "delete early"}));
}

TEST_F(EffectManagerTest, NullHandOversAreIgnored) {
  // Null effects are dropped: nothing is counted, and the later walks must still run.
  manager->Add(nullptr);
  manager->Queue(nullptr);
  EXPECT_EQ(manager->PromoteQueuedAndCountActive(), 0);
  manager->UpdateAll();
  manager->DrawAll();
}

}  // namespace
