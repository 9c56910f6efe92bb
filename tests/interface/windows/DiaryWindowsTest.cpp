/*
 * Tests the diary list and page windows on the real menu system. The list has one row for each bit
 * set in the game's diary bits, numbered in full-width digits. Choosing a row opens a page window
 * that shows that diary's comma-separated pages one at a time. The fixture writes a loose diary
 * table before each test and ends the services after it. Frame presses the keys and returns the
 * top window's update result.
 */
#include "interface/windows/DiaryWindows.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/text/TextImage.h"
#include "interface/windows/WindowInputFixture.h"
#include "platform/Sjis.h"

namespace {

using interface::DiaryListWindow;
using interface::DiaryPageWindow;

// Diaries 1 to 3 from a loose table: diary 3 has two pages, diary 2 an empty text.
class DiaryWindowsTest : public test::WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    Loose("diary.txt", SJIS("1,一頁目\r\n2,\r\n3,前半,後半\r\n32,最後\r\n"));
  }
  void TearDown() override {
    services_.End();
    WindowInputTest::TearDown();
  }
  static void Found(uint32_t bits) {
    // The bits are stored in a signed int32, and the cast lets bit 31 be set.
    data::GameData::Instance()->diaryBits = static_cast<int32_t>(bits);
  }
  static int Frame(int keys) {
    Press(keys);
    return Menus().UpdateTopWindow();
  }
  static DiaryListWindow& List() { return Menus().diaryList; }
  static DiaryPageWindow& Page() { return Menus().diaryPage; }
  // The row text "日記" and the number in full-width digits.
  static std::string Row(const char* wideDigits) {
    return SJIS("日記") + platform::Utf8ToCp932(wideDigits);
  }
};

TEST_F(DiaryWindowsTest, TheListHasARowForEachDiaryFoundInFullWidthDigits) {
  // 0b101 sets bits 0 and 2, which are diaries 1 and 3.
  Found(0b101);
  Menus().OpenDiaryList();
  ASSERT_EQ(Menus().TopWindow(), &List());
  EXPECT_EQ(List().rows, (std::deque<std::string>{Row("１"), Row("３")}));
  EXPECT_EQ(List().ids, (std::deque<int32_t>{1, 3}));
  // The digit's bytes as the game shows them.
  EXPECT_EQ(List().rows[1].substr(4), "\x82\x52");
  EXPECT_EQ(List().x, 32);
  EXPECT_EQ(List().y, 32);
  ASSERT_NE(List().content, nullptr);
  EXPECT_EQ(List().content->width(), 512);
  // The rows typewritten in one pass; the rectangle 16 pixels wider for the pointer.
  const std::string text = Row("１") + "\r\n" + Row("３");
  engine::IntRect expected = engine::TextImage::MeasureTextBlock(text, 18);
  expected.right += 16;
  EXPECT_EQ(List().rect, expected);
  // The two rows are 18 pixels each, giving a bottom of 36.
  EXPECT_EQ(List().rect.bottom, 36);
}

TEST_F(DiaryWindowsTest, TheBitsAreReadAsAnUnsignedValueUpToBit31) {
  const struct {
    uint32_t bits;
    std::deque<int32_t> ids;
  } cases[] = {{0x80000000u, {32}}, {0x80000001u, {1, 32}}, {0x100u, {9}}, {0, {}}};
  for (const auto& c : cases) {
    Found(c.bits);
    Menus().OpenDiaryList();
    EXPECT_EQ(List().ids, c.ids) << c.bits;
    EXPECT_EQ(List().rows.size(), c.ids.size());
    Menus().CloseAll();
  }
  Found(0x80000000u);
  Menus().OpenDiaryList();
  EXPECT_EQ(List().rows.at(0), Row("３２"));
}

