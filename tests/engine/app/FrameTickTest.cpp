/*
 * Tests the frame pacing of SceneManager::Tick against a manual clock. The frame timer's value is
 * the time the next frame is due. Each test sets the clock and that due time, ticks, and checks
 * what the title scene recorded: its updates, its draws, the clock's sleeps and the due time that
 * follows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "TestSupport.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/RecordingScene.h"
#include "engine/app/SceneManager.h"
#include "platform/Clock.h"

namespace {

using test::RecordingScene;
using Log = std::vector<std::string>;

struct FrameTickTest : testing::Test {
  test::GameServices services_;
  platform::ManualClock clock;
  Log log;
  engine::SceneManager manager;
  RecordingScene* title = nullptr;

  // The manual clock is installed before the scene is entered, and the log is cleared after
  // ChangeScene, so tests compare only what their own ticks log.
  void SetUp() override {
    platform::SetClock(&clock);
    auto scene = std::make_unique<RecordingScene>("TITLE", log);
    title = scene.get();
    manager.RegisterScene("TITLE", std::move(scene));
    manager.ChangeScene("TITLE");
    log.clear();
  }
  void TearDown() override {
    services_.End();
    platform::SetClock(nullptr);
  }
  // A reference into the frame timer's instance, so a test can set the due time directly before
  // each tick.
  uint32_t& timer() { return engine::FrameTimer::Instance()->value; }
};

// now and due are set before a single Tick; dueAfter is the timer's value after it.
struct TimingCase {
  const char* what;
  uint32_t now;
  uint32_t due;
  bool updated;
  bool drawn;
  uint32_t dueAfter;
};

TEST_F(FrameTickTest, TimingFollowsTheFrameClock) {
  // A frame lasts 33 ms: due 1000 gives 1033; 960 gives 993, still behind 1000, so nothing is
  // drawn; 3966 + 33 = 3999 is over 1000 ms behind 5000, so the due time drops to 5000; 0xFFFFFFF0
  // + 33 wraps to 0x11.
  const TimingCase cases[] = {
      {"not yet due", 1000, 1005, false, false, 1005},
      {"due exactly", 1000, 1000, true, true, 1033},
      {"late but the advance catches up", 1000, 990, true, true, 1023},
      {"late by a whole frame: skipped", 1000, 960, true, false, 993},
      {"1000 ms late after the advance: kept", 5000, 3967, true, false, 4000},
      {"over 1000 ms late: backlog dropped", 5000, 3966, true, false, 5000},
      {"due across the wrap, not yet", 0xFFFFFFF0u, 0x10u, false, false, 0x10u},
      {"late across the wrap, drawn", 0x5u, 0xFFFFFFF0u, true, true, 0x11u},
  };
  for (const TimingCase& c : cases) {
    SCOPED_TRACE(c.what);
    clock.Set(c.now);
    timer() = c.due;
    const int updates = title->updates, draws = title->draws, sleeps = clock.sleeps();
    EXPECT_EQ(manager.Tick(), 0);
    EXPECT_EQ(title->updates - updates, c.updated ? 1 : 0);
    EXPECT_EQ(title->draws - draws, c.drawn ? 1 : 0);
    // A tick that does not update sleeps exactly once instead.
    EXPECT_EQ(clock.sleeps() - sleeps, c.updated ? 0 : 1);
    EXPECT_EQ(timer(), c.dueAfter);
  }
}

TEST_F(FrameTickTest, SkippedFramesRunBackToBackUntilAheadOfTheClock) {
  clock.Set(10000);
  timer() = 10000 - 100;
  int ticks = 0;
  while (title->draws == 0 && ticks < 10) {
    manager.Tick();
    ++ticks;
  }
  // 100 ms behind: updates at -100, -67, -34 are skipped; the one at -1 ends ahead and is drawn.
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(title->updates, 4);
  EXPECT_EQ(clock.sleeps(), 0);
}

// The first tick drops the 40000 ms backlog without drawing. The due time becomes 50000, so the
// second tick is due exactly and draws.
TEST_F(FrameTickTest, AfterABigStallTheNextFrameIsDrawn) {
  clock.Set(50000);
  timer() = 10000;
  manager.Tick();
  EXPECT_EQ(title->draws, 0);
  manager.Tick();
  EXPECT_EQ(title->draws, 1);
  EXPECT_EQ(timer(), 50033u);
}

TEST_F(FrameTickTest, ChangeInADrawnTickDrawsTheNewScene) {
  manager.RegisterScene("SCHOOL", std::make_unique<RecordingScene>("SCHOOL", log));
  title->onUpdate = [](RecordingScene& s) {
    s.nextSceneName = "SCHOOL";
    return 1;
  };
  clock.Set(100);
  timer() = 100;
  EXPECT_EQ(manager.Tick(), 0);
  EXPECT_EQ(log, (Log{"TITLE.Update", "TITLE.Leave", "SCHOOL.Enter", "SCHOOL.Draw"}));
}

TEST_F(FrameTickTest, EmptyNextSceneQuits) {
  title->onUpdate = [](RecordingScene&) { return 1; };
  clock.Set(100);
  timer() = 100;
  EXPECT_NE(manager.Tick(), 0);
}

TEST_F(FrameTickTest, ExceptionInUpdateLeavesTheFrameTimeAlone) {
  title->onUpdate = [](RecordingScene&) -> int { throw std::out_of_range("bad index"); };
  clock.Set(100);
  timer() = 100;
  // The throw leaves Tick before the due time advances, so a caller can retry the same frame.
  EXPECT_THROW(manager.Tick(), std::out_of_range);
  EXPECT_EQ(timer(), 100u);
  EXPECT_EQ(title->draws, 0);
}

TEST_F(FrameTickTest, TimerStartsAtTheClockOnFirstUse) {
  // The instance is destroyed so that the next Instance() builds a fresh timer from the clock.
  engine::FrameTimer::DestroyInstance();
  clock.Set(4242);
  EXPECT_EQ(engine::FrameTimer::Instance()->value, 4242u);
}

}  // namespace
