#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/Roster.h"
#include "interface/menus/MenuSystem.h"
#include "scenes/SampleWindowsGlFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/club/ClubroomWindows.h"

namespace {

// The clubroom's club list on the real device with the sample data.
class ClubListGlTest : public test::SampleWindowsGlTest {};

// A backslash in the first name leaves the list one row per member, in a frame as tall as the
// rows.
TEST_F(ClubListGlTest, TheDismissListOfANameHoldingABackslash) {
  data::Roster& roster = *data::Roster::Instance();
  roster.AddClubMember(test::MemberNamed(5, "Ab\\cd", "Ef"));
  roster.AddClubMember(test::MemberNamed(6, "Gh", "Ij"));
  roster.AddClubMember(test::MemberNamed(7, "Kl", "Mn"));
  scenes::ClubroomWindows& windows = *scenes::ClubroomWindows::Instance();
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenWindow(windows.dismissSelector, {});
  scenes::Club::Instance()->cursor = 1;
  menus.DrawWindows();
  Draw();
  EXPECT_TRUE(FrameMatchesGolden("dismiss-list-backslash"));
  const engine::IntRect& rect = scenes::Club::Instance()->clubListRect();
  EXPECT_EQ(rect.bottom, 3 * 18);
  // The names right of the pointer's column, row by row.
  for (int row = 0; row < 3; ++row) {
    EXPECT_GT(Light(256 + 16, 48 + 18 * row, 256 + 16 + rect.right, 48 + 18 * (row + 1)), 20)
        << row;
  }
}

}  // namespace
