/*
 * Drives the command menu one frame at a time through the field menu fixture: Frame presses keys,
 * runs the menu system's top window and returns its result, and sounds records what was played.
 * The four commands sit two by two, 0 and 1 in the left column and 2 and 3 in the right, so a
 * horizontal key toggles the column and a vertical key toggles the row. A decision either opens a
 * window above the menu, shows a message box or returns a value to the caller.
 */
#include "scenes/field/CommandMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/field/FieldMenuFixture.h"

namespace {

using scenes::CommandMenu;

class CommandMenuTest : public test::FieldMenuTest {
 protected:
  static CommandMenu& Menu() { return Fields().commandMenu; }
  // Opens the menu on that command.
  static void OpenOn(int32_t command, int escapeAllowed) {
    Fields().OpenCommandMenu(escapeAllowed);
    // The cursor is set after opening because opening keeps whatever cursor the menu had before.
    Menu().cursor = command;
  }
};

TEST_F(CommandMenuTest, OpensAtItsPlaceWithTheEscapeFlag) {
  Fields().OpenCommandMenu(1);
  ASSERT_EQ(Menus().TopWindow(), &Menu());
  EXPECT_EQ(Menu().x, 128);
  EXPECT_EQ(Menu().y, 64);
  EXPECT_EQ(Menu().escapeAllowed, 1);
  Menus().CloseAll();
  Fields().OpenCommandMenu(0);
  EXPECT_EQ(Menu().escapeAllowed, 0);
}

TEST_F(CommandMenuTest, AnyDirectionTogglesColumnOrRowAndHorizontalWins) {
  // Horizontal wins: 0 with right and down goes to 2, and 1 with left and up goes to 3, so only
  // the column changes.
  const struct {
    int32_t from;
    int keys;
    int32_t to;
  } cases[] = {
      {0, kRight, 2},      {0, kLeft, 2},      {0, kDown, 1}, {0, kUp, 1},   {3, kLeft, 1},
      {3, kUp, 2},         {1, kRight, 3},     {2, kDown, 3}, {0, kNone, 0}, {0, kRight | kDown, 2},
      {3, kLeft | kUp, 1}, {1, kLeft | kUp, 3}};
  Fields().OpenCommandMenu(0);
  for (const auto& c : cases) {
    Menu().cursor = c.from;
    // Moves never return a result or play a sound.
    EXPECT_EQ(Frame(c.keys), 0);
    EXPECT_EQ(Menu().cursor, c.to) << c.from << " keys " << c.keys;
  }
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(Menus().OpenCount(), 1u);
}

TEST_F(CommandMenuTest, TheCursorIsKeptBetweenOpenings) {
  Fields().OpenCommandMenu(0);
  // Right then down walks the cursor from 0 to 2 to 3, the escape command, which the reopened menu
  // still shows.
  Frame(kRight);
  Frame(kDown);
  Frame(kCancel);
  EXPECT_FALSE(Menus().AnyOpen());
  Fields().OpenCommandMenu(1);
  EXPECT_EQ(Menu().cursor, CommandMenu::Escape);
}

TEST_F(CommandMenuTest, CancelIsTestedFirstAndClosesTheMenuWithoutASound) {
  OpenOn(CommandMenu::Status, 1);
  EXPECT_EQ(Frame(kDecide | kCancel), 0);
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_TRUE(sounds.empty());
  OpenOn(CommandMenu::Escape, 1);
  // With escape allowed, decide alone would return 5.
  EXPECT_EQ(Frame(kDecide | kCancel), 0) << "no escape either";
  EXPECT_FALSE(Menus().AnyOpen());
}

TEST_F(CommandMenuTest, StatusOpensTheMemberSelectorAboveTheMenu) {
  FillParty(2);
  OpenOn(CommandMenu::Status, 0);
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
  ASSERT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(Menus().TopWindow(), &Fields().statusSelector);
  EXPECT_EQ(Menus().SecondFromTop(), &Menu());
}

TEST_F(CommandMenuTest, TheMonsterBookWithNothingKnownSaysSo) {
  OpenOn(CommandMenu::MonsterBook, 1);
  EXPECT_EQ(Frame(kDecide), 0);
  ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_TRUE(Shows(Menus().messageBox, SJIS("記録されているモンスターはいません")));
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
}

TEST_F(CommandMenuTest, TheMonsterBookWithAMonsterKnownOpensTheBook) {
  // One monster known is enough for the book to open.
  Game().monsterKnowledge[0] = data::MonsterKnowledge{0x100};
  OpenOn(CommandMenu::MonsterBook, 1);
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(Menus().TopWindow(), &Menus().monsterRecordWindow);
  EXPECT_EQ(Menus().SecondFromTop(), &Menu());
}

TEST_F(CommandMenuTest, DiariesOpenTheListOrSayThatNoneWasFound) {
  OpenOn(CommandMenu::Diaries, 0);
  Frame(kDecide);
  ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_TRUE(Shows(Menus().messageBox, SJIS("まだ日記を拾っていない…")));
  Menus().CloseAll();

  // Bit 1 set lists diary 2: ids are bit positions plus one.
  Game().diaryBits = 0b10;
  OpenOn(CommandMenu::Diaries, 0);
  Frame(kDecide);
  ASSERT_EQ(Menus().TopWindow(), &Menus().diaryList);
  EXPECT_EQ(Menus().diaryList.ids, (std::deque<int32_t>{2}));
  EXPECT_EQ(Menus().SecondFromTop(), &Menu());
}

TEST_F(CommandMenuTest, EscapeReturnsFiveInADungeonAndIsRefusedAtSchool) {
  OpenOn(CommandMenu::Escape, 1);
  EXPECT_EQ(Frame(kDecide), 5);
  // Escape leaves closing the windows to the dungeon.
  EXPECT_EQ(Menus().OpenCount(), 1u) << "the dungeon closes the windows itself";
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
  Menus().CloseAll();

  OpenOn(CommandMenu::Escape, 0);
  EXPECT_EQ(Frame(kDecide), 0);
  ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_TRUE(Shows(Menus().messageBox, SJIS("どこに脱出するのですか？")));
  // Guards against the box still holding the earlier diary text.
  EXPECT_FALSE(Shows(Menus().messageBox, SJIS("まだ日記を拾っていない…")));
}

}  // namespace
