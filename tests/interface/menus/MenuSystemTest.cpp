/*
 * Tests MenuSystem's window stack: opening and pushing, bottom-first drawing, updating only the
 * top, popping, top-down closing, stacking the shared message box, and images returned to
 * TextImagePool. LogWindow writes each call into the fixture's log, so the tests compare the exact
 * order of calls.
 */
#include "interface/menus/MenuSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/windows/WindowInputFixture.h"
#include "platform/Sjis.h"

namespace {

using interface::MenuSystem;
using interface::Window;

// A window that logs its draws, updates and closes into a shared journal.
class LogWindow : public Window {
 public:
  LogWindow(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void OnClose() override { log_->push_back("close " + name_); }
  void Open(const interface::WindowArgument&) override { log_->push_back("open " + name_); }
  void Draw() override { log_->push_back("draw " + name_); }
  int Update() override {
    log_->push_back("update " + name_);
    return 0;
  }

 private:
  std::string name_;
  // The log is not owned. The fixture declares its log before the windows, so the log is built
  // first and destroyed last.
  std::vector<std::string>* log_;
};

class MenuSystemTest : public test::WindowInputTest {
 protected:
  std::vector<std::string> log;
  LogWindow a{"a", &log}, b{"b", &log}, c{"c", &log};
};

// On an empty stack, pop, close, draw and update do nothing. Update returns 0 and both lookups
// return null.
TEST_F(MenuSystemTest, AnEmptyStackPopsDrawsAndUpdatesNothing) {
  MenuSystem& menus = Menus();
  menus.PopWindow();
  menus.CloseAll();
  menus.DrawWindows();
  EXPECT_EQ(menus.UpdateTopWindow(), 0);
  EXPECT_EQ(menus.SecondFromTop(), nullptr);
  EXPECT_EQ(menus.TopWindow(), nullptr);
  EXPECT_FALSE(menus.AnyOpen());
}

// Each OpenWindow calls the window's Open in stacking order. One window has nothing below it.
TEST_F(MenuSystemTest, SecondFromTopIsTheWindowJustBelowTheTop) {
  MenuSystem& menus = Menus();
  menus.OpenWindow(a, {});
  EXPECT_EQ(menus.SecondFromTop(), nullptr);
  menus.OpenWindow(b, {});
  menus.OpenWindow(c, {});
  EXPECT_EQ(menus.SecondFromTop(), &b);
  EXPECT_EQ(menus.TopWindow(), &c);
  EXPECT_EQ(log, (std::vector<std::string>{"open a", "open b", "open c"}));
}

// The message box is drawn too, but only LogWindows write to the log, so the log shows a, b, c
// bottom first.
TEST_F(MenuSystemTest, AllDrawBottomFirstOnlyTheTopUpdatesAndCloseAllGoesTopDown) {
  MenuSystem& menus = Menus();
  for (LogWindow* w : {&a, &b, &c}) menus.PushWindow(*w);
  menus.OpenMessage(SJIS("お知らせ"));
  ASSERT_EQ(menus.TopWindow(), &menus.messageBox);
  log.clear();
  menus.DrawWindows();
  EXPECT_EQ(log, (std::vector<std::string>{"draw a", "draw b", "draw c"}));

  // The message takes the input until its last page pops it.
  Press(kDecide);
  EXPECT_EQ(menus.UpdateTopWindow(), -1);
  EXPECT_EQ(menus.TopWindow(), &c);
  log.clear();
  // With the message popped, only the new top, c, updates.
  EXPECT_EQ(menus.UpdateTopWindow(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"update c"});

  log.clear();
  // CloseAll calls OnClose from the top down and leaves the stack empty.
  menus.CloseAll();
  EXPECT_EQ(log, (std::vector<std::string>{"close c", "close b", "close a"}));
  EXPECT_EQ(menus.OpenCount(), 0u);
}

// The same messageBox object sits twice on the stack and holds only the latest text. That text
// splits at the comma, so "more" waits in pages.
TEST_F(MenuSystemTest, TheMessageBoxStackedTwiceClosesOncePerPop) {
  MenuSystem& menus = Menus();
  menus.OpenMessage("first");
  menus.OpenMessage("second,more");
  ASSERT_EQ(menus.OpenCount(), 2u);
  EXPECT_EQ(menus.SecondFromTop(), &menus.messageBox);
  EXPECT_EQ(menus.messageBox.pages, std::deque<std::string>{"more"}) << "the latest text";
  // The first pop drops the content and returns one 512 by 512 image to the pool. The second pop
  // finds no content, so the count stays at 1.
  menus.PopWindow();
  EXPECT_EQ(menus.messageBox.content, nullptr);
  EXPECT_EQ(interface::TextImagePool::Instance()->Count(512, 512), 1u);
  menus.PopWindow();
  EXPECT_EQ(interface::TextImagePool::Instance()->Count(512, 512), 1u) << "nothing more to give";
}

// DestroyInstance calls no OnClose but still returns the message's 512 image and the choice menu's
// 256 image to the pool.
TEST_F(MenuSystemTest, DestroyingGivesTheImagesOfOpenWindowsBackWithoutClosing) {
  Menus().PushWindow(a);
  Menus().OpenMessage("text");
  Menus().OpenChoiceMenu({"x", "y"});
  log.clear();
  MenuSystem::DestroyInstance();
  EXPECT_TRUE(log.empty()) << "no Close";
  EXPECT_EQ(interface::TextImagePool::Instance()->Count(512, 512), 1u);
  EXPECT_EQ(interface::TextImagePool::Instance()->Count(256, 256), 1u);
}

}  // namespace
