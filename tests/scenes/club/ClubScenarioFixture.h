#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/MemberRecord.h"
#include "data/Roster.h"
#include "data/RosterLists.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Sjis.h"
#include "scenes/ScenarioFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubroomWindows.h"

namespace test {

// Rows of the sample "clubroomwnd.txt".
enum ClubroomRow { kRecruitRow = 0, kDismissRow = 1, kFormRow = 2, kSaveRow = 3, kQuitRow = 4 };

// The whole game with a club to look at: its members, the clubroom's windows and its menu.
class ClubScenarioTest : public GameScenarioTest {
 protected:
  using Ids = std::vector<int32_t>;
  using Records = std::vector<data::MemberRecord>;

  // From below the clubroom door, one step up into it.
  void EnterTheClubroom() {
    Hold(SDL_SCANCODE_UP, 4);
    ASSERT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
    EXPECT_EQ(scenes::Club::Instance()->visible, 0);
  }
  // The menu's pointer moved down to the row, then decide.
  void ChooseRow(int row) {
    for (int taps = 0; Windows().clubroomMenu.cursor != row; ++taps) {
      ASSERT_LT(taps, 50) << "the pointer never reached row " << row;
      Tap(SDL_SCANCODE_DOWN);
    }
    Tap(SDL_SCANCODE_Z);
  }

  static interface::MenuSystem& Menus() { return *interface::MenuSystem::Instance(); }
  static scenes::ClubroomWindows& Windows() { return *scenes::ClubroomWindows::Instance(); }
  // The records the club's party actors play, which should be the roster's party.
  static Records ActorRecords() {
    Records out;
    for (const auto& member : scenes::Club::Instance()->party()) out.push_back(member->record);
    return out;
  }
  static std::string Surname(const data::MemberRecord& r) {
    return platform::Cp932ToUtf8(r.Surname());
  }
};

}  // namespace test
