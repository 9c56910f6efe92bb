#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "TestSupport.h"

int main(int argc, char** argv) {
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
