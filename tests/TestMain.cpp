#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "TestSupport.h"

int main(int argc, char** argv) {
  // Mesa renders on the calling thread and keeps no shader cache on disk: threads of its own, still
  // up while the process exits, made LeakSanitizer's exit-time scan crash. The driver reads these
  // when the first GL context is made, and the game's executable started by a test inherits them.
  setenv("LP_NUM_THREADS", "0", 0);
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  // Headless unless told otherwise: Mesa's software renderer, no sound card. The process starts
  // again with them in its environment: set only after start, LeakSanitizer's exit-time scan was
  // seen to crash on Mesa's render threads.
  if (!getenv("SDL_VIDEODRIVER") || !getenv("SDL_AUDIODRIVER")) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    execv("/proc/self/exe", argv);
  }
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new test::TempDataHome());
  testing::UnitTest::GetInstance()->listeners().Append(new test::LeftBehindCheck());
  return RUN_ALL_TESTS();
}
