/*
 * Exercises the battle and field pickers that choose a party member: the member picker, item
 * receiver, equip target, finishing-blow negotiation picker, negotiation menu and status selector.
 * Each test fills the club's party through the field-menu fixture and feeds key presses. It then
 * checks the code each Update returns, the cursor it leaves, the text its boxes show and the
 * sounds recorded. Step drives a window's Update directly, while Frame runs the whole menu stack,
 * so only Frame-driven tests can see windows open or close.
 */
#include "scenes/battle/MemberPickers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/Roster.h"
#include "engine/text/TextImage.h"
#include "interface/windows/NegotiationMenu.h"
#include "scenes/field/FieldMenuFixture.h"
#include "scenes/field/StatusMemberSelector.h"

namespace {

using scenes::EquipTargetPicker;
using scenes::ItemReceiverPicker;
using scenes::MemberPicker;
using scenes::NegotiationPicker;

class MemberPickersTest : public test::FieldMenuTest {
 protected:
  // A picker on the menu system's stack, as the battle's stack treats it.
  int Step(interface::Window& window, int keys) {
    // The keys must be pressed before Update, which reads them during that same call.
    Press(keys);
    return window.Update();
  }
  // Converts a UTF-8 literal to CP932 so expected text compares byte for byte with what the boxes
  // hold.
  static std::string Utf8(const char* text) { return platform::Utf8ToCp932(text); }
  // Builds the equipment box's expected text: a heading, then one CRLF-separated line per slot in
  // sword, gun, armour, shield order; pass "" for a slot whose item has no name.
  static std::string Equipment(const char* sword, const char* gun, const char* armour,
                               const char* shield) {
    return Utf8("現在の装備") + Utf8("\r\n剣:") + Utf8(sword) + Utf8("\r\n銃:") + Utf8(gun) +
           Utf8("\r\n鎧:") + Utf8(armour) + Utf8("\r\n盾:") + Utf8(shield);
  }
};

// Clearing the roster each pass rebuilds the party at the new size, so wrapping is checked at
// every size from one to four.
TEST_F(MemberPickersTest, TheMemberPickerWrapsOverPartiesOfOneToFour) {
  for (size_t members = 1; members <= 4; ++members) {
    TheRoster().Clear();
    FillParty(members);
    MemberPicker picker;
    EXPECT_EQ(picker.x, 64);
    EXPECT_EQ(picker.y, 32);
    // A stale cursor of 3 proves Open resets it to 0 rather than keeping it.
    TheClub().cursor = 3;
    picker.Open(Utf8("誰にしますか？"));
    EXPECT_EQ(picker.x, 160);
    EXPECT_EQ(picker.y, 96);
    EXPECT_EQ(TheClub().cursor, 0);
    EXPECT_TRUE(Shows(picker.titleBox, Utf8("誰にしますか？")));
    EXPECT_EQ(picker.titleBox.x, 32);
    EXPECT_EQ(picker.titleBox.y, 32);
    const int last = static_cast<int>(members) - 1;
    // Up from row 0 wraps to the last row, and Down from there wraps back to 0; a party of one
    // stays on 0 throughout.
    EXPECT_EQ(Step(picker, kUp), 0);
    EXPECT_EQ(TheClub().cursor, last) << members;
    EXPECT_EQ(Step(picker, kDown), 0);
    EXPECT_EQ(TheClub().cursor, 0);
    EXPECT_EQ(Step(picker, kCancel), 0);
    // Earlier moves may have recorded sounds; clearing here leaves only what the final Decide
    // plays.
    sounds.clear();
    // Movement is applied before Decide in the same frame, so Up|Decide picks the last member and
    // returns 20 plus its row, e.g. 23 for four members.
    EXPECT_EQ(Step(picker, kUp | kDecide), 20 + last);
    EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
  }
}

TEST_F(MemberPickersTest, TheItemReceiverOffersEachMemberAndThenNoOne) {
  for (size_t members = 1; members <= 4; ++members) {
    TheRoster().Clear();
    FillParty(members);
    ItemReceiverPicker picker;
    picker.Open(5);
    EXPECT_EQ(picker.itemId, 5);
    EXPECT_EQ(TheClub().cursor, 0);
    const int count = static_cast<int>(members);
    // Up from the first row lands on "いらない", whose code is one past the party.
    EXPECT_EQ(Step(picker, kUp), 0);
    EXPECT_EQ(TheClub().cursor, count) << members;
    EXPECT_EQ(Step(picker, kDown), 0);
    EXPECT_EQ(TheClub().cursor, 0);
    for (int row = 0; row < count; ++row) {
      // Each member row returns its row plus one, so 0 stays free to mean nothing was chosen.
      EXPECT_EQ(Step(picker, kDecide), row + 1);
      Step(picker, kDown);
    }
    EXPECT_EQ(TheClub().cursor, count);
    EXPECT_EQ(Step(picker, kDecide), count + 1);
    // With four members the no-one row returns 5, which ReceiverOf turns into -1.
    EXPECT_EQ(ItemReceiverPicker::ReceiverOf(count + 1, members), -1);
    EXPECT_EQ(Step(picker, kCancel), 0);
  }
}

TEST_F(MemberPickersTest, ACodeAboveThePartyIsNoOneWhateverThePartysSize) {
  const struct {
    int code;
    size_t members;
    int32_t receiver;
  } cases[] = {{1, 4, 0}, {4, 4, 3},  {5, 4, -1}, {2, 2, 1},   {3, 2, -1}, {4, 2, -1},
               {1, 1, 0}, {2, 1, -1}, {0, 4, -1}, {-1, 4, -1}, {1, 0, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(ItemReceiverPicker::ReceiverOf(c.code, c.members), c.receiver)
        << c.code << " of " << c.members;
  }
}

TEST_F(MemberPickersTest, TheItemReceiverShowsTheItemAndTheHighlightedMembersEquipment) {
  FillParty(2);
  TheClub().PartyMemberAt(1).record.gunItem = 6;
  // An unknown item id must show as an empty slot, not as garbage or a crash.
  TheClub().PartyMemberAt(1).record.shieldItem = 999;  // no such item
  ItemReceiverPicker picker;
  picker.Open(7);
  EXPECT_TRUE(Shows(picker.titleBox, Utf8("誰がもらいますか？")));
  EXPECT_TRUE(Shows(picker.itemBox, Utf8("竹の胸当て")));
  EXPECT_EQ(picker.itemBox.x, 256);
  EXPECT_EQ(picker.itemBox.y, 32);
  EXPECT_EQ(picker.equipmentBox.wrapWidth, 160);
  const engine::IntRect& list = TheClub().partyListRect();
  // The equipment box sits beside the party list, offset from the picker's origin of (160, 96) by
  // the list rectangle plus a 32-pixel gap.
  EXPECT_EQ(picker.equipmentBox.x, 160 + list.right + 32);
  EXPECT_EQ(picker.equipmentBox.y, 96 + list.top);
  EXPECT_TRUE(Shows(picker.equipmentBox, Equipment("木の剣", "木の銃", "木の鎧", "木の盾")));

  Step(picker, kDown);
  EXPECT_TRUE(Shows(picker.equipmentBox, Equipment("木の剣", "竹の短銃", "木の鎧", "")));
  Step(picker, kDown);
  // The third row in a party of two is the no-one row, whose equipment lines are all empty.
  EXPECT_TRUE(Shows(picker.equipmentBox, Equipment("", "", "", "")));
  EXPECT_FALSE(Shows(picker.equipmentBox, Equipment("木の剣", "木の銃", "木の鎧", "木の盾")));
  // A further Down wraps from the no-one row back to member 0.
  Step(picker, kDown);
  EXPECT_TRUE(Shows(picker.equipmentBox, Equipment("木の剣", "木の銃", "木の鎧", "木の盾")));
}

TEST_F(MemberPickersTest, AnItemWithoutANameShowsAnEmptyBox) {
  FillParty(1);
  ItemReceiverPicker picker;
  picker.Open(4000);
  EXPECT_TRUE(Shows(picker.itemBox, ""));
  // A missing item name does not stop the first member from being chosen.
  EXPECT_EQ(Step(picker, kDecide), 1);
}

TEST_F(MemberPickersTest, TheEquipTargetPickerEquipsTheChosenMemberAndCloses) {
  FillParty(3);
  Menus().OpenMessage("under");
  Fields().OpenEquipTargetPicker(10);  // a gun: (10 - 1) % 4 = 1
  EquipTargetPicker& picker = Fields().equipTargetPicker;
  // The picker must be pushed above the message so closing it can be seen to return to that
  // message.
  ASSERT_EQ(Menus().TopWindow(), &picker);
  EXPECT_TRUE(Shows(picker.titleBox, Utf8("誰が装備しますか？")));
  EXPECT_EQ(Frame(kDown), 0);
  EXPECT_EQ(Frame(kCancel), 0);
  // Cancel is ignored here: the picker stays on top until someone is chosen.
  EXPECT_EQ(Menus().TopWindow(), &picker) << "no cancel";
  // Decide returns -1 and pops the picker, equipping only the member under the cursor, row 1.
  EXPECT_EQ(Frame(kDecide), -1);
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_EQ(TheClub().PartyMemberAt(1).record.gunItem, 10);
  // Other members keep the gun id 2 that FillParty gives them.
  EXPECT_EQ(TheClub().PartyMemberAt(0).record.gunItem, 2);
  EXPECT_EQ(TheClub().PartyMemberAt(2).record.gunItem, 2);
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
}

TEST_F(MemberPickersTest, TheEquipTargetPickerOnNoOneEquipsNothing) {
  for (size_t members = 1; members <= 4; ++members) {
    TheRoster().Clear();
    FillParty(members);
    // Item 9 falls in slot (9 - 1) % 4 = 0, the sword.
    Fields().OpenEquipTargetPicker(9);  // a sword
    Frame(kUp);
    // Up from row 0 wraps to the no-one row, whose index equals the party size.
    EXPECT_EQ(TheClub().cursor, static_cast<int32_t>(members));
    EXPECT_EQ(Frame(kDecide), -1);
    // With nothing else beneath it, closing the picker leaves no menus open.
    EXPECT_FALSE(Menus().AnyOpen());
    for (size_t n = 0; n < members; ++n) {
      // Every sword stays at FillParty's id 1, so choosing no one changes no equipment.
      EXPECT_EQ(TheClub().PartyMemberAt(n).record.swordItem, 1) << members;
    }
  }
}

TEST_F(MemberPickersTest, TheNegotiationPickerListsTheLivingOnly) {
  FillParty(4);
  TheClub().PartyMemberAt(1).record.hp = 0;
  // Zero and negative hp both count as fallen and are left out of the list.
  TheClub().PartyMemberAt(3).record.hp = -5;
  NegotiationPicker picker;
  // A nonzero cursor before Open proves Open resets it.
  picker.cursor = 1;
  picker.Open(Utf8("誰が止めを刺しますか？"));
  EXPECT_EQ(picker.ids, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(picker.cursor, 0);
  EXPECT_EQ(picker.x, 160);
  EXPECT_EQ(picker.y, 96);
  EXPECT_TRUE(Shows(picker.titleBox, Utf8("誰が止めを刺しますか？")));
  EXPECT_EQ(Step(picker, kCancel), 0);
  EXPECT_EQ(Step(picker, kDown), 0);
  EXPECT_EQ(picker.cursor, 1);
  // The returned code is 20 plus the party index held in ids, not the row: row 1 holds member 2,
  // so 22.
  EXPECT_EQ(Step(picker, kDecide), 22);
  // Down from the last row wraps to row 0, member 0, giving 20.
  EXPECT_EQ(Step(picker, kDown | kDecide), 20);
  EXPECT_EQ(Step(picker, kUp | kDecide), 22);
}

TEST_F(MemberPickersTest, TheNegotiationPickerWithEveryoneAliveListsPartiesOfOneToFour) {
  for (size_t members = 1; members <= 4; ++members) {
    TheRoster().Clear();
    FillParty(members);
    NegotiationPicker picker;
    picker.Open(Utf8("誰が止めを刺しますか？"));
    // With nobody fallen, ids holds every party member in order, so the last row maps to member
    // members - 1.
    ASSERT_EQ(picker.ids.size(), members);
    EXPECT_EQ(Step(picker, kUp | kDecide), 20 + static_cast<int>(members) - 1);
  }
}

TEST_F(MemberPickersTest, NobodyToChooseMeansDecideDoesNothing) {
  FillParty(2);
  TheClub().PartyMemberAt(0).record.hp = 0;
  TheClub().PartyMemberAt(1).record.hp = 0;
  NegotiationPicker negotiation;
  negotiation.Open(Utf8("誰が止めを刺しますか？"));
  EXPECT_TRUE(negotiation.ids.empty());
  // An empty roster gives the member picker no rows to choose from.
  TheRoster().Clear();
  MemberPicker member;
  member.Open(Utf8("誰？"));
  // Whether or not the cursor moves in the same frame, Decide with no rows returns 0, keeps the
  // cursor at 0 and plays nothing.
  for (int keys : {int{kDecide}, kUp | kDecide, kDown | kDecide}) {
    EXPECT_EQ(Step(negotiation, keys), 0);
    EXPECT_EQ(negotiation.cursor, 0);
    EXPECT_EQ(Step(member, keys), 0);
    EXPECT_EQ(TheClub().cursor, 0);
  }
  EXPECT_TRUE(sounds.empty());
}

TEST_F(MemberPickersTest, TheNegotiationMenuGivesRowPlusEightAndCannotBeCancelled) {
  interface::NegotiationMenu menu;
  EXPECT_EQ(menu.x, 32);
  EXPECT_EQ(menu.y, 32);
  menu.Open(std::string(interface::NegotiationMenu::kLayoutFileName));
  // The rows come from the layout file, so this count depends on the sample file shipped with the
  // tests.
  ASSERT_EQ(menu.rows.size(), 4u) << "the sample negotiation.txt";
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(Step(menu, kCancel), 0);
    EXPECT_EQ(menu.cursor, row);
    // Each row returns its row plus 8, e.g. row 3 returns 11.
    EXPECT_EQ(Step(menu, kDecide), 8 + row);
    // Down after row 3 wraps to row 0, which the next check relies on.
    Step(menu, kDown);
  }
  EXPECT_EQ(menu.cursor, 0);
  EXPECT_EQ(Step(menu, kUp | kDecide), 11);
  // Five sounds match the five Decide presses.
  EXPECT_EQ(sounds.size(), 5u);
}

TEST_F(MemberPickersTest, TheStatusSelectorMovesOverThePartyAndCancelsBack) {
  for (size_t members = 1; members <= 4; ++members) {
    TheRoster().Clear();
    FillParty(members);
    // The command menu sits beneath the selector so cancelling can be seen to return to it.
    Fields().OpenCommandMenu(0);
    TheClub().cursor = 2;
    Fields().OpenStatusSelector();
    scenes::StatusMemberSelector& selector = Fields().statusSelector;
    EXPECT_EQ(selector.x, 64);
    EXPECT_EQ(selector.y, 48);
    EXPECT_EQ(TheClub().cursor, 0);
    EXPECT_EQ(Frame(kUp), 0);
    EXPECT_EQ(TheClub().cursor, static_cast<int32_t>(members) - 1);
    EXPECT_EQ(Frame(kDown), 0);
    EXPECT_EQ(TheClub().cursor, 0);
    EXPECT_EQ(Frame(kCancel), 0);
    EXPECT_EQ(Menus().TopWindow(), &Fields().commandMenu);
    // Emptying the stack keeps each party size's pass independent of the last.
    Menus().CloseAll();
  }
}

TEST_F(MemberPickersTest, TheStatusSelectorOpensTheFirstPageOfTheMemberAtItsCursor) {
  FillParty(3);
  Fields().OpenStatusSelector();
  Frame(kDown);
  // Down then Down|Decide lands on row 2 and opens that member's first status page above the
  // selector, which stays beneath it.
  EXPECT_EQ(Frame(kDown | kDecide), 0);
  EXPECT_EQ(TheClub().cursor, 2);
  ASSERT_EQ(Menus().TopWindow(), &Fields().statusPage1);
  EXPECT_EQ(Menus().SecondFromTop(), &Fields().statusSelector);
  EXPECT_EQ(sounds, std::vector<std::string>{Decide()});
}

TEST_F(MemberPickersTest, TheStatusSelectorWithNobodyIgnoresDecide) {
  Fields().OpenStatusSelector();
  // With no members, moves and Decide return 0, leave the cursor at 0, play no sound and keep the
  // selector open.
  for (int keys : {kUp, kDown, kDecide}) EXPECT_EQ(Frame(keys), 0);
  EXPECT_EQ(TheClub().cursor, 0);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(Menus().TopWindow(), &Fields().statusSelector);
  // With both keys in one frame, the cancel still closes the selector.
  EXPECT_EQ(Frame(kDecide | kCancel), 0);
  EXPECT_FALSE(Menus().AnyOpen());
}

// The longest name creation takes is wider than the party-list image: every picker's list shows
// the characters of it that end by the image's edge, none of them in part.
TEST_F(MemberPickersTest, EveryPickersListShowsOnlyWholeCharactersOfALongName) {
  FillParty(2);
  const std::string a = Utf8("あ");
  // Seventeen characters each of surname and given name make the 34-character name the rows must
  // show.
  const std::string name = test::Repeated(a, 34);
  data::MemberRecord& r = TheClub().PartyMemberAt(1).record;
  r.SetSurname(test::Repeated(a, 17));
  r.SetGivenName(test::Repeated(a, 17));
  // The glyph width at size 18 fixes where the 256-pixel image edge falls.
  const int glyph = engine::TextImage::MeasureText(a, 18).width;
  ASSERT_NE(256 % glyph, 0) << "the image's edge falls inside a character";
  MemberPicker memberPicker;
  ItemReceiverPicker receiverPicker;
  NegotiationPicker negotiationPicker;
  const struct Case {
    const char* picker;
    // Opens one picker so its party list image is redrawn before the comparison.
    std::function<void()> open;
  } cases[] = {
      {"status selector", [&] { Fields().OpenStatusSelector(); }},
      {"member picker", [&] { memberPicker.Open(Utf8("誰にしますか？")); }},
      {"item receiver", [&] { receiverPicker.Open(5); }},
      {"finishing blow", [&] { negotiationPicker.Open(Utf8("誰が止めを刺しますか？")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picker);
    c.open();
    engine::TextImage shown;
    // Create returns 1 on success; the 256-by-256, 32-bit image matches the party list image it is
    // compared with.
    ASSERT_EQ(shown.Create(256, 256, 32), 1);
    test::DrawNameRows(shown, {"", name});
    // Only row 1, the long name, is compared; the expected drawing clips at whole characters.
    EXPECT_EQ(test::RowDifference(TheClub().partyListImage(), shown, 1), 0);
    // The list's right edge is the last whole character's edge plus 16, so a 14-pixel glyph would
    // give 256 / 14 * 14 + 16 = 268.
    EXPECT_EQ(TheClub().partyListRect().right, 256 / glyph * glyph + 16);
    Menus().CloseAll();
  }
}

}  // namespace
