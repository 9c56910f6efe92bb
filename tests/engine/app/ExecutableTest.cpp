#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"

namespace {

// Starts the real game headless in a temporary folder, lets it run frames, then stops it with sig.
int RunGameAndSignal(int sig, std::chrono::milliseconds runFor) {
  test::TempDir cwd;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.path().c_str()) != 0) _exit(101);
    execl(TOLVARINE_GAME_EXECUTABLE, TOLVARINE_GAME_EXECUTABLE, static_cast<char*>(nullptr));
    _exit(102);
  }
  EXPECT_GT(pid, 0);
  std::this_thread::sleep_for(runFor);
  // Still running: it neither crashed nor quit on its own.
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
  kill(pid, sig);
  for (int i = 0; i < 200; ++i) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;  // did not end within 10 s
}

TEST(Executable, EndsCleanlyOnSigterm) {
  EXPECT_EQ(RunGameAndSignal(SIGTERM, std::chrono::milliseconds(1500)), 0);
}

TEST(Executable, EndsCleanlyOnCtrlC) {
  EXPECT_EQ(RunGameAndSignal(SIGINT, std::chrono::milliseconds(1500)), 0);
}

}  // namespace
