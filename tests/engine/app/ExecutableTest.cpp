#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "WaitUntil.h"
#include "engine/app/GameProcess.h"

namespace {

// Starts the real game headless in a temporary folder, lets it run frames for at least runFor
// once it takes the signal (SDL is up), then stops it with sig.
int RunGameAndSignal(int sig, std::chrono::milliseconds runFor) {
  test::TempDir cwd;
  const pid_t pid = test::Spawn({TOLVARINE_GAME_EXECUTABLE}, cwd.path(), {});
  EXPECT_GT(pid, 0);
  EXPECT_TRUE(test::WaitUntil([&] { return test::Catches(pid, sig) || !test::StillRunning(pid); }));
  std::this_thread::sleep_for(runFor);
  // Still running: it neither crashed nor quit on its own.
  EXPECT_TRUE(test::StillRunning(pid));
  return test::Stop(pid, sig);
}

// In a process of its own under ctest, like every test that forks the real game: the fork
// happens before earlier tests have started render and audio threads in this process.
TEST(Executable, EndsCleanlyOnSigterm) {
  EXPECT_EQ(RunGameAndSignal(SIGTERM, std::chrono::milliseconds(1500)), 0);
}

TEST(Executable, EndsCleanlyOnCtrlC) {
  EXPECT_EQ(RunGameAndSignal(SIGINT, std::chrono::milliseconds(1500)), 0);
}

}  // namespace
