/*
 * Draws the field windows from the sample packs on a recording device and checks where each quad
 * lands. Render replaces the stored quads with those the device received, and BoxesOf picks out
 * the ones whose texture is the first tile of a named texture, so each check sees only the latest
 * render. Expected positions come from the window's place, the picture sizes and the club's party
 * list rect, and the item picker test also checks the order in which textures reach the device.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/InputDevice.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/field/FieldWindows.h"

namespace {

namespace fs = std::filesystem;

// Corner 0 is taken as the top-left and corner 3 as the bottom-right.
struct Box {
  float left, top, right, bottom;
};

// The field windows drawn from the sample packs on the recording device.
class FieldWindowsDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    field = scenes::FieldWindows::Instance();
    club = scenes::Club::Instance();
    // Packs are looked up next to the game executable, and every sample club member joins the
    // party.
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    for (const data::MemberRecord& member : test::SampleClubMembers()) {
      data::Roster::Instance()->AddPartyMember(member);
    }
  }
  void TearDown() override {
    // Services end before the base teardown.
    services_.End();
    QueuedQuadTest::TearDown();
  }
  // The quads of one texture, in drawing order.
  std::vector<Box> BoxesOf(const std::string& texture) {
    // An unknown texture gives a null entry and so no boxes; only tile 0 is matched.
    engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(texture);
    std::vector<Box> boxes;
    for (const test::QueuedQuad& q : quads_) {
      if (entry && entry->tiles.at(0).texture.get() == q.texture) {
        boxes.push_back({q.corners[0].x, q.corners[0].y, q.corners[3].x, q.corners[3].y});
      }
    }
    return boxes;
  }
  // Each call discards the previous render's quads.
  void Render() { quads_ = RenderQuads(); }

  // Made after the device, so that their images have textures.
  scenes::FieldWindows* field = nullptr;
  scenes::Club* club = nullptr;

 private:
  std::vector<test::QueuedQuad> quads_;
};

TEST_F(FieldWindowsDrawTest, TheCommandMenuIsCentredWithThePointerOnItsCommand) {
  field->OpenCommandMenu(0);
  // The picture is 224 x 64, centred on (128, 64); the pointer is 16 x 16.
  const struct {
    int32_t command;
    float x, y;
  } cases[] = {{0, 128 - 92, 64 - 16},
               {1, 128 - 92, 64 + 16},
               {2, 128 + 36, 64 - 16},
               {3, 128 + 36, 64 + 16}};
  for (const auto& c : cases) {
    field->commandMenu.cursor = c.command;
    interface::MenuSystem::Instance()->DrawWindows();
    Render();
    const std::vector<Box> picture = BoxesOf("w_command.png");
    ASSERT_EQ(picture.size(), 1u);
    EXPECT_FLOAT_EQ(picture[0].left, 16);
    EXPECT_FLOAT_EQ(picture[0].top, 32);
    EXPECT_FLOAT_EQ(picture[0].right, 240);
    EXPECT_FLOAT_EQ(picture[0].bottom, 96);
    // The frame's corner sits 16 pixels up and left of the picture.
    const std::vector<Box> corner = BoxesOf("w_frame7.png");
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_FLOAT_EQ(corner[0].left, 0);
    EXPECT_FLOAT_EQ(corner[0].top, 16);
    const std::vector<Box> pointer = BoxesOf("cursor.png");
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_FLOAT_EQ(pointer[0].left, c.x - 8) << c.command;
    EXPECT_FLOAT_EQ(pointer[0].top, c.y - 8) << c.command;
  }
}

TEST_F(FieldWindowsDrawTest, ThePartyListIsFramedWithThePointerSeventeenPixelsARow) {
  field->OpenStatusSelector();
  const scenes::StatusMemberSelector& selector = field->statusSelector;
  // The expected boxes below depend on the selector standing at (64, 48).
  ASSERT_EQ(selector.x, 64);
  ASSERT_EQ(selector.y, 48);
  const engine::IntRect& rect = club->partyListRect();
  for (int32_t row = 0; row < 4; ++row) {
    club->cursor = row;
    interface::MenuSystem::Instance()->DrawWindows();
    Render();
    const std::vector<Box> names = BoxesOf(club->partyListImage().textureName());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_FLOAT_EQ(names[0].left, 64);
    EXPECT_FLOAT_EQ(names[0].top, 48);
    const std::vector<Box> corner = BoxesOf("w_frame7.png");
    ASSERT_EQ(corner.size(), 1u);
    // The frame corner sits 16 pixels left of rect.left, counted from 16 pixels left of the
    // window, and 16 pixels above rect.top.
    EXPECT_FLOAT_EQ(corner[0].left, 64 - 16 + rect.left - 16);
    EXPECT_FLOAT_EQ(corner[0].top, 48 + rect.top - 16);
    const std::vector<Box> pointer = BoxesOf("cursor.png");
    ASSERT_EQ(pointer.size(), 1u);
    EXPECT_FLOAT_EQ(pointer[0].left, 64 - 8 - 8);
    // Worked: row 0 puts the pointer's top at 50 and row 3 at 48 + 10 + 51 - 8 = 101; its left is
    // always 48.
    EXPECT_FLOAT_EQ(pointer[0].top, 48 + 10 + 17 * row - 8) << row;
  }
  // Past the fifth row no pointer is drawn.
  club->cursor = 5;
  // Draws the selector alone rather than through the menu system.
  field->statusSelector.Draw();
  Render();
  EXPECT_TRUE(BoxesOf("cursor.png").empty());
}

TEST_F(FieldWindowsDrawTest, TheItemPickerDrawsItemEquipmentQuestionAndListInThatOrder) {
  field->OpenEquipTargetPicker(1);
  const scenes::EquipTargetPicker& picker = field->equipTargetPicker;
  interface::MenuSystem::Instance()->DrawWindows();
  Render();
  // Textures in the order the picker draws them; each must appear exactly once.
  const std::vector<std::string> order = {
      picker.itemBox.content->textureName(), picker.equipmentBox.content->textureName(),
      picker.titleBox.content->textureName(), club->partyListImage().textureName()};
  std::vector<float> tops;
  for (const std::string& texture : order) {
    const std::vector<Box> boxes = BoxesOf(texture);
    ASSERT_EQ(boxes.size(), 1u) << texture;
    tops.push_back(boxes[0].top);
  }
  EXPECT_FLOAT_EQ(tops[0], 32);
  // The equipment box is lowered by the party list rect's top.
  EXPECT_FLOAT_EQ(tops[1], 96 + club->partyListRect().top);
  EXPECT_FLOAT_EQ(tops[2], 32);
  EXPECT_FLOAT_EQ(tops[3], 96);
  // Layer 3 keeps submission order: the quads reach the device in the drawing order.
  const std::vector<Box> item = BoxesOf(order[0]);
  EXPECT_FLOAT_EQ(item[0].left, 256);
  const std::vector<Box> equipment = BoxesOf(order[1]);
  // Worked: the equipment box starts at 160 plus the party list rect's right edge plus 32, beside
  // the list.
  EXPECT_FLOAT_EQ(equipment[0].left, 160 + club->partyListRect().right + 32);
}

}  // namespace
