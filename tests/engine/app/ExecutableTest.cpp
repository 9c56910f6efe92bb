#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "WaitUntil.h"
#include "data/SaveFile.h"
#include "engine/app/GameProcess.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/FileFixtures.h"

namespace {

// Starts the real game headless in a temporary folder, lets it run frames for at least runFor
// once it takes the signal (SDL is up), then stops it with sig. The game's data home is
// dataHome when one is given.
int RunGameAndSignal(int sig, std::chrono::milliseconds runFor,
                     const std::filesystem::path& dataHome = {}) {
  test::TempDir cwd;
  test::Environment environment;
  if (!dataHome.empty()) environment.emplace_back("XDG_DATA_HOME", dataHome.string());
  const pid_t pid = test::Spawn({TOLVARINE_GAME_EXECUTABLE}, cwd.path(), environment);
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

// The exit leaves memory and devices to the system, but still writes the settings: a whole
// game.cfg of the game's own signature, and the same file again on the next run's exit.
TEST(Executable, StillWritesItsSettingsOnSigterm) {
  test::TempDir dataHome;
  const std::filesystem::path config = dataHome.path() / "Tolvarine" / "Data" / "game.cfg";
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(RunGameAndSignal(SIGTERM, std::chrono::milliseconds(200), dataHome.path()), 0);
    const auto payload = engine::DecodeCompressedFile(test::ReadBytes(config), 1024);
    ASSERT_TRUE(payload) << "run " << run;
    ASSERT_EQ(payload->size(), data::kConfigPayloadSize) << "run " << run;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload->data() + 4)),
              data::ConfigSignature())
        << "run " << run;
  }
}

TEST(Executable, EndsCleanlyOnCtrlC) {
  EXPECT_EQ(RunGameAndSignal(SIGINT, std::chrono::milliseconds(1500)), 0);
}

// A handler this process has (as it does once a test started SDL) is the child's only until exec
// replaces it: what the test then reads of the child must be the program's own.
TEST(Executable, ASpawnedChildShowsNoHandlerOfTheTestProcess) {
  struct sigaction handler {};
  handler.sa_handler = [](int /*sig*/) {};
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGUSR2, &handler, &before), 0);
  test::TempDir cwd;
  for (int run = 0; run < 5; ++run) {
    const pid_t pid = test::Spawn({"sleep", "60"}, cwd.path(), {});
    EXPECT_GT(pid, 0);
    EXPECT_FALSE(test::Catches(pid, SIGUSR2)) << "run " << run;
    EXPECT_EQ(test::Stop(pid, SIGKILL), 1000 + SIGKILL);
  }
  sigaction(SIGUSR2, &before, nullptr);
}

}  // namespace
