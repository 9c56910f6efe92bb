/*
 * Tests the awake window. It draws the text lines of awake.txt at each line's x and y into a
 * 512-pixel-wide image, and no key closes it. Reading stops at a bare "//" line, and the fourth
 * field of a line does not move its text.
 */
#include "interface/windows/AwakeWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/files/ArchiveIndex.h"
#include "interface/windows/WindowInputFixture.h"
#include "platform/Sjis.h"

namespace {

using AwakeWindowTest = test::WindowInputTest;

TEST_F(AwakeWindowTest, ShowsTheLayoutsTextsAndNeverClosesItself) {
  Loose("awake.txt", SJIS("一行目,0,0,9\r\n二行目,20,24,1\r\n//\r\n三行目,0,48,0\r\n"));
  interface::AwakeWindow window;
  EXPECT_EQ(window.x, 48);
  EXPECT_EQ(window.y, 64);
  // Two layout lines are kept, because the third comes after the "//" marker.
  ASSERT_EQ(window.layout.size(), 2u);
  window.Open({});
  ASSERT_NE(window.content, nullptr);
  EXPECT_EQ(window.content->width(), 512);
  EXPECT_EQ(window.rect.top, 0);
  // The bottom is the second line's y of 24 plus 18 pixels of text height, which makes 42.
  EXPECT_EQ(window.rect.bottom, 42);
  // The mode plays no part: the second line starts at 20 and runs to the right.
  const int second = engine::TextImage::MeasureText(SJIS("二行目"), 18).width;
  EXPECT_EQ(window.rect.right, 20 + second);

  const std::vector<uint32_t> shown = window.content->pixels();
  // Every key, and no key at all, leaves the window open and plays no sound.
  for (int keys : {kDecide, kCancel, kUp, kDown, kNone}) {
    Press(keys);
    EXPECT_EQ(window.Update(), 0);
  }
  EXPECT_TRUE(sounds.empty());
  window.content->ClearAll();
  // Notify redraws the cleared image to exactly the pixels it had before.
  window.Notify(nullptr);
  EXPECT_EQ(window.content->pixels(), shown);
  EXPECT_EQ(Menus().OpenCount(), 0u);
}

TEST_F(AwakeWindowTest, TheSampleNoticeHasTwoLines) {
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  interface::AwakeWindow window;
  ASSERT_EQ(window.layout.size(), 2u);
  window.Open({});
  EXPECT_EQ(window.rect.bottom, 42);
  EXPECT_GT(window.rect.right, 200);
  EXPECT_LT(window.rect.right, 512);
}

}  // namespace
