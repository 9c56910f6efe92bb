/*
 * Checks how TextImage lays text out on a 512 x 512 canvas at font size 18. It covers where
 * DrawRuns wraps and breaks runs, how right-aligned, literal and data spans are drawn, how CutRun
 * trims, how Typewrite moves a byte cursor from call to call, and what MeasureWrapped reports.
 * Each case clears the shared canvas, lays text out, then compares penX, penY, the returned bounds
 * or the pixels with values built from glyph advances in the same font, so expectations follow the
 * font rather than fixed widths. The last fixture uses a recording device to check that Typewrite
 * uploads only when it draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "TestSupport.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextFixtures.h"
#include "engine/text/TextImage.h"

namespace {

using engine::IntRect;
using engine::TextImage;
using engine::TextRun;
using engine::TextSize;
using test::Code;
using test::MakeRun;
using test::Repeat;

// Advance of one character at size 18, taken from MeasureGlyph; most expected pen positions below
// are sums of these.
int Advance(const std::string& ch) { return TextImage::MeasureGlyph(Code(ch), 18).width; }

// A 512 x 512 canvas, as the windows use, without a graphics device.
class LayoutTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    // Every case needs the size-18 font, so the fixture stops before any layout runs when it is
    // absent.
    ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
    // Create returns 1 on success; the 32-bit canvas gives the uint32_t pixels that the cases
    // compare.
    ASSERT_EQ(canvas.Create(512, 512, 32), 1);
    // The width of あ is kept so a case can place the character under test exactly one あ after its
    // run's start.
    a = Advance(SJIS("あ"));
    ASSERT_GE(a, 14);  // the wrap cases below put one あ before the pen position they test
  }

  IntRect Lay(const std::vector<TextRun>& runs, int wrap = 512) {
    // Each field starts at -1 so a field that DrawRuns left unwritten cannot pass as zero.
    IntRect bounds{-1, -1, -1, -1};
    canvas.DrawRuns(runs, bounds, wrap);
    return bounds;
  }

  // The rightmost inked column and the rows that hold ink.
  int RightmostInk() const {
    // Stays -1 on a canvas with no ink at all.
    int right = -1;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.Pixel(x, y) != 0) right = std::max(right, x);
      }
    }
    return right;
  }
  bool RowsInked(int top, int bottom) const {
    // Rows from top up to but not including bottom, so RowsInked(18, 36) is exactly the second
    // 18-pixel line.
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        if (canvas.Pixel(x, y) != 0) return true;
      }
    }
    return false;
  }

  TextImage canvas;
  int a = 0;
};

TEST_F(LayoutTest, RunsWrapByTheThreeRulesNearTheWrapWidth) {
  struct Case {
    std::string ch;
    int penX;  // where the character comes to stand
    bool wraps;
  } cases[] = {
      {SJIS("「"), 490, true},  {SJIS("あ"), 490, false}, {SJIS("「"), 481, true},
      {SJIS("「"), 480, false}, {SJIS("「"), 496, false}, {SJIS("。"), 500, false},
      {SJIS("あ"), 500, true},  {SJIS("。"), 509, true},  {SJIS("あ"), 509, true},
      {SJIS("。"), 508, false}, {"A", 497, true},         {")", 497, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << platform::Cp932ToUtf8(c.ch) << " at " << c.penX);
    canvas.Clear();
    // The run starts one あ to the left, so the tested character's pen lands exactly on penX; 「 at
    // 490 starts the run at 490 - a.
    const float start = static_cast<float>(c.penX - a);
    const IntRect bounds = Lay({MakeRun(SJIS("あ") + c.ch, start, 0)});
    // A wrapped case moves the pen down one 18-pixel line, widens the bounds to the wrap width and
    // inks the second line; an unwrapped one leaves rows 18 to 35 blank.
    if (c.wraps) {
      EXPECT_EQ(canvas.penY, 18);
      EXPECT_EQ(canvas.penX, c.penX - a + Advance(c.ch));  // the next line starts at the run's x
      EXPECT_EQ(bounds.bottom, 36);
      EXPECT_EQ(bounds.right, 512);
      EXPECT_TRUE(RowsInked(18, 36));
    } else {
      EXPECT_EQ(canvas.penY, 0);
      EXPECT_EQ(bounds.bottom, 18);
      EXPECT_FALSE(RowsInked(18, 36));
    }
  }
}

TEST_F(LayoutTest, LongRunWrapsBackToItsOwnStart) {
  // Sixty あ of at least 14 pixels are at least 840 pixels, far past the 412 between x 100 and the
  // wrap width, so the run must wrap several times.
  const IntRect bounds = Lay({MakeRun(Repeat(SJIS("あ"), 60), 100, 20)});
  EXPECT_EQ(bounds.left, 100);
  EXPECT_EQ(bounds.top, 20);
  EXPECT_EQ(bounds.right, 512);
  EXPECT_GT(canvas.penY, 20);
  // Ink stays left of 512, so no glyph was drawn across the wrap width.
  EXPECT_LT(RightmostInk(), 512);
  // Every 18-pixel line from the run's top down to the pen's last line holds ink, so no blank line
  // was inserted.
  for (int y = 20; y < canvas.penY; y += 18) EXPECT_TRUE(RowsInked(y, y + 18)) << y;
}

TEST_F(LayoutTest, CrLfAndTwoBackslashesBreakOnceAndNeverAtTheLineStart) {
  const int i = Advance(SJIS("い"));
  struct Case {
    std::string text;
    int penX, penY;
    IntRect bounds;
  } cases[] = {
      {SJIS("あい"), a + i, 0, {0, 0, a + i, 18}}, {SJIS("あ\\\\い"), i, 18, {0, 0, 512, 36}},
      {SJIS("あ\r\nい"), i, 18, {0, 0, 512, 36}},  {SJIS("あ\\\\\\\\い"), i, 18, {0, 0, 512, 36}},
      {SJIS("\r\nあ"), a, 0, {0, 0, a, 18}},       {SJIS("\\\\あ"), a, 0, {0, 0, a, 18}},
      {SJIS("あ\\\\"), 0, 18, {0, 0, 512, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Cp932ToUtf8(c.text));
    canvas.Clear();
    EXPECT_EQ(Lay({MakeRun(c.text, 0, 0)}), c.bounds);
    EXPECT_EQ(canvas.penX, c.penX);
    EXPECT_EQ(canvas.penY, c.penY);
  }
}

TEST_F(LayoutTest, RightAlignedRunEndsAtItsXAndNeverWraps) {
  const int i = Advance(SJIS("い"));
  // The text is laid leftwards from x 200, so the pen ends at 200 minus both advances.
  const IntRect alone = Lay({MakeRun(SJIS("あい"), 200, 40, engine::kRunRightAligned)});
  EXPECT_LT(RightmostInk(), 200);
  EXPECT_EQ(canvas.penX, 200 - a - i);
  // The run keeps the line height of the run before it: none here.
  EXPECT_EQ(alone, (IntRect{200 - a - i, 40, 200, 40}));

  // Drawn last character first, each ending where the one after it begins.
  TextImage expected;
  ASSERT_EQ(expected.Create(512, 512, 32), 1);
  expected.DrawGlyphAt(Code(SJIS("い")), 200 - i, 40, 18, 0xFFFFFF);
  expected.DrawGlyphAt(Code(SJIS("あ")), 200 - i - a, 40, 18, 0xFFFFFF);
  EXPECT_EQ(canvas.pixels(), expected.pixels());

  canvas.Clear();
  // Here the run before is the 18-pixel line of 名前, so the bottom is 40 + 18, and the bounds run
  // from that run's x 0 to the right-aligned run's x 200.
  const IntRect row = Lay({MakeRun(SJIS("名前"), 0, 40), MakeRun(SJIS("あい"), 200, 40, 1)});
  EXPECT_EQ(row, (IntRect{0, 40, 200, 58}));

  canvas.Clear();
  const std::string wide = Repeat(SJIS("あ"), 40) + SJIS("\\\\");
  Lay({MakeRun(wide, 600, 0, engine::kRunRightAligned)});
  EXPECT_EQ(canvas.penY, 0);
  EXPECT_EQ(canvas.penX, 600 - 40 * a - 2 * Advance("\\"));
}

// Data such as a name: every character is drawn where the one before it ends, a backslash too,
// and no mark or width starts a new line.
TEST_F(LayoutTest, LiteralRunIsDrawnAsItIsOnOneLine) {
  // drawn holds the characters expected on the canvas; it differs from text only where a CR LF is
  // dropped.
  struct Case {
    std::string what, text, drawn;
  } cases[] = {
      {"a backslash", "Ab\\cdEf", "Ab\\cdEf"},
      {"two backslashes", SJIS("あ\\\\い"), SJIS("あ\\\\い")},
      {"a trail byte 0x5C", SJIS("ソ\\"), SJIS("ソ\\")},
      {"a CR LF draws nothing", SJIS("あ\r\nい"), SJIS("あい")},
      {"past the wrap width", Repeat(SJIS("あ"), 40), Repeat(SJIS("あ"), 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    TextRun run = MakeRun(c.text, 10, 20);
    run.literal = true;
    const IntRect bounds = Lay({run});
    TextImage expected;
    ASSERT_EQ(expected.Create(512, 512, 32), 1);
    int pen = 10;
    std::deque<uint16_t> codes;
    engine::ToCharCodes(c.drawn, codes);
    // The expected image advances by each glyph's returned width from the run's x 10, with no
    // wrapping or break handling.
    for (uint16_t code : codes) pen += expected.DrawGlyphAt(code, pen, 20, 18, 0xFFFFFF).width;
    EXPECT_EQ(canvas.pixels(), expected.pixels());
    EXPECT_EQ(canvas.penX, pen);
    EXPECT_EQ(canvas.penY, 20);
    EXPECT_EQ(bounds, (IntRect{10, 20, pen, 38}));
    // RunWidth of a literal run equals the pen's whole travel, so measuring skips wrapping as
    // drawing does.
    EXPECT_EQ(TextImage::RunWidth(run), pen - 10);
  }
}

// A run of words with data in the middle, such as a name in a message.
TextRun RunWithData(const std::string& words, const std::string& data, const std::string& after) {
  TextRun run = MakeRun(words, 10, 20);
  const size_t first = run.codes.size();
  engine::ToCharCodes(data, run.codes);
  // first is where the data starts in codes; the single span [first, end) covers only the data's
  // codes, and after's codes follow outside it.
  run.data = {{first, run.codes.size()}};
  engine::ToCharCodes(after, run.codes);
  return run;
}

// Data's backslashes are characters and its CR LF draws nothing: on a line, it is drawn as a
// literal run of the same characters is.
TEST_F(LayoutTest, DataInARunIsDrawnAsItIs) {
  struct Case {
    std::string what, words, data, after, drawn;
  } cases[] = {
      {"a backslash", "Ab", "\\cd", "Ef", "Ab\\cdEf"},
      {"two backslashes", SJIS("あ"), "\\\\", SJIS("い"), SJIS("あ") + "\\\\" + SJIS("い")},
      {"a CR LF", "a", "b\r\nc", "d", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextRun literal = MakeRun(c.drawn, 10, 20);
    literal.literal = true;
    // The literal run's result is taken before Clear wipes it and serves as the expected bounds,
    // pixels and pen for the data run.
    const IntRect expected = Lay({literal});
    const std::vector<uint32_t> pixels = canvas.pixels();
    const int penX = canvas.penX;
    canvas.Clear();
    EXPECT_EQ(Lay({RunWithData(c.words, c.data, c.after)}), expected);
    EXPECT_EQ(canvas.pixels(), pixels);
    EXPECT_EQ(canvas.penX, penX);
    EXPECT_EQ(canvas.penY, 20);
    canvas.Clear();
  }
}

// The words around data keep their marks, and the data wraps as characters as wide would.
TEST_F(LayoutTest, DataInARunWrapsAndTheWordsAroundItKeepTheirMarks) {
  // The words after the data start with two backslashes, a break, so the pen moves to 20 + 18 and
  // back to the run's x 10 before b, while the data's single backslash is drawn as a character.
  Lay({RunWithData("a", "\\", "\\\\b")});
  EXPECT_EQ(canvas.penY, 38) << "the words' break mark";
  EXPECT_EQ(canvas.penX, 10 + Advance("b"));

  const std::string backslashes(40, '\\');
  canvas.Clear();
  // Forty backslashes of data with a wrap width of 300 must wrap, and at the same places as the
  // run that test::PlainTwin builds from them, with equal bounds and final pen.
  const IntRect wrapped = Lay({RunWithData("", backslashes, "")}, 300);
  const int penX = canvas.penX, penY = canvas.penY;
  EXPECT_GT(penY, 20);
  canvas.Clear();
  EXPECT_EQ(Lay({MakeRun(test::PlainTwin(backslashes), 10, 20)}, 300), wrapped);
  EXPECT_EQ(canvas.penX, penX);
  EXPECT_EQ(canvas.penY, penY);
}

TEST_F(LayoutTest, CutRunKeepsTheCharactersThatEndByTheEdge) {
  const int i = Advance(SJIS("い"));
  const int u = Advance(SJIS("う"));
  struct Case {
    int right;
    std::string kept;
  } cases[] = {
      {10 + a + i + u, SJIS("あいう")},
      {1000, SJIS("あいう")},
      {10 + a + i + u - 1, SJIS("あい")},
      {10 + a + i, SJIS("あい")},
      {10 + a, SJIS("あ")},
      {10 + a - 1, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    // The start is at a half pixel, yet the cases keep あ for an edge of 10 + a, so the half pixel
    // does not count against the edge.
    TextRun run = MakeRun(SJIS("あいう"), 10.5f, 0);
    run.literal = true;
    // A character stays only when it ends at or before the edge: 10 + a - 1 keeps nothing, and an
    // edge of 0, left of the start, empties the run.
    TextImage::CutRun(run, c.right);
    EXPECT_EQ(run.codes, MakeRun(c.kept, 0, 0).codes);
  }
}

TEST_F(LayoutTest, BoundsCoverEveryRunAndTintsFollowTheRun) {
  TextRun blue = MakeRun(SJIS("い"), 0, 100);
  blue.color = 0x0000FF;
  const IntRect bounds = Lay({MakeRun(SJIS("あ"), 10, 0), blue});
  // Only the first run's start counts; the others count where their pens end.
  EXPECT_EQ(bounds, (IntRect{10, 0, std::max(10 + a, Advance(SJIS("い"))), 118}));
  std::set<uint32_t> colours;
  for (int y = 100; y < 118; ++y) {
    for (int x = 0; x < 40; ++x) colours.insert(canvas.Pixel(x, y));
  }
  // Background pixels are 0 and are dropped so only inked ones are checked.
  colours.erase(0);
  // A nonempty set shows the blue run drew something in the scanned 40 x 18 block.
  ASSERT_FALSE(colours.empty());
  for (uint32_t c : colours) {
    const uint32_t r = c >> 16, g = c >> 8 & 0xFF, b = c & 0xFF;
    EXPECT_EQ(r, g) << std::hex << c;
    // Every inked colour must keep red equal to green and blue a fixed amount above them, which
    // ties the tint to the blue run's own colour.
    EXPECT_EQ(b, r + 189) << std::hex << c;
  }

  // An empty list of runs yields an all-zero rectangle rather than the -1s that Lay starts with.
  EXPECT_EQ(Lay({}), (IntRect{0, 0, 0, 0}));
}

TEST_F(LayoutTest, TypewriteWrapsAtFortyFourColumns) {
  const std::string aa = SJIS("あ");
  const int i = Advance(SJIS("い"));
  struct Case {
    std::string text;
    int penX, penY;
  } cases[] = {
      {Repeat(aa, 23), 23 * a, 0},
      {Repeat(aa, 24), a, 18},
      {Repeat(aa, 23) + SJIS("。"), 23 * a + Advance(SJIS("。")), 0},
      {Repeat(aa, 23) + SJIS("。あ"), a, 18},
      {Repeat(aa, 22) + SJIS("「"), Advance(SJIS("「")), 18},
      {Repeat(aa, 22) + SJIS("」"), 22 * a + Advance(SJIS("」")), 0},
      {Repeat("A", 80), 80 * Advance("A"), 0},  // single bytes take no columns
      {SJIS("あ\r\nい"), i, 18},
      {SJIS("あ\\\\い"), i, 18},
      {SJIS("あ\\\\\\\\い"), i, 36},
      {SJIS("あ\rい\nう\x01"), a + i + Advance(SJIS("う")), 0},
      {SJIS("あ") + "\x82", a, 0},  // a lead byte without its trail byte ends the text
      {SJIS("ｱｲｳ"), Advance(SJIS("ｱ")) + Advance(SJIS("ｲ")) + Advance(SJIS("ｳ")), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Cp932ToUtf8(c.text));
    canvas.Clear();
    // With two arguments Typewrite writes the whole text in one call and returns 1.
    EXPECT_EQ(canvas.Typewrite(c.text, 18), 1);
    EXPECT_EQ(canvas.penX, c.penX);
    EXPECT_EQ(canvas.penY, c.penY);
    // The cursor is a byte offset and ends at the text's size, even when a lone lead byte stops
    // the text early.
    EXPECT_EQ(canvas.cursor, c.text.size());
  }
  canvas.Clear();
  canvas.Typewrite(Repeat(aa, 7), 18, 1, 10);  // six to a line with ten columns
  EXPECT_EQ(canvas.penY, 18);
  EXPECT_EQ(canvas.penX, a);
}

TEST_F(LayoutTest, TypewriteGoesOnFromTheCursor) {
  const int i = Advance(SJIS("い"));
  const int u = Advance(SJIS("う"));
  EXPECT_EQ(canvas.Typewrite(SJIS("あい"), 18), 1);
  // This call starts from the cursor the first call left at byte 4, so only う is added; the cursor
  // becomes 6, the byte length of あいう.
  EXPECT_EQ(canvas.Typewrite(SJIS("あいう"), 18), 1);
  EXPECT_EQ(canvas.penX, a + i + u);
  EXPECT_EQ(canvas.cursor, 6u);
  // A shorter text than the cursor writes nothing.
  EXPECT_EQ(canvas.Typewrite(SJIS("え"), 18), 1);
  EXPECT_EQ(canvas.penX, a + i + u);

  canvas.Clear();
  // With a third argument of 0, each call writes one character and returns 0 until the text is
  // done: あ, then the break and い together, then う with a return of 1.
  EXPECT_EQ(canvas.Typewrite(SJIS("あ\\\\いう"), 18, 0), 0);
  EXPECT_EQ(canvas.penX, a);
  EXPECT_EQ(canvas.Typewrite(SJIS("あ\\\\いう"), 18, 0), 0);
  EXPECT_EQ(canvas.penY, 18);
  EXPECT_EQ(canvas.penX, i);
  EXPECT_EQ(canvas.Typewrite(SJIS("あ\\\\いう"), 18, 0), 1);
  EXPECT_EQ(canvas.penX, i + u);
}

TEST_F(LayoutTest, MeasureWrappedCountsBreaksAndIndentsLaterLines) {
  const std::string aa = SJIS("あ");
  const int i = Advance(SJIS("い")), u = Advance(SJIS("う")), e = Advance(SJIS("え"));
  struct Case {
    std::string text;
    int columns;
    TextSize expected;
  } cases[] = {
      {SJIS("あいう"), 0, {a + i + u, 0}},
      {"", 0, {0, 0}},
      {SJIS("あい\\\\う"), 0, {std::max(a + i, 32 + u), 18}},
      {SJIS("あ\\\\\\\\う"), 0, {std::max(a, 32 + u), 36}},
      {SJIS("あ\r\nい"), 0, {a + i, 0}},
      {SJIS("あ\\い"), 0, {a + Advance("\\") + i, 0}},
      {Repeat(aa, 41), 0, {41 * a, 0}},
      {Repeat(aa, 42), 0, {std::max(41 * a, 32 + a), 18}},
      {Repeat(aa, 41) + SJIS("。"), 0, {41 * a + Advance(SJIS("。")), 0}},
      {Repeat(aa, 40) + SJIS("「あ"), 0, {std::max(40 * a, 32 + Advance(SJIS("「")) + a), 18}},
      {SJIS("あ") + "\x01", 0, {a, 0}},  // the skipped byte after a control byte is past the end
      {SJIS("あ\\"), 0, {a + Advance("\\"), 0}},
      {SJIS("あ") + "\x82", 0, {a, 0}},
      {SJIS("あいう"), 4, {a + i + u, 0}},
      {SJIS("あいうえ"), 4, {std::max(a + i + u, 32 + e), 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Cp932ToUtf8(c.text));
    // Width is the widest line and height is 18 per break; the max(…, 32 + …) cases show later
    // lines measured from x 32, and columns of 0 still wraps after forty-one あ.
    EXPECT_EQ(canvas.MeasureWrapped(c.text, 18, c.columns), c.expected);
  }
  canvas.cursor = 2;
  // Measuring starts at the cursor, skipping the two bytes of あ, and sets the cursor back to 0
  // afterwards.
  EXPECT_EQ(canvas.MeasureWrapped(SJIS("あい"), 18), (TextSize{i, 0}));
  EXPECT_EQ(canvas.cursor, 0u);
  for (uint32_t p : canvas.pixels()) ASSERT_EQ(p, 0u);  // measuring draws nothing
}

class TypewriteUploadTest : public test::RecordingGraphicsTest {};

TEST_F(TypewriteUploadTest, EmptyTextNeitherDrawsNorUploads) {
  TextImage canvas;
  ASSERT_EQ(canvas.Create(64, 32, 32), 1);
  platform::DeviceTexture& texture =
      *engine::TextureManager::Instance()->Find(canvas.textureName())->tiles.at(0).texture;
  // Uploads made by Create are discarded so only Typewrite's are counted.
  device->uploads.clear();
  EXPECT_EQ(canvas.Typewrite("", 18), 1);
  EXPECT_TRUE(device->uploads.empty());
  // Every texel is still 0: the empty call sent nothing to the texture.
  EXPECT_EQ(std::count(texture.pixels().begin(), texture.pixels().end(), 0u),
            static_cast<long>(texture.pixels().size()));
  EXPECT_EQ(canvas.Typewrite(SJIS("あ"), 18), 1);
  // One character gives exactly one upload, and the texture now holds ink.
  EXPECT_EQ(device->uploads.size(), 1u);
  EXPECT_NE(std::count(texture.pixels().begin(), texture.pixels().end(), 0u),
            static_cast<long>(texture.pixels().size()));
}

}  // namespace
