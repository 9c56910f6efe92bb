/*
 * Drives a list window through its layout file and its per-frame update. A layout gives one row
 * per line up to a '//' line, and Open turns it into rows, a cursor and a text image. Each Update
 * reads the pressed keys, moves the cursor with wraparound, then calls OnSelect or OnCancel and
 * returns their value. ProbeList records what those hooks saw, and the fixture's sounds list
 * captures the sound events played. The choice menu is checked through the menu system's window
 * stack.
 */
#include "interface/windows/ListWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/windows/ChoiceMenu.h"
#include "interface/windows/WindowInputFixture.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using interface::ListWindow;

// A list that records which row decide and cancel saw.
class ProbeList : public ListWindow {
 public:
  // Returns 7 so a test can tell a selection apart from an idle frame's 0.
  int OnSelect() override {
    selected.push_back(cursor);
    return 7;
  }
  // Returns 3, distinct from a selection's 7 and an idle frame's 0.
  int OnCancel() override {
    ++cancels;
    return 3;
  }
  std::vector<int> selected;
  int cancels = 0;
};

class ListWindowTest : public test::WindowInputTest {
 protected:
  // A list of n rows 18 pixels apart, opened from a layout file.
  void OpenRows(int n) {
    // Row i reads '行i,0,18*i,0'; with n = 3 the rows lie at y 0, 18 and 36.
    std::string layout;
    for (int i = 0; i < n; ++i) {
      layout += SJIS("行") + std::to_string(i) + ",0," + std::to_string(18 * i) + ",0\r\n";
    }
    Loose("list.txt", layout + "//\r\n");
    list.Open(std::string("list.txt"));
  }
  // Presses the given keys for one frame and returns what Update gave back.
  int Frame(int keys) {
    Press(keys);
    return list.Update();
  }
  ProbeList list;
};

TEST_F(ListWindowTest, OpenReadsRowsFromTheLayoutAndRendersThem) {
  Loose("menu.txt",
        SJIS("ステータス") + ",4,0,9\r\n" + SJIS("日記") + ",4,18,0\r\n//\r\nafter,0,36,0\r\n");
  // Set before Open to show that Open puts the cursor back to row 0.
  list.cursor = 1;
  list.Open(std::string("menu.txt"));
  EXPECT_EQ(list.rows, (std::deque<std::string>{SJIS("ステータス"), SJIS("日記")}));
  EXPECT_EQ(list.cursor, 0);
  ASSERT_NE(list.content, nullptr);
  EXPECT_EQ(list.content->width(), 512);
  EXPECT_EQ(list.content->height(), 512);
  EXPECT_EQ(list.rect.top, 0);
  // Two rows 18 apart give a bottom of 36; the 'after' row past '//' is not read.
  EXPECT_EQ(list.rect.bottom, 36);
  EXPECT_GT(list.rect.right, 4 + 4 * 14);

  // Opening again reuses the image and replaces the rows.
  engine::TextImage* image = list.content.get();
  // This file has no '//' line, yet its single row is still read.
  Loose("menu.txt", "one,0,0,0\r\n");
  list.Open(std::string("menu.txt"));
  EXPECT_EQ(list.content.get(), image);
  EXPECT_EQ(list.rows, (std::deque<std::string>{"one"}));
  EXPECT_EQ(list.rect.bottom, 18);
}

TEST_F(ListWindowTest, TheVerticalAxisWrapsAroundAtBothEnds) {
  OpenRows(3);
  struct Step {
    int keys;
    int cursor;
  };
  for (const Step& step : std::vector<Step>{{kUp, 2},
                                            {kDown, 0},
                                            {kDown, 1},
                                            {kDown, 2},
                                            {kDown, 0},
                                            {kNone, 0},
                                            {kUp, 2},
                                            {kUp, 1}}) {
    // Moving alone never selects, so every frame returns 0.
    EXPECT_EQ(Frame(step.keys), 0);
    EXPECT_EQ(list.cursor, step.cursor);
  }
  // With one row, both directions wrap onto row 0 itself.
  OpenRows(1);
  for (int keys : {kUp, kDown}) {
    Frame(keys);
    EXPECT_EQ(list.cursor, 0);
  }
  EXPECT_TRUE(sounds.empty());
}

