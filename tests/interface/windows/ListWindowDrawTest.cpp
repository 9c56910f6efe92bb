/*
 * Tests where list and message windows draw their pointer, frame corner and page arrow, using the
 * sample packs and a recording device that queues quads. BoxesOf keeps the quads whose texture is
 * the named sprite's first tile and returns their top-left corners in drawing order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"

namespace {

namespace fs = std::filesystem;

struct Box {
  std::string texture;
  float left, top;
};

// List and message windows drawn from the sample packs on the recording device.
class ListWindowDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
  // The quads of one sprite, in drawing order.
  std::vector<Box> BoxesOf(const std::string& sprite) {
    engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(sprite);
    std::vector<Box> boxes;
    for (const test::QueuedQuad& q : RenderQuads()) {
      // If the sprite is not registered, the entry is null and no quad matches.
      if (entry && entry->tiles.at(0).texture.get() == q.texture) {
        boxes.push_back({sprite, q.corners[0].x, q.corners[0].y});
      }
    }
    return boxes;
  }
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
};

TEST_F(ListWindowDrawTest, TheFrameWidensLeftForThePointerWhichFollowsTheCursor) {
  menus.OpenChoiceMenu({"a", "b", "c"});
  interface::ChoiceMenu& menu = menus.choiceMenu;
  ASSERT_EQ(menu.rect.top, 0);
  menu.cursor = 2;
  menu.Draw();
  const std::vector<Box> pointer = BoxesOf("cursor.png");
  ASSERT_EQ(pointer.size(), 1u);
  // The window's origin is (32, 32). The pointer sits 16 pixels left of the text rectangle, and on
  // row 2 its top is 2 × 18 = 36 lower.
  EXPECT_FLOAT_EQ(pointer[0].left, 32 + menu.rect.left - 16);
  EXPECT_FLOAT_EQ(pointer[0].top, 32 + 36);

  menu.Draw();
  const std::vector<Box> corner = BoxesOf("w_frame7.png");
  ASSERT_EQ(corner.size(), 1u);
  // The corner piece sits 32 pixels left of the text rectangle and 16 pixels above the window's
  // origin.
  EXPECT_FLOAT_EQ(corner[0].left, 32 + menu.rect.left - 32);
  EXPECT_FLOAT_EQ(corner[0].top, 32 - 16);
}

TEST_F(ListWindowDrawTest, TheMessageShowsTheDownArrowWhilePagesRemain) {
  // Two pages: the second is pending, so the down arrow is drawn.
  menus.OpenMessage("one,two");
  menus.DrawWindows();
  const std::vector<Box> arrow = BoxesOf("cursordown.png");
  ASSERT_EQ(arrow.size(), 1u);
  // Centred on the inner bottom-right corner (64 + 511, 320 + 127) of a 16-pixel arrow.
  EXPECT_FLOAT_EQ(arrow[0].left, 64 + 511 - 8);
  EXPECT_FLOAT_EQ(arrow[0].top, 320 + 127 - 8);

  // Once the last page is showing, no arrow is drawn.
  menus.messageBox.NextPage();
  menus.DrawWindows();
  EXPECT_TRUE(BoxesOf("cursordown.png").empty());
}

}  // namespace
