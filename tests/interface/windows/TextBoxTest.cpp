/*
 * Tests how TextBox splits a text into pages at commas, keeps data spans whole and records where
 * they lie, and how the box turns those pages as it is driven. The first tests call SetPages,
 * ShowText and NextPage on a bare box. The fixture tests open the box through the menu system and
 * feed it one frame of keys at a time, so Decide and Cancel reach Update as they would in the
 * game's loop. CountingBox counts OnPageShown calls, which tells a page that was shown from one
 * still waiting in pages.
 */
#include "interface/windows/TextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/windows/WindowInputFixture.h"
#include "platform/Sjis.h"

namespace {

using interface::TextBox;

// A box that counts the pages it showed.
class CountingBox : public TextBox {
 public:
  // Counts each call of the hook the box makes when it shows a page, so tests can tell shown pages
  // from queued ones.
  void OnPageShown() override { ++shown; }
  int shown = 0;
};

TEST(TextBoxPages, CommasCutPagesAndMakeNoEmptyOnes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> pages;
  };
  const std::vector<Case> cases = {
      {"one piece", SJIS("こんにちは"), {SJIS("こんにちは")}},
      {"two pieces", SJIS("一枚目,二枚目"), {SJIS("一枚目"), SJIS("二枚目")}},
      {"commas around", SJIS(",,ひとつ,"), {SJIS("ひとつ")}},
      {"doubled comma", "a,,b", {"a", "b"}},
      {"empty", "", {}},
      {"only commas", ",,,", {}},
      // 0x2C as a trail byte is no comma (0x812C is no character, but the reader must not split).
      {"comma trail byte", "\x81,x,y", {"\x81,x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBox box;
    // A leftover page that no expected list contains, so SetPages must replace the queue rather
    // than append to it.
    box.pages = {"stale"};
    box.SetPages(c.text);
    // pages is a deque, so it is copied into a vector to compare with the table.
    EXPECT_EQ(std::vector<std::string>(box.pages.begin(), box.pages.end()), c.pages);
  }
}

// Only the words of a text are cut at commas: data, such as a name, is part of its page whatever
// it holds, and each page keeps where its data lies.
TEST(TextBoxPages, CommasInDataCutNoPage) {
  using engine::Span;
  using engine::TextWithData;
  // data holds, for each page, the half-open byte ranges of its data within that page; for example
  // "Ab,cd" holds the data "b,c" at {1, 4}.
  struct Case {
    const char* what;
    TextWithData text;
    std::vector<std::string> pages;
    std::vector<std::vector<Span>> data;
  };
  // In "two names on a page", "x, ,y" holds "x," at {0, 2} and ",y" at {3, 5}, and the space
  // between them is words without a comma.
  const std::vector<Case> cases = {
      {"data amid words",
       TextWithData("A").AppendData("b,c").Append("d,e"),
       {"Ab,cd", "e"},
       {{{1, 4}}, {}}},
      {"data alone on its pages",
       TextWithData(",").AppendData(",").Append(",,").AppendData("\\,").Append(","),
       {",", "\\,"},
       {{{0, 1}}, {{0, 2}}}},
      {"two names on a page",
       TextWithData().AppendData("x,").Append(" ").AppendData(",y"),
       {"x, ,y"},
       {{{0, 2}, {3, 5}}}},
      {"empty data makes no page",
       TextWithData("a,").AppendData("").Append(",b"),
       {"a", "b"},
       {{}, {}}},
      {"words alone", TextWithData("a,b"), {"a", "b"}, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBox box;
    box.SetPages(c.text);
    EXPECT_EQ(std::vector<std::string>(box.pages.begin(), box.pages.end()), c.pages);
    EXPECT_EQ(std::vector<std::vector<Span>>(box.pageData.begin(), box.pageData.end()), c.data);
  }
}

TEST(TextBoxPages, SettingPagesFromOneOfItsOwnPagesKeepsTheText) {
  TextBox box;
  box.SetPages("a,b");
  ASSERT_FALSE(box.pages.empty());
  // The new text is built from the first page before SetPages clears the old pages, and the result
  // shows that the old "b" is gone.
  box.SetPages(box.pages.front() + ",c");
  EXPECT_EQ(box.pages, (std::deque<std::string>{"a", "c"}));
}

// ShowText and the first NextPage each return 1 as "a" and then "b" are taken, and NextPage
// returns 0 once the queue is empty, even though content stays null.
TEST(TextBoxPages, ShowingTextInABoxThatHoldsNoImageStillTurnsPages) {
  TextBox box;
  EXPECT_EQ(box.ShowText("a,b"), 1);
  EXPECT_EQ(box.content, nullptr);
  EXPECT_EQ(box.NextPage(), 1);
  EXPECT_EQ(box.NextPage(), 0);
}

class TextBoxTest : public test::WindowInputTest {
 protected:
  // Sets the keys pressed for this one frame, then runs the window's Update and returns its
  // result.
  int Frame(interface::Window& window, int keys) {
    Press(keys);
    return window.Update();
  }
};

TEST_F(TextBoxTest, DecideTurnsPagesThenPopsTheBox) {
  CountingBox box;
  EXPECT_EQ(box.x, 32);
  EXPECT_EQ(box.y, 32);
  // Opening shows the first page at once, so only the second page stays queued and shown is
  // already 1; a bottom of 18 is one line.
  Menus().OpenWindow(box, SJIS("最初のページ,次のページ"));
  ASSERT_NE(box.content, nullptr);
  EXPECT_EQ(box.content->width(), 512);
  EXPECT_EQ(box.shown, 1);
  EXPECT_EQ(box.pages, std::deque<std::string>{SJIS("次のページ")});
  EXPECT_EQ(box.rect.bottom, 18);

  EXPECT_EQ(Frame(box, kNone), 0);
  EXPECT_EQ(Frame(box, kDecide), 0);
  EXPECT_EQ(box.shown, 2);
  EXPECT_EQ(Menus().OpenCount(), 1u);
  // The second Decide finds no page left, so Update returns -1, the box is popped and its content
  // image is released.
  EXPECT_EQ(Frame(box, kDecide), -1);
  EXPECT_EQ(Menus().OpenCount(), 0u);
  EXPECT_EQ(box.content, nullptr);
  // One sound for each Decide press; the kNone frame plays none.
  EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(TextBoxTest, CancelTurnsAPageSilentlyAndReturnsMinusOneWithoutPopping) {
  CountingBox box;
  Menus().OpenWindow(box, std::string("one,two"));
  // Cancel returns -1 on both frames, but the first frame only turns to "two" and the box stays
  // open; neither frame plays a sound.
  EXPECT_EQ(Frame(box, kCancel), -1);
  EXPECT_EQ(box.shown, 2);
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Frame(box, kCancel), -1);
  EXPECT_EQ(Menus().OpenCount(), 0u);
  EXPECT_TRUE(sounds.empty());
}

TEST_F(TextBoxTest, AnEmptyTextKeepsTheLastRectangleAndTheFirstKeyCloses) {
  CountingBox box;
  Menus().OpenWindow(box, SJIS("前の文章です"));
  const engine::IntRect before = box.rect;
  ASSERT_GT(before.right, 0);
  // ",," yields no pages, so the box keeps the rectangle of the earlier text and shows no new
  // page.
  box.Open(std::string(",,"));
  EXPECT_EQ(box.rect, before);
  EXPECT_EQ(box.shown, 1);
  // The content is still cleared, so the blank page leaves no pixels of the earlier text behind.
  for (uint32_t pixel : box.content->pixels()) ASSERT_EQ(pixel, 0u) << "the page is blank";
  EXPECT_EQ(Frame(box, kDecide), -1);
  EXPECT_EQ(Menus().OpenCount(), 0u);
}

// A backslash in data is a character, where the same byte in words breaks the line.
TEST_F(TextBoxTest, ABackslashInDataBreaksNoLine) {
  CountingBox box;
  Menus().OpenWindow(box, engine::TextWithData("a").AppendData("\\b,c"));
  EXPECT_EQ(box.shown, 1);
  // The comma inside the data splits nothing, so the whole text is one page and nothing is queued.
  EXPECT_TRUE(box.pages.empty());
  EXPECT_EQ(box.rect.bottom, 18);
  EXPECT_EQ(box.content->penY, 0);
  box.ShowText("a\\b");
  // The same backslash in words adds a second 18-pixel line.
  EXPECT_EQ(box.rect.bottom, 36);
}

TEST_F(TextBoxTest, MessageBoxKeepsItsSizeWhateverTheText) {
  interface::MessageTextBox& box = Menus().messageBox;
  EXPECT_EQ(box.x, 64);
  EXPECT_EQ(box.y, 320);
  Menus().OpenMessage(SJIS("短い"));
  EXPECT_EQ(box.rect.right, 512);
  EXPECT_EQ(box.rect.bottom, 128);
  // A 200-character line leaves the 512 x 128 message box exactly as it was for the short text.
  box.ShowText(std::string(200, 'w'));
  EXPECT_EQ(box.rect.right, 512);
  EXPECT_EQ(box.rect.bottom, 128);
}

}  // namespace