TEST_F(ListWindowTest, DecideMovesFirstThenSelectsWithTheSoundAndCancelIsSilent) {
  OpenRows(3);
  // Down is applied before decide, so row 1, not row 0, reaches OnSelect.
  EXPECT_EQ(Frame(kDown | kDecide), 7);
  EXPECT_EQ(list.selected, std::vector<int>{1});
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("決定ボタンを押した時")});
  // Up still moves the cursor back to 0 in the frame that cancels, and the cancel adds no sound.
  EXPECT_EQ(Frame(kUp | kCancel), 3);
  EXPECT_EQ(list.cancels, 1);
  EXPECT_EQ(list.cursor, 0);
  EXPECT_EQ(sounds.size(), 1u);
  // Decide wins over cancel in the same frame.
  EXPECT_EQ(Frame(kDecide | kCancel), 7);
  EXPECT_EQ(list.cancels, 1);
}

TEST_F(ListWindowTest, AMissingLayoutGivesAnEmptyListWhosePointerStaysOnRowZero) {
  platform::ReportCapture reports;
  list.Open(std::string("missing.txt"));
  const std::string said = reports.Take();
  // The report names the file that could not be found.
  EXPECT_NE(said.find("missing.txt"), std::string::npos) << said;
  EXPECT_TRUE(list.rows.empty());
  for (int keys : {kUp, kDown, kUp}) {
    Frame(keys);
    EXPECT_EQ(list.cursor, 0);
  }
}

TEST_F(ListWindowTest, AMissingOrEmptyLayoutIsToldOnceHoweverOftenTheListOpens) {
  Loose("empty.txt", "//\r\n");
  platform::ReportCapture reports;
  for (int opening = 0; opening < 3; ++opening) {
    list.Open(std::string("missing.txt"));
    list.Open(std::string("empty.txt"));
    EXPECT_TRUE(list.rows.empty());
  }
  // Each problem is told on the first Open only, though both files are opened three times.
  EXPECT_EQ(reports.Take(),
            "tolvarine: list window: layout \"missing.txt\" is missing\n"
            "tolvarine: empty.txt: has no rows\n");
}

TEST_F(ListWindowTest, AListWithNoRowsIgnoresDecideButStillCancels) {
  platform::ReportCapture reports;
  list.Open(std::string("missing.txt"));
  EXPECT_EQ(Frame(kDecide), 0);
  // Down has no row to go to, and decide is ignored while there are no rows.
  EXPECT_EQ(Frame(kDown | kDecide), 0);
  EXPECT_TRUE(list.selected.empty());
  EXPECT_TRUE(sounds.empty()) << "nothing was chosen, so nothing sounds";
  EXPECT_EQ(list.cursor, 0);
  // Decide counts as not pressed, so a cancel of the same frame is seen.
  EXPECT_EQ(Frame(kDecide | kCancel), 3);
  EXPECT_EQ(list.cancels, 1);

  // Rows again: decide is back.
  OpenRows(2);
  EXPECT_EQ(Frame(kDecide), 7);
  EXPECT_EQ(list.selected, std::vector<int>{0});
}

TEST_F(ListWindowTest, ChoiceMenuRowsSelectionAndNoCancel) {
  interface::ChoiceMenu& menu = Menus().choiceMenu;
  EXPECT_EQ(menu.x, 32);
  EXPECT_EQ(menu.y, 32);
  // The plain list underneath makes the choice menu the second open window.
  Menus().PushWindow(list);
  Menus().OpenChoiceMenu({SJIS("はい"), SJIS("いいえ"), SJIS("考える")});
  ASSERT_EQ(Menus().OpenCount(), 2u);
  ASSERT_NE(menu.content, nullptr);
  // The choice menu's image is 256 square, smaller than the 512 one of a list opened from a file.
  EXPECT_EQ(menu.content->width(), 256);
  EXPECT_EQ(menu.content->height(), 256);
  EXPECT_EQ(menu.rows.size(), 3u);
  EXPECT_EQ(menu.rect.bottom, 54);

  Press(kCancel);
  // Cancel is held for three frames; each returns 0 and the menu stays open.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Menus().UpdateTopWindow(), 0);
  EXPECT_EQ(Menus().OpenCount(), 2u) << "a choice cannot be cancelled";

  Press(kUp | kDecide);
  // Up wraps from row 0 to row 2, then decide closes the menu. UpdateTopWindow returns 1, and the
  // row is kept in chosenRow.
  EXPECT_EQ(Menus().UpdateTopWindow(), 1);
  EXPECT_EQ(Menus().chosenRow, 2);
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &list);
  EXPECT_EQ(menu.content, nullptr) << "its image went back to the pool";
  EXPECT_EQ(sounds.size(), 1u);
}

}  // namespace