TEST_F(DiaryWindowsTest, ReadingADiaryPageByPageAndBackToTheList) {
  Found(0b111);
  Menus().OpenDiaryList();
  Frame(kDown);
  Frame(kDown);
  // The cursor starts on row 0, and two downs reach row 2, which is diary 3 with two pages.
  EXPECT_EQ(Frame(kDecide), 0);
  ASSERT_EQ(Menus().TopWindow(), &Page());
  EXPECT_EQ(Menus().OpenCount(), 2u);
  // The first page shown, the second waiting; the frame reaches down to y = 448.
  EXPECT_EQ(Page().pages, (std::deque<std::string>{SJIS("後半")}));
  // The first page's text rectangle ends at 416, and 416 + the window's y of 32 gives 448.
  EXPECT_EQ(Page().rect.bottom, 416);
  EXPECT_EQ(Page().wrapWidth, 320);
  EXPECT_EQ(Page().x, 32);
  EXPECT_EQ(Page().y, 32);

  // Decide on a page returns -1 while turning to the next page. On the last page it closes the
  // window and returns to the list.
  EXPECT_EQ(Frame(kDecide), -1);
  EXPECT_EQ(Menus().TopWindow(), &Page());
  EXPECT_TRUE(Page().pages.empty());
  EXPECT_EQ(Page().rect.bottom, 18) << "later pages keep the height of their text";
  EXPECT_EQ(Frame(kDecide), -1);
  EXPECT_EQ(Menus().TopWindow(), &List());
  EXPECT_EQ(Page().content, nullptr);
  // One sound for each of the three Decide presses.
  EXPECT_EQ(sounds.size(), 3u);
}

TEST_F(DiaryWindowsTest, ALongPageWrapsAtThreeHundredTwentyPixels) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += SJIS("あ");
  Loose("diary.txt", "1," + text + "\r\n");
  Found(1);
  Menus().OpenDiaryList();
  Frame(kDecide);
  // Wrapped to more than one line, no line wider than the column.
  EXPECT_LE(Page().rect.right, 320);
  // 40 characters cannot fit in one 320-pixel line, so the text wraps, and the widest line is
  // still over 250 pixels.
  EXPECT_GT(Page().rect.right, 250);
  EXPECT_EQ(Page().rect.bottom, 416);
}

TEST_F(DiaryWindowsTest, CancelInAPageClosesEveryWindowAtOnce) {
  Found(0b100);
  Menus().OpenMessage("under");
  Menus().OpenDiaryList();
  Frame(kDecide);
  ASSERT_EQ(Menus().OpenCount(), 3u);
  // Cancel closes the page, the list and the message below it, and returns -1. Only the Decide
  // that opened the page made a sound.
  EXPECT_EQ(Frame(kCancel), -1);
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(sounds.size(), 1u) << "cancel is silent";
}

TEST_F(DiaryWindowsTest, AnEmptyOrMissingDiaryShowsAnEmptyPage) {
  // Diary 2 has an empty text, diary 5 none at all.
  for (int id : {2, 5}) {
    // Opening the page with an id directly: an empty text and an unknown id both give a blank page
    // that is still 416 high. Decide then closes it, and nothing was open below it.
    Menus().OpenWindow(Page(), id);
    EXPECT_TRUE(Page().pages.empty()) << id;
    EXPECT_EQ(Page().rect.bottom, 416);
    ASSERT_NE(Page().content, nullptr);
    for (uint32_t pixel : Page().content->pixels()) ASSERT_EQ(pixel, 0u) << id;
    EXPECT_EQ(Frame(kDecide), -1);
    EXPECT_FALSE(Menus().AnyOpen()) << id;
  }
}

TEST_F(DiaryWindowsTest, CancelInTheListGoesBackToTheWindowBelow) {
  Found(1);
  Menus().OpenMessage("under");
  Menus().OpenDiaryList();
  // Cancel returns 0, closes only the list and frees its image.
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_EQ(List().content, nullptr);
}

TEST_F(DiaryWindowsTest, TheCursorIsKeptBetweenOpeningsAndStaysOnARow) {
  Found(0b111);
  Menus().OpenDiaryList();
  // Up from row 0 wraps to the last row, 2.
  Frame(kUp);
  EXPECT_EQ(List().cursor, 2);
  Menus().CloseAll();
  Menus().OpenDiaryList();
  EXPECT_EQ(List().cursor, 2);
  // A new game with one diary: the cursor comes back onto the only row.
  Menus().CloseAll();
  Found(0b10);
  Menus().OpenDiaryList();
  // With only diary 2 found, the kept cursor of 2 is pulled back to row 0.
  EXPECT_EQ(List().cursor, 0);
  Frame(kDecide);
  EXPECT_EQ(Menus().TopWindow(), &Page());
  EXPECT_TRUE(Page().pages.empty());
}

}  // namespace
