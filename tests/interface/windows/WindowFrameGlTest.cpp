#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextFixtures.h"
#include "interface/windows/TextImagePool.h"
#include "interface/windows/Window.h"

namespace {

namespace fs = std::filesystem;

// An information window showing one line of text, as the status pages do.
class LineWindow : public interface::InfoWindow {
 public:
  void Open(const interface::WindowArgument& argument) override {
    engine::TextImage& image = TakeContent(512, 512);
    image.Clear();
    engine::TextRun run;
    DecodeText(std::get<std::string>(argument), run.codes);
    image.DrawRuns({run}, rect, 512);
  }
  int Update() override { return 0; }
};

class WindowFrameGlTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    window_.reset();
    services_.End();
    GlGraphicsTest::TearDown();
  }
  std::unique_ptr<LineWindow> window_ = std::make_unique<LineWindow>();
};

// A framed window with a line of Japanese text on the real device, as its golden shows it.
TEST_F(WindowFrameGlTest, FramedTextReachesTheScreen) {
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  LineWindow& window = *window_;
  window.x = 48;
  window.y = 64;
  window.Open(SJIS("部室へようこそ。"));
  ASSERT_GT(window.rect.right, 100);
  ASSERT_EQ(window.rect.bottom, 18);
  window.Draw();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("window-frame"));

  const int right = 48 + window.rect.right;
  auto blue = [](uint32_t c) { return (c & 0xFF) > 0x30 && (c & 0xFF) > (c >> 16 & 0xFF); };
  auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0; };
  // The background shows under the text's line and in the border's inner band.
  EXPECT_TRUE(blue(Pixel(48 + 2, 64 + 17))) << std::hex << Pixel(50, 81);
  EXPECT_TRUE(blue(Pixel(right + 2, 70)));
  // The light line runs 5 to 7 pixels outside the content on every side.
  EXPECT_TRUE(light(Pixel(48 - 7, 72))) << std::hex << Pixel(41, 72);
  EXPECT_TRUE(light(Pixel(right + 6, 72)));
  EXPECT_TRUE(light(Pixel(60, 64 - 7)));
  EXPECT_TRUE(light(Pixel(60, 64 + 18 + 6)));
  // Outside the frame nothing; on the text some white ink.
  EXPECT_EQ(Pixel(48 - 14, 72), 0u);
  EXPECT_EQ(Pixel(60, 64 + 18 + 14), 0u);
  EXPECT_EQ(Pixel(320, 300), 0u);
  int ink = 0;
  for (int y = 64; y < 82; ++y) {
    for (int x = 48; x < right; ++x) ink += light(Pixel(x, y));
  }
  EXPECT_GT(ink, 100);
}

}  // namespace
