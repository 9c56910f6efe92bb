/*
 * Tests the dungeon selection menu and the floor selection menu opened from it. The tests check
 * which dungeons are offered for given boss bits, how rows are written and measured, and how
 * decide and cancel move between the two windows. They also check which stages and depth shortcuts
 * a dungeon lists and how choosing one sets up the dungeon floor and requests the "DUNGEON" scene.
 * Each test drives the menus one frame at a time through the field menu fixture, which also
 * records the sounds played.
 */
#include "scenes/dungeon/DungeonMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/text/TextImage.h"
#include "platform/Report.h"
#include "scenes/field/FieldMenuFixture.h"

namespace {

using scenes::DungeonSelectMenu;
using scenes::FloorSelectMenu;

class DungeonMenusTest : public test::FieldMenuTest {
 protected:
  static scenes::DungeonMenus& DungeonMenus() { return *scenes::DungeonMenus::Instance(); }
  static DungeonSelectMenu& Dungeons() { return DungeonMenus().dungeonSelect; }
  static FloorSelectMenu& Floors() { return DungeonMenus().floorSelect; }
  static scenes::DungeonFloor& TheFloor() { return *scenes::DungeonFloor::Instance(); }
  static std::string Utf8(const char* text) { return platform::Utf8ToCp932(text); }
  // The dungeon chosen in the dungeon selection, its floor selection on top.
  void ChooseDungeon(int row) {
    DungeonMenus().OpenDungeonSelectMenu();
    Dungeons().cursor = row;
    Frame(kDecide);
  }
  // The brightest tint of the glyphs in a row of the floor list, and what a run of colour gives
  // where a glyph covers a pixel whole.
  static uint32_t RowTint(int row) {
    // Each floor-list row is an 18-pixel band, the same line height the menus are measured with,
    // so row n covers y from 18n to 18n+17.
    const engine::TextImage& image = *Floors().content;
    uint32_t brightest = 0;
    for (int y = 18 * row; y < 18 * row + 18; ++y) {
      for (int x = 0; x < image.width(); ++x) brightest = std::max(brightest, image.Pixel(x, y));
    }
    return brightest;
  }
  static uint32_t FullTint(uint32_t colour) {
    engine::TextImage scratch;
    scratch.SetGlyphPalette(colour);
    return scratch.glyphPalette()[64];
  }
  // A scene change must be pending and must name "DUNGEON"; a pending change to any other scene
  // does not count.
  static bool EnteredTheDungeon() {
    return engine::g_sceneChangeRequest.pending &&
           engine::g_sceneChangeRequest.sceneName == "DUNGEON";
  }
};

// Boss bit k opens dungeon k+2 by itself, with no earlier bits needed: 0b100 gives {1, 4} without
// 2 or 3. Bits from 8 up are ignored, so 0x100 gives only dungeon 1 and -1 gives the same nine
// dungeons as 0xFF.
TEST_F(DungeonMenusTest, TheFirstDungeonIsAlwaysOfferedAndEachBeatenBossOpensTheNext) {
  const struct {
    int32_t bossBits;
    std::deque<int32_t> ids;
  } cases[] = {{0, {1}},        {0b11, {1, 2, 3}},
               {0b100, {1, 4}}, {0xFF, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
               {0x100, {1}},    {-1, {1, 2, 3, 4, 5, 6, 7, 8, 9}}};
  for (const auto& c : cases) {
    Game().bossBits = c.bossBits;
    DungeonMenus().OpenDungeonSelectMenu();
    EXPECT_EQ(Dungeons().ids, c.ids) << c.bossBits;
    EXPECT_EQ(Dungeons().rows.size(), c.ids.size());
    Menus().CloseAll();
  }
}

// A row is the full-width digit as two CP932 bytes, 0x82 then 0x4F+n, followed by 面; for n=1 that
// is 0x82 0x50, "１".
TEST_F(DungeonMenusTest, TheDungeonRowsAreTheNumberInFullWidthDigitsAndMen) {
  Game().bossBits = 0xFF;
  DungeonMenus().OpenDungeonSelectMenu();
  ASSERT_EQ(Dungeons().rows.size(), 9u);
  const std::string men = Utf8("面");
  for (int n = 1; n <= 9; ++n) {
    const std::string& row = Dungeons().rows.at(static_cast<size_t>(n - 1));
    ASSERT_EQ(row.size(), 4u) << n;
    EXPECT_EQ(static_cast<unsigned char>(row[0]), 0x82) << n;
    EXPECT_EQ(static_cast<unsigned char>(row[1]), 0x4F + n) << n;
    EXPECT_EQ(row.substr(2), men);
  }
  EXPECT_EQ(Dungeons().rows[0], Utf8("１面"));
  EXPECT_EQ(Dungeons().x, 32);
  EXPECT_EQ(Dungeons().y, 32);
  // Typewritten in one pass, 16 pixels added for the pointer.
  std::string text;
  // The rows are joined with CRLF, without a trailing one, so the expected rect comes from the
  // same block the menu measures.
  for (const std::string& row : Dungeons().rows) text += (text.empty() ? "" : "\r\n") + row;
  engine::IntRect expected = engine::TextImage::MeasureTextBlock(text, 18);
  expected.right += 16;
  EXPECT_EQ(Dungeons().rect, expected);
  // Nine rows at 18 pixels each give a bottom of 162.
  EXPECT_EQ(Dungeons().rect.bottom, 9 * 18);
}

// With bits 0b11 the ids are {1, 2, 3}, so row 2 holds dungeon 3. The test opens the floor list
// from that row.
TEST_F(DungeonMenusTest, DecideOpensTheFloorsOfTheRowsDungeon) {
  Game().bossBits = 0b11;
  ChooseDungeon(2);
  ASSERT_EQ(Menus().TopWindow(), &Floors());
  EXPECT_EQ(Floors().dungeon, 3);
  EXPECT_EQ(Menus().SecondFromTop(), &Dungeons());
  // Only the decide sound is played when the floor list opens.
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
  // Cancel goes back to the dungeon selection.
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().TopWindow(), &Dungeons());
  // Cancel keeps the dungeon list's cursor on the row that was chosen.
  EXPECT_EQ(Dungeons().cursor, 2);
}

// Cancel closes every menu and moves the leader 32 pixels up, from y 416 to 384, without turning.
// It plays no sound and requests no scene change.
TEST_F(DungeonMenusTest, CancelInTheDungeonSelectionStepsThePartyOffTheEntrance) {
  FillParty(2);
  TheClub().PlaceAt(64, 416, 3);
  DungeonMenus().OpenDungeonSelectMenu();
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(TheClub().LeaderPosition().x, 64);
  EXPECT_EQ(TheClub().LeaderPosition().y, 416 - 32);
  EXPECT_EQ(TheClub().LeaderPosition().facing, 3);
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(engine::g_sceneChangeRequest.pending);
}

TEST_F(DungeonMenusTest, TheFloorsOfADungeonAreItsStagesTintedOnceTheirBossIsBeaten) {
  // Each entry packs the stage above bit 16 and the dungeon below it. 2<<16|1 is stage 2 of
  // dungeon 1, and 1<<16|2 belongs to dungeon 2, so it must not tint any row of dungeon 1.
  Game().beatenStageBosses = {2 << 16 | 1, 1 << 16 | 2};
  Menus().OpenWindow(Floors(), 1);
  EXPECT_EQ(Floors().rows, (std::deque<std::string>{Utf8("苔むす洞窟"), Utf8("湿った横穴"),
                                                    Utf8("ひかり苔の間"), Utf8("根っこの迷路")}));
  EXPECT_EQ(Floors().cursor, 0);
  EXPECT_EQ(RowTint(0), FullTint(0xFFFFFF));
  EXPECT_EQ(RowTint(1), FullTint(0xAFDFE4)) << "stage 2 of dungeon 1 is beaten";
  EXPECT_EQ(RowTint(2), FullTint(0xFFFFFF));
  EXPECT_EQ(RowTint(3), FullTint(0xFFFFFF));
  // Four rows of 18 pixels give a bottom of 72.
  EXPECT_EQ(Floors().rect.bottom, 72);
  EXPECT_GT(Floors().rect.right, 16 + 5 * 14);
}

TEST_F(DungeonMenusTest, ChoosingAStageEntersItAndLeavesTheSchool) {
  FillParty(4);
  TheClub().visible = 1;
  // The boss bits are left unchanged here, so row 0 is dungeon 1. The two downs move the cursor to
  // row 2, which is stage 3.
  ChooseDungeon(0);
  Frame(kDown);
  Frame(kDown);
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(TheFloor().dungeon, 1);
  EXPECT_EQ(TheFloor().stage, 3);
  EXPECT_EQ(TheFloor().depth, 1);
  EXPECT_TRUE(EnteredTheDungeon());
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(TheClub().visible, 0);
  // Four inputs are sent, and exactly two sounds are recorded.
  EXPECT_EQ(sounds.size(), 2u);
}

// Dungeon 8 reads the low 16 bits of the depth bits and dungeon 9 reads the bits from 16 up. Each
// dungeon ignores the other half. Row 0 is the dungeon's only stage, and one shortcut row follows
// for each set bit in these contiguous cases. For dungeon 8 the fifth shortcut reads 最下層から instead
// of a 500 depth.
TEST_F(DungeonMenusTest, TheDeepDungeonsOfferTheDepthsReachedInFullWidthDigits) {
  const struct {
    int32_t dungeon;
    int32_t depthBits;
    std::vector<const char*> shortcuts;
  } cases[] = {
      {8, 0, {}},
      {8, 0b11, {"地下１００階から", "地下２００階から"}},
      {8,
       0b11111,
       {"地下１００階から", "地下２００階から", "地下３００階から", "地下４００階から",
        "最下層から"}},
      {8, 0b11111 << 16, {}},
      {9, 0b11, {}},
      {9, 0b111 << 16, {"地下１００階から", "地下２００階から", "地下３００階から"}},
      {9,
       0b11111 << 16,
       {"地下１００階から", "地下２００階から", "地下３００階から", "地下４００階から",
        "地下５００階から"}},
  };
  for (const auto& c : cases) {
    Game().depthBits = c.depthBits;
    Menus().OpenWindow(Floors(), c.dungeon);
    ASSERT_EQ(Floors().rows.size(), 1 + c.shortcuts.size()) << c.dungeon << " " << c.depthBits;
    EXPECT_EQ(Floors().rows[0], Utf8(c.dungeon == 8 ? "果ての大迷宮" : "無限回廊"));
    for (size_t i = 0; i < c.shortcuts.size(); ++i) {
      EXPECT_EQ(Floors().rows[i + 1], Utf8(c.shortcuts[i]));
      EXPECT_EQ(RowTint(static_cast<int>(i + 1)), FullTint(0xAFDFE4));
    }
    EXPECT_EQ(Floors().rect.bottom, static_cast<int32_t>(18 * Floors().rows.size()));
    Menus().CloseAll();
  }
  // The digits of the depth rows as the game shows them.
  Game().depthBits = 0b1;
  Menus().OpenWindow(Floors(), 8);
  // 地下 takes four bytes, so bytes 4 to 9 are the three full-width digits of 100.
  EXPECT_EQ(Floors().rows[1].substr(4, 6), "\x82\x50\x82\x4F\x82\x4F");
}

TEST_F(DungeonMenusTest, AShortcutEntersAtItsDepth) {
  FillParty(4);
  const struct {
    int32_t dungeon;
    int row;
    int32_t depth;
  } cases[] = {{8, 0, 1}, {8, 2, 200}, {8, 5, 499}, {9, 1, 100}, {9, 5, 500}};
  Game().depthBits = 0b11111 | 0b11111 << 16;
  for (const auto& c : cases) {
    // The request is cleared each pass so that the scene change checked below comes from this
    // pass.
    engine::ClearSceneChangeRequest();
    Menus().OpenWindow(Floors(), c.dungeon);
    Floors().cursor = c.row;
    EXPECT_EQ(Frame(kDecide), 0);
    EXPECT_EQ(TheFloor().dungeon, c.dungeon);
    EXPECT_EQ(TheFloor().stage, 1);
    EXPECT_EQ(TheFloor().depth, c.depth) << c.dungeon << " row " << c.row;
    EXPECT_TRUE(EnteredTheDungeon());
    EXPECT_FALSE(Menus().AnyOpen());
  }
}

TEST_F(DungeonMenusTest, ADeepDungeonOfTwoStagesTakesTheDepthAfterItsStages) {
  FillParty(1);
  // Overrides dungeon.txt so that dungeon 8 has two stages. The stage rows come first and the
  // shortcut rows follow them.
  Loose("dungeon.txt", Utf8("＜8 深い\r\n甲,上,0,99,300,-1,1,2,下,0,-1,300,-1,1,2\r\n"
                            "乙,上,0,-1,300,-1,1,2\r\n//\r\n"));
  Game().depthBits = 0b11;
  Menus().OpenWindow(Floors(), 8);
  ASSERT_EQ(Floors().rows,
            (std::deque<std::string>{Utf8("甲"), Utf8("乙"), Utf8("地下１００階から"),
                                     Utf8("地下２００階から")}));
  const struct {
    int row;
    int32_t stage, depth;
  } cases[] = {{1, 2, 1}, {2, 1, 100}, {3, 1, 200}, {0, 1, 1}};
  for (const auto& c : cases) {
    Menus().OpenWindow(Floors(), 8);
    Floors().cursor = c.row;
    Frame(kDecide);
    EXPECT_EQ(TheFloor().stage, c.stage) << c.row;
    EXPECT_EQ(TheFloor().depth, c.depth) << c.row;
  }
}

TEST_F(DungeonMenusTest, AFloorListWithNoRowsDoesNothingOnDecide) {
  // The file defines only dungeon 1, so the list for dungeon 2 is empty. A message box sits under
  // the list to show where cancel returns.
  Loose("dungeon.txt", Utf8("＜1 一\r\n迷宮1-1,上,0,-1,50,-2,1,4\r\n//\r\n"));
  Menus().OpenMessage("under");
  Menus().OpenWindow(Floors(), 2);
  EXPECT_TRUE(Floors().rows.empty());
  // Neither decide nor up or down moves the empty cursor, and none of them plays a sound or enters
  // a scene.
  for (int keys : {int{kDecide}, kUp | kDecide, kDown | kDecide}) {
    EXPECT_EQ(Frame(keys), 0);
    EXPECT_EQ(Floors().cursor, 0);
  }
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(engine::g_sceneChangeRequest.pending);
  // The floor may not exist at all; if it does, no dungeon has been set on it.
  EXPECT_FALSE(scenes::DungeonFloor::Exists() && TheFloor().dungeon != 0);
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
}

TEST_F(DungeonMenusTest, AStageThatCannotBeEnteredKeepsTheSchool) {
  // A stage without floor blocks.
  Loose("dungeon.txt", Utf8("＜1 一\r\n迷宮1-1\r\n//\r\n"));
  Menus().OpenWindow(Floors(), 1);
  ASSERT_EQ(Floors().rows.size(), 1u);
  platform::ReportCapture reports;
  EXPECT_EQ(Frame(kDecide), 0);
  const std::string said = reports.Take();
  // The failure is reported, no scene change is requested and the floor list stays open.
  EXPECT_FALSE(said.empty());
  EXPECT_FALSE(engine::g_sceneChangeRequest.pending);
  EXPECT_EQ(Menus().TopWindow(), &Floors());
}

TEST_F(DungeonMenusTest, TheDungeonCursorIsKeptAndComesBackOntoARow) {
  Game().bossBits = 0b111;
  DungeonMenus().OpenDungeonSelectMenu();
  // With four dungeons offered, up from row 0 wraps to the last row, 3.
  Frame(kUp);
  EXPECT_EQ(Dungeons().cursor, 3);
  Menus().CloseAll();
  DungeonMenus().OpenDungeonSelectMenu();
  EXPECT_EQ(Dungeons().cursor, 3);
  Menus().CloseAll();
  Game().bossBits = 0;
  DungeonMenus().OpenDungeonSelectMenu();
  // With only dungeon 1 offered, the kept cursor of 3 is brought back to row 0, so decide opens
  // dungeon 1.
  EXPECT_EQ(Dungeons().cursor, 0);
  Frame(kDecide);
  EXPECT_EQ(Floors().dungeon, 1);
}

}  // namespace
