#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "data/Roster.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Sjis.h"
#include "scenes/SampleWindowsGlFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/club/ClubroomWindows.h"

namespace {

// The clubroom's club list on the real device with the sample data.
class ClubListGlTest : public test::SampleWindowsGlTest {
 protected:
  // The dismiss list of a member of that name and two others, the pointer on the second, matched
  // with its golden.
  void ShootDismissList(const std::string& surname, const std::string& givenName,
                        const std::string& golden) {
    data::Roster& roster = *data::Roster::Instance();
    roster.AddClubMember(test::MemberNamed(5, surname, givenName));
    roster.AddClubMember(test::MemberNamed(6, "Gh", "Ij"));
    roster.AddClubMember(test::MemberNamed(7, "Kl", "Mn"));
    interface::MenuSystem& menus = *interface::MenuSystem::Instance();
    menus.OpenWindow(scenes::ClubroomWindows::Instance()->dismissSelector, {});
    scenes::Club::Instance()->cursor = 1;
    menus.DrawWindows();
    Draw();
    EXPECT_TRUE(FrameMatchesGolden(golden));
  }
};

// A backslash in the first name leaves the list one row per member, in a frame as tall as the
// rows.
TEST_F(ClubListGlTest, TheDismissListOfANameHoldingABackslash) {
  ShootDismissList("Ab\\cd", "Ef", "dismiss-list-backslash");
  const engine::IntRect& rect = scenes::Club::Instance()->clubListRect();
  EXPECT_EQ(rect.bottom, 3 * 18);
  // The names right of the pointer's column, row by row.
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(Light(256 + 16, 48 + 18 * row, 256 + 16 + rect.right, 48 + 18 * (row + 1)), 20)
        << row;
  }
}

// The longest name creation takes, in the dismiss list: the list keeps its right frame on the
// screen, the name ending at it, one row per member.
TEST_F(ClubListGlTest, TheDismissListOfTheLongestName) {
  ShootDismissList(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"),
                   SJIS("五劫の擦り切れ海砂利水魚の水行末雲"), "dismiss-list-long-name");
  const engine::IntRect& rect = scenes::Club::Instance()->clubListRect();
  EXPECT_EQ(rect.bottom, 3 * 18);
  const int right = 256 + rect.right;
  EXPECT_LE(right + 16, 640);
  EXPECT_GT(Light(right - 40, 48, right, 48 + 18), 20) << "the name reaches the frame";
  EXPECT_GT(Light(right, 48, right + 16, 48 + 3 * 18), 20) << "the right frame";
}

// The longest name in both lists while the party is formed: the party on the right keeps its
// right frame on the screen, the club list on the left ends before the party's frame, and each
// name ends at its frame.
TEST_F(ClubListGlTest, TheFormationOfTwoMembersWithTheLongestName) {
  scenes::Club& club = *scenes::Club::Instance();
  for (size_t n : {0u, 1u}) {
    data::MemberRecord& r = club.PartyMemberAt(n).record;
    r.SetSurname(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"));
    r.SetGivenName(SJIS("五劫の擦り切れ海砂利水魚の水行末雲"));
  }
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenWindow(scenes::ClubroomWindows::Instance()->partyFormationWindow, {});
  (void)club.JoinSelected();  // the first long name; the second stays on the left
  club.cursor = 0;
  menus.DrawWindows();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("party-formation-long-name"));
  const int clubRight = 64 + club.clubListRect().right;
  EXPECT_LE(clubRight + 16, 384 - 16);
  EXPECT_GT(Light(clubRight - 40, 64, clubRight, 64 + 18), 20) << "the club list's name";
  EXPECT_GT(Light(clubRight, 64, clubRight + 16, 64 + 3 * 18), 20) << "the club list's frame";
  EXPECT_GT(Light(640 - 40 - 16, 64, 640 - 16, 64 + 18), 20) << "the party's name";
  EXPECT_GT(Light(640 - 16, 64, 640, 64 + 18), 10) << "the party's right frame";
}

}  // namespace
