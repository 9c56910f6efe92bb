#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/text/FontTable.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/SampleWindowsGlFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/dungeon/DungeonMenus.h"
#include "scenes/field/FieldWindows.h"

namespace {

namespace fs = std::filesystem;

// The command menu, the dungeon and floor selections and the item picker on the real device with
// the sample data, each compared with its golden picture.
class FieldMenusGlTest : public test::SampleWindowsGlTest {
 protected:
  void Shoot(const std::string& name) {
    interface::MenuSystem::Instance()->DrawWindows();
    Draw();
    graphics->ResetFrameQueues();
    EXPECT_TRUE(FrameMatchesGolden(name));
  }
  scenes::FieldWindows& fields = *scenes::FieldWindows::Instance();
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
};

TEST_F(FieldMenusGlTest, TheCommandMenuShowsItsWordsWithThePointerBeforeOne) {
  fields.OpenCommandMenu(1);
  fields.commandMenu.cursor = 2;
  Shoot("command-menu");
  // The four words inside the frame, left column from x = 32 and right column from x = 160 of
  // the picture, whose top-left is (16, 32).
  EXPECT_GT(Light(48, 32 + 7, 48 + 80, 32 + 25), 40) << "status";
  EXPECT_GT(Light(48, 32 + 39, 48 + 36, 32 + 57), 20) << "monster book";
  EXPECT_GT(Light(176, 32 + 7, 176 + 36, 32 + 25), 20) << "diaries";
  EXPECT_GT(Light(176, 32 + 39, 176 + 36, 32 + 57), 20) << "escape";
  // The whole frame is on the screen: its left border lies in the first 16 columns.
  EXPECT_GT(Light(0, 40, 16, 88), 20);
  // The pointer centred on (164, 48) only.
  EXPECT_GT(Light(157, 41, 171, 55), 10);
  EXPECT_EQ(Light(29, 41, 43, 55), 0);
  EXPECT_EQ(Light(157, 73, 171, 87), 0);
}

TEST_F(FieldMenusGlTest, TheDungeonAndFloorSelectionsInTheirFrames) {
  data::GameData& game = *data::GameData::Instance();
  game.bossBits = 0xFF;
  game.depthBits = 0b111;
  game.beatenStageBosses = {1 << 16 | 8};
  scenes::DungeonMenus& dungeonMenus = *scenes::DungeonMenus::Instance();
  dungeonMenus.OpenDungeonSelectMenu();
  dungeonMenus.dungeonSelect.cursor = 7;
  Shoot("dungeon-select");
  EXPECT_GT(Light(32, 32, 32 + dungeonMenus.dungeonSelect.rect.right, 32 + 9 * 18), 200);

  menus.OpenWindow(dungeonMenus.floorSelect, 8);
  Shoot("floor-select");
  // The stage and three depths, in four rows of text over the dungeon list.
  for (int row = 0; row < 4; ++row) {
    EXPECT_GT(
        Light(32 + 16, 32 + 18 * row, 32 + dungeonMenus.floorSelect.rect.right, 50 + 18 * row), 20)
        << row;
  }
  EXPECT_EQ(dungeonMenus.floorSelect.rows.size(), 4u);
}

TEST_F(FieldMenusGlTest, TheItemPickerWithItsEquipmentBoxBesideTheList) {
  fields.OpenEquipTargetPicker(5);
  Shoot("equip-target-picker");
  const scenes::EquipTargetPicker& picker = fields.equipTargetPicker;
  const int left = static_cast<int>(picker.equipmentBox.x);
  const int top = static_cast<int>(picker.equipmentBox.y);
  EXPECT_GT(Light(left, top, left + picker.equipmentBox.rect.right, top + 90), 100);
  EXPECT_GT(Light(256, 32, 256 + picker.itemBox.rect.right, 50), 20) << "the item's name";
  EXPECT_GT(Light(160, 96, 160 + 64, 96 + 4 * 18), 100) << "the names";
}

// A name of 17 + 17 full-width characters is wider than the list image: it is cut at the image's
// edge, and the frame ends there too, not where the whole name would.
TEST_F(FieldMenusGlTest, TheMemberSelectorsFrameEndsWhereItsImageDoes) {
  scenes::Club& club = *scenes::Club::Instance();
  data::MemberRecord& r = club.PartyMemberAt(1).record;
  r.SetSurname(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"));
  r.SetGivenName(SJIS("五劫の擦り切れ海砂利水魚の水行末雲"));
  fields.OpenStatusSelector();
  Shoot("status-selector-long-name");
  const scenes::StatusMemberSelector& selector = fields.statusSelector;
  EXPECT_EQ(club.partyListRect().right, 256 + 16);
  const int imageRight = static_cast<int>(selector.x) + 256;
  // The names reach the image's edge; the frame's right border follows it.
  EXPECT_GT(Light(imageRight - 40, static_cast<int>(selector.y) + 18, imageRight,
                  static_cast<int>(selector.y) + 36),
            20);
  EXPECT_EQ(Light(imageRight + 16, static_cast<int>(selector.y), 640,
                  static_cast<int>(selector.y) + 4 * 18),
            0);
}

}  // namespace
