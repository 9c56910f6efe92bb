#include <gtest/gtest.h>

#include "GoldenImage.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "engine/app/GameProcess.h"

namespace {

// In a process of its own under ctest, like every test that forks the real game: the fork
// happens before earlier tests have started render and audio threads in this process.
// The game as a player starts it, in a window on a real (virtual) X display: the title shows.
TEST(TitleScreenshot, TheGameOpensOnItsTitle) {
  if (!test::VirtualDisplay::Available()) {
    GTEST_SKIP() << "Xvfb and xwd are installed by scripts/setup.sh";
  }
  test::TempDir folder;
  const test::VirtualDisplay display(folder.path());
  ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
  const pid_t game = test::Spawn(
      {TOLVARINE_GAME_EXECUTABLE}, folder.path(),
      {{"DISPLAY", display.name()}, {"XDG_DATA_HOME", (folder.path() / "data").string()}});
  // The title fades in over 20 frames after the game has started, which takes a loaded machine a
  // while: the screen is read until the title and its menu are lit, or the game ended.
  test::Screen screen;
  bool read = false;
  auto titleShown = [&] {
    read = display.Capture(screen);
    return !test::StillRunning(game) ||
           (read && screen.LitIn(160, 60, 480, 180) > 200 && screen.LitIn(240, 305, 400, 370) > 50);
  };
  const bool shown = test::WaitUntil(titleShown);
  EXPECT_TRUE(test::StillRunning(game)) << "it neither crashed nor quit";
  test::Stop(game);
  EXPECT_TRUE(shown) << "no title within " << test::kGenerousWait.count() << " s";
  ASSERT_TRUE(read) << "xwd gave no 32-bit screen";
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 480);
  const testing::AssertionResult picture =
      test::LeavePicture("title", screen.pixels, screen.width, screen.height);
  ASSERT_TRUE(picture);

  // The title's letters around (320, 120) and the menu entries from y 320 are lit; the corners of
  // the screen stay black.
  EXPECT_GT(screen.LitIn(160, 60, 480, 180), 200) << picture.message();
  EXPECT_GT(screen.LitIn(240, 305, 400, 370), 50) << picture.message();
  EXPECT_EQ(screen.LitIn(0, 0, 40, 40), 0) << picture.message();
  EXPECT_EQ(screen.LitIn(600, 440, 640, 480), 0) << picture.message();
}

}  // namespace
