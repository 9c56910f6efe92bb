#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "data/SaveFixtures.h"
#include "engine/files/FileFixtures.h"

namespace data {
namespace {

using Clock = std::chrono::steady_clock;

class SaveCrashTest : public test::SaveFileTest {
 protected:
  // A child that saves the game as it stands and ends; killed after delay, or left to finish
  // when delay is negative. How long it lived.
  Clock::duration SaveInChild(Clock::duration delay) {
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) _exit(game().SaveGame() ? 0 : 1);
    EXPECT_GT(child, 0);
    if (delay >= Clock::duration::zero()) {
      std::this_thread::sleep_for(delay);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return Clock::now() - start;
  }

  // The new game is large enough that packing it takes a while to kill into.
  void PlayOn() {
    game().ResetForNewGame();
    game().talkCounter = 2;
    for (int32_t i = 0; i < 30000; ++i) game().monsterKnowledge[i * 7] = i ^ 0x5A5A;
    SetRoster({test::Member(1, "New"), test::Member(2, "Newer")}, {});
  }
};

// In a process of its own under ctest: it forks, and a child forked from a process that earlier
// tests left with render and audio threads may inherit a lock that one of them held.
// The save is written beside the old file and renamed over it, so a process killed at any moment
// leaves the old save or the new one, never a mixture or a cut file.
TEST_F(SaveCrashTest, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
  const std::filesystem::path path = SavePath("game.dat");
  game().ResetForNewGame();
  game().talkCounter = 1;
  SetRoster({test::Member(1, "Old")}, {});
  ASSERT_TRUE(game().SaveGame());
  const test::Bytes oldFile = test::ReadBytes(path);

  PlayOn();
  ASSERT_TRUE(game().SaveGame());
  const test::Bytes newFile = test::ReadBytes(path);
  ASSERT_NE(oldFile, newFile);

  test::WriteBytes(path, oldFile);
  const Clock::duration whole = SaveInChild(Clock::duration(-1));
  ASSERT_EQ(test::ReadBytes(path), newFile);

  // Most kills fall while the child packs and writes; the last ones up to three times later.
  constexpr int kKills = 60;
  constexpr int kDuringSave = 50;
  int oldSeen = 0, newSeen = 0;
  for (int k = 0; k < kKills; ++k) {
    test::WriteBytes(path, oldFile);
    PlayOn();
    SaveInChild(k < kDuringSave ? whole * k / kDuringSave
                                : whole + 2 * whole * (k - kDuringSave) / (kKills - kDuringSave));
    const test::Bytes left = test::ReadBytes(path);
    const bool isOld = left == oldFile;
    ASSERT_TRUE(isOld || left == newFile) << "kill " << k << ": " << left.size() << " bytes";
    (isOld ? oldSeen : newSeen)++;
    roster().Clear();
    ASSERT_TRUE(game().LoadGame()) << k;
    EXPECT_EQ(game().talkCounter, isOld ? 1 : 2) << k;
    EXPECT_EQ(game().monsterKnowledge.size(), isOld ? 0u : 30000u) << k;
    EXPECT_EQ(roster().PartySize(), isOld ? 1u : 2u) << k;
  }
  // The kills fell both before and after the rename.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
  std::cout << "old save kept " << oldSeen << " times, new save whole " << newSeen
            << " times; a whole save took "
            << std::chrono::duration_cast<std::chrono::microseconds>(whole).count() << " us\n";
}

}  // namespace
}  // namespace data
