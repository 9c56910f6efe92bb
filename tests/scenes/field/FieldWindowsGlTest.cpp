#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GoldenImage.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/text/FontTable.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/AwakeWindow.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/SampleWindowsGlFixture.h"
#include "scenes/battle/LevelUpWindow.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/field/FieldWindows.h"

namespace {

namespace fs = std::filesystem;

// The status pages, the level-up window, the awakening notice and the monster details on the
// real device with the sample data, each compared with its golden picture.
class FieldWindowsGlTest : public test::SampleWindowsGlTest {
 protected:
  void SetUp() override {
    SampleWindowsGlTest::SetUp();
    engine::RandomGenerator::Instance()->SetSeed(7);
    scenes::Club& club = *scenes::Club::Instance();
    data::MemberRecord& r = club.PartyMemberAt(1).record;
    r.SetLiking(SJIS("甘いお菓子と昼寝"));
    r.flags = 3u << 8 | data::MemberRecord::kAwakenedFlag;
    r.totalExperience = 1234;
    r.actionCounts = {12, 5, 3, 2, 1, 4, 6};
    r.swordCriticalHits = 4;
    r.gunCriticalHits = 1;
    r.battlesFought = 9;
    r.kills = 27;
    r.lastLevelsGained = 2;
    r.lastIncrements = {14, 3, 2, 5, 1, 2};
    club.cursor = 1;
  }
  // Renders the queued windows and compares the picture with its golden.
  void Shoot(const std::string& name) {
    Draw();
    graphics->ResetFrameQueues();
    EXPECT_TRUE(FrameMatchesGolden(name));
  }
  // A status page opened on the menu system's stack, drawn with what lies under it.
  void ShootPage(interface::Window& page, const std::string& name) {
    interface::MenuSystem& menus = *interface::MenuSystem::Instance();
    menus.OpenWindow(page, {});
    menus.DrawWindows();
    Shoot(name);
  }
};

TEST_F(FieldWindowsGlTest, TheStatusPagesOfAnAwakenedMember) {
  scenes::FieldWindows& fields = *scenes::FieldWindows::Instance();
  ShootPage(fields.statusPage1, "status-page1");
  // The heading, then every label row on the left and its value.
  EXPECT_GT(Light(48 + 18, 64, 48 + 200, 64 + 18), 150);
  for (const engine::LayoutEntry& entry : fields.statusPage1.layout) {
    const int top = 64 + static_cast<int>(entry.y);
    EXPECT_GT(Light(48, top, 48 + 400, top + 18), 40) << platform::Cp932ToUtf8(entry.text);
  }
  ShootPage(fields.statusPage2, "status-page2");
  for (const engine::LayoutEntry& entry : fields.statusPage2.layout) {
    const int top = 80 + static_cast<int>(entry.y);
    EXPECT_GT(Light(64 + 192, top, 64 + 220, top + 18), 10) << platform::Cp932ToUtf8(entry.text);
  }
}

// The longest name creation takes, 17 full-width characters a field: each heading stays on its
// line, the name cut so that 【close】 and the ending of page 2's heading still show, and nothing
// is drawn between the heading and the first row (the frame's borders aside).
TEST_F(FieldWindowsGlTest, TheStatusPagesOfAMemberWithTheLongestName) {
  scenes::Club& club = *scenes::Club::Instance();
  data::MemberRecord& r = club.PartyMemberAt(0).record;
  r.SetSurname(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"));
  r.SetGivenName(SJIS("五劫の擦り切れ海砂利水魚の水行末雲"));
  club.cursor = 0;
  scenes::FieldWindows& fields = *scenes::FieldWindows::Instance();
  ShootPage(fields.statusPage1, "status-page1-long-name");
  EXPECT_GT(Light(48 + 18, 64, 48 + 400, 64 + 18), 400);
  EXPECT_EQ(Light(48 + 18, 64 + 18, 48 + 480, 64 + 24), 0) << "the heading has a second line";
  EXPECT_LE(fields.statusPage1.rect.right, 512);
  ShootPage(fields.statusPage2, "status-page2-long-name");
  EXPECT_GT(Light(64 + 18, 80, 64 + 400, 80 + 18), 400);
  EXPECT_EQ(Light(64 + 18, 80 + 18, 64 + 480, 80 + 24), 0) << "the heading has a second line";
  EXPECT_LE(fields.statusPage2.rect.right, 512);
}

TEST_F(FieldWindowsGlTest, TheLevelUpWindowHalfUncovered) {
  scenes::LevelUpWindow window;
  window.Open(scenes::Club::Instance()->PartyMemberAt(1));
  window.revealed = 3;
  window.Draw();
  interface::AwakeWindow awake;
  awake.Open({});
  awake.x = 320.0f - static_cast<float>(awake.rect.right) / 2;
  awake.y = 400;
  awake.Draw();
  Shoot("level-up");
  // Digits stand on every gain row.
  for (int i = 0; i < 6; ++i) {
    const int y = 120 + 60 + 18 * i;
    EXPECT_GT(Light(160 + 224 - 20, y - 6, 160 + 224 + 6, y + 6), 8) << i;
  }
  EXPECT_GT(
      Light(static_cast<int>(awake.x), 400, static_cast<int>(awake.x) + awake.rect.right, 442),
      300);
}

// The longest name creation takes: the heading stays on its line above "上がった能力" and the
// window inside the screen, with its right frame at the screen's edge.
TEST_F(FieldWindowsGlTest, TheLevelUpWindowOfAMemberWithTheLongestName) {
  data::MemberRecord& r = scenes::Club::Instance()->PartyMemberAt(1).record;
  r.SetSurname(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"));
  r.SetGivenName(SJIS("五劫の擦り切れ海砂利水魚の水行末雲"));
  scenes::LevelUpWindow window;
  window.Open(scenes::Club::Instance()->PartyMemberAt(1));
  window.revealed = 6;
  window.Draw();
  Shoot("level-up-long-name");
  const int right = 160 + window.rect.right;
  EXPECT_LE(right + 16, 640);
  EXPECT_GT(Light(160, 120, 160 + 400, 120 + 18), 400) << "the heading";
  EXPECT_EQ(Light(160, 120 + 18, right, 120 + 24), 0) << "the heading has a second line";
  // The right frame's light edge down the window's side, where the digits' rows are.
  EXPECT_GT(Light(right, 120 + 40, right + 16, 120 + 160), 50);
}

TEST_F(FieldWindowsGlTest, TheDetailsOfAPartlyKnownMonster) {
  data::GameData& game = *data::GameData::Instance();
  game.monsterKnowledge[1] = 0x100 | 0x200 | 0x01 | 0x04 | 0x20 | 0x80;
  game.monsterKnowledge[3] = 0x300;
  game.killCounts[2] = 5;
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenMonsterRecord();
  engine::InputDevice::Instance()->pressedState.buttons[0] = 1;
  EXPECT_EQ(menus.UpdateTopWindow(), 0);
  menus.DrawWindows();
  Shoot("monster-detail");
  const interface::MonsterDetailWindow& detail = menus.monsterDetailWindow;
  EXPECT_EQ(detail.monster, 1);
  EXPECT_EQ(detail.rect.right, 512);  // the known book texts break lines
  // The picture has been seen: it fills part of its square right of the values.
  ASSERT_FALSE(detail.picture.empty());
  const uint32_t background = Pixel(80 + 180, 64 + 220);
  int picture = 0;
  for (int y = 64 + 16; y < 64 + 176; ++y) {
    for (int x = 80 + 192; x < 80 + 352; ++x) picture += Pixel(x, y) != background;
  }
  EXPECT_GT(picture, 2000);
  for (const engine::LayoutEntry& entry : detail.layout) {
    const int top = 64 + static_cast<int>(entry.y);
    EXPECT_GT(Light(80, top, 80 + 190, top + 18), 30) << platform::Cp932ToUtf8(entry.text);
  }
}

}  // namespace
