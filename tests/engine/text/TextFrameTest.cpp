#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/graphics/GlFixture.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextFixtures.h"
#include "engine/text/TextImage.h"

namespace {

using engine::IntRect;
using engine::TextImage;
using engine::Vec2;
using test::MakeRun;

constexpr uint32_t kBackground = 0x203060;
constexpr uint32_t kStageColour = 0xAFDFE4;

class TextFrameTest : public test::GlGraphicsTest {
 protected:
  // The first canvas pixel inside the rectangle that holds exactly this colour.
  static std::optional<std::pair<int, int>> Find(const TextImage& image, IntRect area,
                                                 uint32_t colour) {
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (image.Pixel(x, y) == colour) return std::pair{x, y};
      }
    }
    return std::nullopt;
  }
};

// A frame of text alone: window text laid out in runs and a typed list, over a plain background.
// The frame is compared with the golden text-frame.png.
TEST_F(TextFrameTest, JapaneseTextReachesTheScreen) {
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  TextImage window;
  ASSERT_EQ(window.Create(512, 256, 32), 1);
  engine::TextRun stage = MakeRun(SJIS("第一の迷宮　地下三階"), 0, 18);
  stage.color = kStageColour;
  IntRect bounds;
  window.DrawRuns({MakeRun(SJIS("トルヴァリンの学園へようこそ。"), 0, 0), stage,
                   MakeRun(SJIS("ＨＰ　１２３４／２０００"), 480, 36, engine::kRunRightAligned),
                   MakeRun(SJIS("長い文は窓の幅で折り返され、閉じ括弧「」や句読点は行頭に来ない"
                                "ように送られます。\\\\二つの逆斜線で改行。"),
                           0, 72)},
                  bounds, 512);
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.right, 512);
  EXPECT_GT(bounds.bottom, 90);

  TextImage list;
  ASSERT_EQ(list.Create(512, 128, 32), 1);
  EXPECT_EQ(list.Typewrite(SJIS("１．部室\r\n２．廊下\r\n３．「地下迷宮」へ向かう！"), 18), 1);
  EXPECT_EQ(list.penY, 36);

  graphics->AddQuad(9, test::Quad("", 9, 0, 0, 0, 640, 480, 0xFF000000 | kBackground));
  const Vec2 windowAt{64, 32};
  const Vec2 listCentre{320, 400};
  window.Draw(3, nullptr, &windowAt, 1.0f);
  list.Draw(3, &listCentre, nullptr, 1.0f);
  Draw();

  EXPECT_TRUE(FrameMatchesGolden("text-frame"));

  // Full coverage in white, and in the stage colour, lands unchanged on its screen pixel.
  const auto white = Find(window, {0, 0, 512, 18}, 0xFDFDFD);
  ASSERT_TRUE(white);
  EXPECT_EQ(Pixel(64 + white->first, 32 + white->second), 0xFDFDFDu);
  const auto tinted = Find(window, {0, 18, 512, 36}, 0xC1E5EB);
  ASSERT_TRUE(tinted);
  EXPECT_EQ(Pixel(64 + tinted->first, 32 + tinted->second), 0xC1E5EBu);
  // Blank canvas is transparent: the background shows through, inside the image and out.
  ASSERT_EQ(window.Pixel(500, 10), 0u);
  EXPECT_EQ(Pixel(64 + 500, 32 + 10), kBackground);
  EXPECT_EQ(Pixel(10, 10), kBackground);
  // The right-aligned run ends at 480: nothing of it at or beyond.
  EXPECT_NE(Find(window, {380, 36, 480, 54}, 0xFDFDFD), std::nullopt);
  EXPECT_EQ(Pixel(64 + 481, 32 + 45), kBackground);
  // The typed list, centred: its third line carries ink.
  const auto typed = Find(list, {0, 36, 512, 54}, 0xFDFDFD);
  ASSERT_TRUE(typed);
  EXPECT_EQ(Pixel(320 - 256 + typed->first, 400 - 64 + typed->second), 0xFDFDFDu);
}

// Text typed character by character sends only each character's box to the device; on the
// screen it must look exactly like the same text copied whole.
TEST_F(TextFrameTest, CharacterUploadsShowWhatAWholeCopyShows) {
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  const std::string text = SJIS(
      "地下迷宮の第三階層には、強い「魔物」が待ち受けている。気をつけて進もう！"
      "\\ＨＰ１２３４／２０００　ABC xyz 123");
  TextImage typed, copied;
  ASSERT_EQ(typed.Create(512, 200, 32), 1);
  ASSERT_EQ(copied.Create(512, 200, 32), 1);
  for (int i = 0; i < 1000 && typed.Typewrite(text, 18, 0) == 0; ++i) {
  }
  copied.Typewrite(text, 18);
  copied.pixels();  // the whole canvas goes again
  copied.Upload();
  ASSERT_EQ(typed.pixels(), copied.pixels());

  const Vec2 top{0, 0}, bottom{0, 240};
  typed.Draw(3, nullptr, &top, 1.0f);
  copied.Draw(3, nullptr, &bottom, 1.0f);
  Draw();
  int inked = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 512; ++x) {
      ASSERT_EQ(Pixel(x, y), Pixel(x, 240 + y)) << "at " << x << ", " << y;
      if (Pixel(x, y) != 0) ++inked;
    }
  }
  EXPECT_GT(inked, 500);
}

}  // namespace
