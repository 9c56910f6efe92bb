/*
 * Tests of the clubroom windows on the sample data through the ClubroomTest fixture. Each test
 * fills the roster with FillClub, opens the clubroom menu the way the door does (or picks a row by
 * its text with Choose), then runs frames with pressed keys. It checks the window stack through
 * Menus(), the party and club ids, the club cursor, the sounds played and the reports written.
 * Some tests replace the clubroomwnd.txt layout with a loose file first, so the menu's rows come
 * from that text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "platform/Folders.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "scenes/club/CharacterCreation.h"
#include "scenes/club/ClubroomFixture.h"

namespace {

namespace fs = std::filesystem;
using test::ClubIds;
using test::ClubroomTest;
using test::PartyIds;
using Ids = std::vector<int32_t>;

TEST_F(ClubroomTest, TheDoorOpensTheMenuOfTheSampleLayout) {
  // The capture collects every report written while the menu opens, so the empty result at the end
  // shows that no row was reported as naming no choice.
  platform::ReportCapture reports;
  int told = 0;
  // The hook counts openings. It is set back to null before the test ends because the lambda holds
  // a reference to the local told.
  Windows().SetOpenerHook([&told] { ++told; });
  Windows().OpenClubroomMenu();
  scenes::ClubroomMenu& menu = Windows().clubroomMenu;
  ASSERT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &menu);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(menu.x, 32);
  EXPECT_EQ(menu.y, 32);
  EXPECT_EQ(menu.rows,
            (std::deque<std::string>{SJIS("部員募集"), SJIS("退部させる"), SJIS("パーティーを組む"),
                                     SJIS("セーブ"), SJIS("終了")}));
  Windows().SetOpenerHook(nullptr);
  EXPECT_EQ(reports.Take(), "") << "every row of the sample is a choice";
}

TEST_F(ClubroomTest, ARecruitJoinsTheClubListWithTheSmallestFreeId) {
  // The party holds ids 1 to 4 and the club holds 6 and 7, so 5 is the smallest free id. The
  // recruit is appended after the existing club members.
  FillClub({6, 7});
  // The seed is kept before the creation draws from the generator, so the twin below can replay
  // the same draws.
  const int32_t seed = engine::RandomGenerator::Instance()->seed();
  Choose("部員募集");
  ASSERT_EQ(Menus().TopWindow(), &Windows().recruitWindow);
  ASSERT_NE(Windows().recruitWindow.creation(), nullptr);
  EXPECT_EQ(Windows().recruitWindow.creation()->record().id, 5);
  // DriveCreation types the surname, then "b" and "c", each ended by Enter, which is why the given
  // name and liking checked below are b and c.
  EXPECT_EQ(MakeRecruit("a"), 1);
  EXPECT_EQ(ClubIds(), (Ids{6, 7, 5}));
  const data::MemberRecord& recruit = Roster().ClubMemberAt(2);
  EXPECT_EQ(recruit.Surname(), "a");
  EXPECT_EQ(recruit.GivenName(), "b");
  EXPECT_EQ(recruit.Liking(), "c");
  // The recruit mode draws from every title of the table but the first: the same member as a
  // creation of its own in that mode from the same seed.
  EXPECT_GE(recruit.TitleIndex(), 1u);
  EXPECT_LT(recruit.TitleIndex(), data::GameData::Instance()->titles().size());
  // The generator is set back to the saved seed, and the twin is driven by the same key sequence
  // through its own Update, so its rolls should match the recruit's.
  engine::RandomGenerator::Instance()->SetSeed(seed);
  scenes::CharacterCreation twin;
  twin.Reset(-1);
  ASSERT_EQ(MakeRecruit("a",
                        [&twin](int keys) {
                          Press(keys);
                          return twin.Update();
                        }),
            scenes::CharacterCreation::kFinished);
  // The twin's id is not taken from the roster, so the recruit's id is copied over; the comparison
  // then covers only the typed and rolled fields.
  twin.record().id = recruit.id;
  EXPECT_EQ(twin.record(), recruit);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  // Back to the clubroom menu; the creation is gone with the window.
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
  EXPECT_EQ(Windows().recruitWindow.creation(), nullptr);
}

TEST_F(ClubroomTest, TheRecruitWindowHasNoWayBack) {
  FillClub({});
  Choose("部員募集");
  // Thirty cancel frames all return 0, the window stays on top and nobody joins the club.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().TopWindow(), &Windows().recruitWindow);
  EXPECT_EQ(Roster().ClubSize(), 0u);
}

TEST_F(ClubroomTest, ReopeningTheRecruitWindowStartsAFreshCreation) {
  FillClub({});
  Choose("部員募集");
  ASSERT_EQ(MakeRecruit("a"), 1);
  Choose("部員募集");
  ASSERT_NE(Windows().recruitWindow.creation(), nullptr);
  EXPECT_EQ(Windows().recruitWindow.creation()->state(), scenes::CharacterCreationState::Waiting);
  // The first recruit took id 5, so the fresh creation gets 6.
  EXPECT_EQ(Windows().recruitWindow.creation()->record().id, 6);
  ASSERT_EQ(MakeRecruit("d"), 1);
  EXPECT_EQ(ClubIds(), (Ids{5, 6}));
}

// Party and club list together hold at most twenty.
TEST_F(ClubroomTest, RecruitingStopsAtTwentyMembers) {
  struct Case {
    int32_t clubMembers;
    bool opens;
  };
  // With 4 in the party, 15 club members make 19 and the recruit window opens. With 16 members the
  // total is 20, so an empty message box opens above the menu instead.
  for (const Case c : {Case{15, true}, Case{16, false}}) {
    SCOPED_TRACE(c.clubMembers);
    Ids ids;
    // Club ids start at 10 so they never collide with the party's ids 1 to 4.
    for (int32_t i = 0; i < c.clubMembers; ++i) ids.push_back(10 + i);
    FillClub(ids);
    Choose("部員募集");
    if (c.opens) {
      EXPECT_EQ(Menus().TopWindow(), &Windows().recruitWindow);
    } else {
      ASSERT_EQ(Menus().TopWindow(), &Menus().messageBox);
      EXPECT_TRUE(Menus().messageBox.pages.empty());
      EXPECT_EQ(Menus().SecondFromTop(), &Windows().clubroomMenu);
    }
    EXPECT_EQ(Menus().OpenCount(), 2u);
    // Each case adds members to the same roster, so the windows and the roster are cleared before
    // the next case.
    Menus().CloseAll();
    Roster().Clear();
  }
}

TEST_F(ClubroomTest, WithEveryMemberInThePartyNobodyCanBeDismissed) {
  FillClub({});
  Choose("退部させる");
  // With no club members, the dismiss row opens a message box instead of the selector.
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
  EXPECT_EQ(Menus().OpenCount(), 2u);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
}

TEST_F(ClubroomTest, TheSelectorWalksTheClubListWithWrapAndCancelCloses) {
  FillClub({5, 6, 7});
  // The cursor is preset to 2 to show that opening the selector resets it to 0.
  Club().cursor = 2;
  Choose("退部させる");
  scenes::DismissSelector& selector = Windows().dismissSelector;
  ASSERT_EQ(Menus().TopWindow(), &selector);
  EXPECT_EQ(selector.x, 256);
  EXPECT_EQ(selector.y, 48);
  EXPECT_EQ(Club().cursor, 0);
  // Up from 0 wraps to 2, the last of three members; the down that follows wraps from 2 back to 0.
  EXPECT_EQ(Frame(kUp), 0);
  EXPECT_EQ(Club().cursor, 2);
  Frame(kDown);
  EXPECT_EQ(Club().cursor, 0);
  Frame(kDown);
  EXPECT_EQ(Club().cursor, 1);
  sounds.clear();
  Frame(kCancel);
  // Cancel closes the selector without playing a sound.
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
  EXPECT_EQ(ClubIds(), (Ids{5, 6, 7}));
}

TEST_F(ClubroomTest, ConfirmingADismissalRemovesTheMemberUnderTheCursor) {
  FillClub({5, 6, 7});
  Choose("退部させる");
  // Down moves the cursor to index 1, which is id 6.
  Frame(kDown);
  sounds.clear();
  Frame(kDecide);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("決定ボタンを押した時")});
  scenes::DismissConfirm& confirm = Windows().dismissConfirm;
  ASSERT_EQ(Menus().TopWindow(), &confirm);
  EXPECT_EQ(confirm.x, 320);
  EXPECT_EQ(confirm.y, 160);
  EXPECT_EQ(confirm.rows, (std::deque<std::string>{SJIS("はい"), SJIS("いいえ")}));
  ASSERT_NE(confirm.content, nullptr);
  EXPECT_EQ(confirm.content->width(), 256);
  EXPECT_EQ(confirm.questionBox.x, 32);
  EXPECT_EQ(confirm.questionBox.y, 32);
  EXPECT_GT(confirm.questionBox.rect.right, 0) << "the question is shown";
  // Cancel is ignored.
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_EQ(Menus().TopWindow(), &confirm);
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(ClubIds(), (Ids{5, 7}));
  // The cursor goes back to 0 after the removal.
  EXPECT_EQ(Club().cursor, 0);
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
  EXPECT_EQ(confirm.content, nullptr) << "the image went back to the pool";
}

// The pointer stands on a row of the list image; decide dismisses the member drawn in that row,
// also when the name before it holds a backslash.
TEST_F(ClubroomTest, DismissingAtThePointerRemovesTheMemberDrawnThere) {
  FillClub({});
  Roster().AddClubMember(test::MemberNamed(5, "Ab\\cd", "Ef"));
  Roster().AddClubMember(test::MemberNamed(6, "Gh", "Ij"));
  Roster().AddClubMember(test::MemberNamed(7, "Kl", "Mn"));
  Choose("退部させる");
  ASSERT_EQ(Menus().TopWindow(), &Windows().dismissSelector);
  engine::TextImage alone;
  ASSERT_EQ(alone.Create(512, 512, 32), 1);
  // The row that shows GhIj: the one most like GhIj drawn there by itself.
  int shown = -1, best = 0;
  // For each of rows 0 to 3, "GhIj" is drawn alone at that row below empty rows, and the row whose
  // pixels differ least from the club list image wins. The strict less-than keeps the earliest row
  // on a tie.
  for (int row = 0; row < 4; ++row) {
    std::vector<std::string> rows(static_cast<size_t>(row), "");
    rows.push_back("GhIj");
    alone.Clear();
    test::DrawNameRows(alone, rows);
    const int differ = test::RowDifference(Club().clubListImage(), alone, row);
    if (shown < 0 || differ < best) {
      shown = row;
      best = differ;
    }
  }
  ASSERT_GE(shown, 0);
  // Four presses of down are enough to reach any of the four rows.
  for (int i = 0; i < 4 && Club().cursor != shown; ++i) Frame(kDown);
  ASSERT_EQ(Club().cursor, shown);
  Frame(kDecide);
  ASSERT_EQ(Menus().TopWindow(), &Windows().dismissConfirm);
  Frame(kDecide);
  std::vector<std::string> left;
  for (const data::MemberRecord& r : Roster().clubList()) left.push_back(r.FullName());
  // Only GhIj is gone. The backslash name neither shifted the rows nor was the one removed.
  EXPECT_EQ(left, (std::vector<std::string>{"Ab\\cdEf", "KlMn"}));
}

TEST_F(ClubroomTest, DecliningADismissalKeepsEverybody) {
  FillClub({5, 6, 7});
  Choose("退部させる");
  Frame(kDown);
  Frame(kDecide);
  ASSERT_EQ(Menus().TopWindow(), &Windows().dismissConfirm);
  // Down moves the confirmation cursor to "いいえ"; deciding there closes it and removes nobody.
  Frame(kDown);
  EXPECT_EQ(Windows().dismissConfirm.cursor, 1);
  Frame(kDecide);
  EXPECT_EQ(ClubIds(), (Ids{5, 6, 7}));
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
}

TEST_F(ClubroomTest, FourChosenMembersFormThePartyInTheClubroom) {
  FillClub({5, 6});
  // The placement at 0,0 is made only so the checks below can show that finishing the formation
  // replaces it.
  Club().PlaceAt(0, 0, 1);
  Club().visible = 0;
  Choose("パーティーを組む");
  scenes::PartyFormationWindow& formation = Windows().partyFormationWindow;
  ASSERT_EQ(Menus().TopWindow(), &formation);
  EXPECT_EQ(formation.partyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(PartyIds(), Ids{});
  // Opening the formation moves the whole party to the end of the club list and keeps the old
  // party in partyIds().
  EXPECT_EQ(ClubIds(), (Ids{5, 6, 1, 2, 3, 4}));
  Frame(kDecide);  // 5
  Frame(kDown);
  Frame(kDown);
  // After 5 is taken the club is 6,1,2,3,4. The two downs move the cursor to index 2, which is id
  // 2.
  Frame(kDecide);  // 2
  for (int i = 0; i < 3; ++i) Frame(kUp);
  // The club is now 6,1,3,4 with the cursor at 2. Up three times goes 2, 1, 0, then wraps to 3,
  // which is id 4.
  Frame(kDecide);  // 4, the last of the list, reached by wrapping
  EXPECT_EQ(PartyIds(), (Ids{5, 2, 4}));
  EXPECT_EQ(Club().cursor, 2);
  EXPECT_EQ(Menus().TopWindow(), &formation);
  sounds.clear();
  // After 4 is taken the club is 6,1,3 and the cursor at 2 rests on id 3. Taking 3 completes the
  // party with a single sound.
  Frame(kDecide);  // 3
  EXPECT_EQ(sounds.size(), 1u);
  EXPECT_EQ(PartyIds(), (Ids{5, 2, 4, 3}));
  EXPECT_EQ(ClubIds(), (Ids{6, 1}));
  // Every window closes, the clubroom menu too, and the party stands below the door.
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(Club().visible, 1);
  ASSERT_EQ(Club().trail().size(), 16u);
  // All sixteen trail points sit at 288,128 facing 3, so nothing is left from the placement at
  // 0,0.
  for (const data::TrailPoint& p : Club().trail()) {
    EXPECT_EQ(p.x, 288);
    EXPECT_EQ(p.y, 128);
    EXPECT_EQ(p.facing, 3);
  }
  EXPECT_TRUE(Club().pendingSteps().empty());
}

TEST_F(ClubroomTest, CancelSendsTheChosenBackOneByOneThenRestoresTheParty) {
  FillClub({5, 6});
  Choose("パーティーを組む");
  Frame(kDecide);
  Frame(kDecide);
  Frame(kDecide);
  ASSERT_EQ(PartyIds(), (Ids{5, 6, 1}));
  Frame(kCancel);
  EXPECT_EQ(PartyIds(), (Ids{5, 6}));
  // Cancel sends the last member chosen, 1, back to the end of the club list.
  EXPECT_EQ(ClubIds(), (Ids{2, 3, 4, 1}));
  Frame(kCancel);
  Frame(kCancel);
  EXPECT_EQ(PartyIds(), Ids{});
  EXPECT_EQ(Menus().TopWindow(), &Windows().partyFormationWindow);
  Frame(kCancel);
  // Once the party is empty, one more cancel restores the party saved at opening. Removing 1 to 4
  // from the club list 2,3,4,1,6,5 leaves 6,5.
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(ClubIds(), (Ids{6, 5}));
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
  EXPECT_EQ(Club().visible, 0) << "the party shows again only when the clubroom is left";
}

// A club of fewer than four runs out of members to choose: decide does nothing until cancel.
TEST_F(ClubroomTest, WithTheClubListEmptiedDecideDoesNothing) {
  // A party of three and an empty club: opening puts 1,2,3 on the club list and three decides take
  // them all back.
  FillClub({}, 3);
  Choose("パーティーを組む");
  for (int i = 0; i < 3; ++i) Frame(kDecide);
  ASSERT_EQ(PartyIds(), (Ids{1, 2, 3}));
  ASSERT_EQ(Roster().ClubSize(), 0u);
  // With the club list empty the cursor is -1, and decide and the arrows do nothing, with no
  // sound.
  EXPECT_EQ(Club().cursor, -1);
  sounds.clear();
  EXPECT_EQ(Frame(kDecide), 0);
  Frame(kDown);
  Frame(kUp);
  EXPECT_EQ(Club().cursor, -1);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3}));
  EXPECT_EQ(Menus().TopWindow(), &Windows().partyFormationWindow);
  // One sent back: the pointer is still above the list until it is moved.
  Frame(kCancel);
  EXPECT_EQ(ClubIds(), (Ids{3}));
  // After one cancel, 3 is back on the list but the cursor is still -1, so this decide takes
  // nobody until down sets the cursor to 0.
  Frame(kDecide);
  EXPECT_EQ(PartyIds(), (Ids{1, 2}));
  Frame(kDown);
  EXPECT_EQ(Club().cursor, 0);
  Frame(kDecide);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3}));
  // Three cancels send 3, 2 and 1 back; the fourth restores the opening party 1,2,3 and returns to
  // the menu.
  for (int i = 0; i < 4; ++i) Frame(kCancel);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3}));
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
}

TEST_F(ClubroomTest, AnEmptyClubFormsNoPartyAndCancelLeaves) {
  Choose("パーティーを組む");
  ASSERT_EQ(Menus().TopWindow(), &Windows().partyFormationWindow);
  // With no members at all, decide returns 0 and the formation stays open.
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(Menus().TopWindow(), &Windows().partyFormationWindow);
  Frame(kCancel);
  EXPECT_EQ(Roster().PartySize(), 0u);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
}

TEST_F(ClubroomTest, SaveWritesTheGameAndKeepsTheMenuOpen) {
  const fs::path saved = platform::SaveFolder() / "game.dat";
  fs::remove(saved);
  FillClub({6, 9});
  Choose("セーブ");
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
  ASSERT_TRUE(fs::is_regular_file(saved));
  // The save file lies three folders below the temporary data home set by the fixture.
  EXPECT_EQ(saved.parent_path().parent_path().parent_path(), test::TempDataHome::Path());
  const Ids party = PartyIds();
  // Clearing the roster before loading makes the ids seen afterwards come only from the file.
  Roster().Clear();
  ASSERT_TRUE(data::GameData::Instance()->LoadGame());
  EXPECT_EQ(PartyIds(), party);
  EXPECT_EQ(ClubIds(), (Ids{6, 9}));
}

TEST_F(ClubroomTest, QuitAsksTheSchoolToEndTheGame) {
  FillClub({});
  // A scene name is set beforehand so the test shows that quit clears it to empty while setting
  // pending.
  engine::g_sceneChangeRequest.sceneName = "SCHOOL";
  Choose("終了");
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 1);
  EXPECT_EQ(engine::g_sceneChangeRequest.sceneName, "");
}

TEST_F(ClubroomTest, CancelPutsThePartyBackBelowTheDoor) {
  FillClub({});
  // The party starts at y 96 and hidden; cancel shows it again with the leader at y 128 facing 3.
  Club().PlaceAt(288, 96, 1);
  Club().visible = 0;
  Windows().OpenClubroomMenu();
  EXPECT_EQ(Frame(kCancel), 0);
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(Club().visible, 1);
  EXPECT_EQ(Club().LeaderPosition().y, 128);
  EXPECT_EQ(Club().LeaderPosition().facing, 3);
  ASSERT_FALSE(Club().trail().empty());
  EXPECT_EQ(Club().trail().back().y, 128);
}

TEST_F(ClubroomTest, ARowOfAnyOtherTextDoesNothing) {
  // "休憩" and "セーブ " with a trailing space each match no choice exactly. Deciding on either does
  // nothing, and no save file is written.
  Loose("clubroomwnd.txt", SJIS("休憩") + ",0,0,0\r\n" + SJIS("セーブ ") + ",0,18,0\r\n//\r\n");
  fs::remove(platform::SaveFolder() / "game.dat");
  FillClub({});
  Windows().OpenClubroomMenu();
  Frame(kDecide);
  Frame(kDown);
  Frame(kDecide);
  EXPECT_EQ(Menus().OpenCount(), 1u);
  EXPECT_FALSE(fs::exists(platform::SaveFolder() / "game.dat"));
}

TEST_F(ClubroomTest, ARowThatChoosesNothingIsToldOnceAtTheFirstOpening) {
  // A byte of the layout changed: "セーブ" holds another character now.
  Loose("clubroomwnd.txt", SJIS("部員募集") + ",0,0,0\r\n" + SJIS("セ?ブ") + ",0,18,0\r\n//\r\n");
  FillClub({});
  platform::ReportCapture reports;
  // The menu is opened three times but the report appears only once, at the first opening.
  for (int opening = 0; opening < 3; ++opening) {
    Windows().OpenClubroomMenu();
    EXPECT_EQ(Frame(kCancel), 0);
    EXPECT_FALSE(Menus().AnyOpen());
  }
  EXPECT_EQ(reports.Take(),
            "tolvarine: clubroomwnd.txt, row 2 \"セ?ブ\": names no choice of the clubroom menu; it "
            "does nothing\n");
}

TEST_F(ClubroomTest, AMenuWithoutRowsIgnoresDecide) {
  // A layout of only "//" gives a menu with no rows; decide returns 0 and the menu stays open.
  Loose("clubroomwnd.txt", "//\r\n");
  Windows().OpenClubroomMenu();
  EXPECT_EQ(Frame(kDecide), 0);
  EXPECT_EQ(Menus().OpenCount(), 1u);
}

}  // namespace
