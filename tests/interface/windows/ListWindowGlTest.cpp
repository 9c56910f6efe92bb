/*
 * Renders a list window on a real GL context and checks the framebuffer. A three-row layout file
 * is written into a temporary current folder, opened, and moved down one row through the input
 * device. The frame is then drawn and compared with a stored golden image. Pixel counts by colour
 * then pin where the yellow pointer, each row's light text and the frame border land.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/text/FontTable.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

class PlainList : public interface::ListWindow {
 public:
  int OnSelect() override { return 0; }
  int OnCancel() override { return 0; }
};

class ListWindowGlTest : public test::GlGraphicsTest {
 protected:
  // The list goes first, while the services and the base fixture's graphics it was made under are
  // still running.
  void TearDown() override {
    list_.reset();
    services_.End();
    GlGraphicsTest::TearDown();
  }
  test::TempCurrentFolder cwd_;
  // Held by pointer so that TearDown can destroy it ahead of the services.
  std::unique_ptr<PlainList> list_ = std::make_unique<PlainList>();
};

// An open list of three Japanese rows with the pointer moved to the second, as its golden shows it.
TEST_F(ListWindowGlTest, RowsAndPointerReachTheScreen) {
  // The font and images are found through the archive index built from the game executable's
  // folder.
  engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  const std::string rows =
      SJIS("ステータス,0,0,0\r\n日記を読む,0,18,0\r\nモンスター図鑑,0,36,0\r\n");
  // The trailing '//' row ends the layout. Rows sit 18 pixels apart, so three rows give
  // rect.bottom 54.
  test::WriteBytes(cwd_.path() / "rows.txt", test::BytesOf(rows + "//\r\n"));
  PlainList& list = *list_;
  list.x = 64;
  list.y = 48;
  list.Open(std::string("rows.txt"));
  ASSERT_EQ(list.rows.size(), 3u);
  ASSERT_EQ(list.rect.bottom, 54);
  // One frame with the vertical axis at +1 moves the cursor from row 0 to row 1.
  engine::InputDevice::Instance()->pressedState.y = 1;
  list.Update();
  ASSERT_EQ(list.cursor, 1);
  list.Draw();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("list-window"));

  auto yellow = [](uint32_t c) {
    return (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xB0 && (c & 0xFF) < 0x80;
  };
  auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0; };
  // Counts the pixels in the half-open box [left, right) x [top, bottom) that pass the colour
  // test. The test lambdas read red from bits 16-23, green from 8-15 and blue from 0-7.
  auto countIn = [&](auto test, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += test(Pixel(x, y));
    }
    return n;
  };
  // The pointer stands left of the second row only.
  EXPECT_GT(countIn(yellow, 48, 66, 64, 84), 20);
  EXPECT_EQ(countIn(yellow, 48, 48, 64, 66), 0);
  EXPECT_EQ(countIn(yellow, 48, 84, 64, 102), 0);
  // Each row has its ink; the frame's left border lies 16 pixels further out than a plain frame's.
  const int right = 64 + list.rect.right;
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(countIn(light, 64, 48 + 18 * row, right, 66 + 18 * row), 40) << row;
  }
  EXPECT_TRUE(light(Pixel(48 - 7, 72))) << std::hex << Pixel(41, 72);
  EXPECT_EQ(Pixel(48 - 14, 72), 0u);
  EXPECT_EQ(Pixel(320, 300), 0u);
}

}  // namespace
