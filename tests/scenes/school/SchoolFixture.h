/*
 * Sets up the school's party and records which windows the school and dungeon code ask to open.
 * FillSchoolParty adds the club's sample members to the roster. While an OpenerLog lives, it
 * points the opener hooks of the field, clubroom and dungeon window singletons at lambdas that
 * append to calls, and it clears them on destruction.
 */
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/MemberRecord.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/dungeon/DungeonMenus.h"
#include "scenes/field/FieldWindows.h"

namespace test {

// The club's four sample members, as the party.
inline void FillSchoolParty() {
  for (const data::MemberRecord& member : SampleClubMembers()) {
    data::Roster::Instance()->AddPartyMember(member);
  }
}

// The windows whose openers the school and the dungeon call.
enum class Opener {
  CommandMenu,
  ClubroomMenu,
  DungeonSelectMenu,
  StatusSelector,
  EquipTargetPicker,
};

// The calls of those openers, in the order they were made, with their arguments.
class OpenerLog {
 public:
  using Call = std::pair<Opener, int>;
  OpenerLog() {
    scenes::FieldWindows::Instance()->SetOpenerHook(
        [this](scenes::FieldWindow window, int argument) {
          calls.emplace_back(FieldOpener(window), argument);
        });
    // The clubroom and dungeon hooks receive no argument, so their calls are logged with 0.
    scenes::ClubroomWindows::Instance()->SetOpenerHook(
        [this] { calls.emplace_back(Opener::ClubroomMenu, 0); });
    scenes::DungeonMenus::Instance()->SetOpenerHook(
        [this] { calls.emplace_back(Opener::DungeonSelectMenu, 0); });
  }
  ~OpenerLog() {
    // Exists is checked first because a fixture may end the services before this log is destroyed.
    if (scenes::FieldWindows::Exists()) scenes::FieldWindows::Instance()->SetOpenerHook(nullptr);
    if (scenes::ClubroomWindows::Exists()) {
      scenes::ClubroomWindows::Instance()->SetOpenerHook(nullptr);
    }
    if (scenes::DungeonMenus::Exists()) scenes::DungeonMenus::Instance()->SetOpenerHook(nullptr);
  }
  // The hooks capture this; a copy would receive no calls, yet its destructor would clear the
  // hooks the original set.
  OpenerLog(const OpenerLog&) = delete;
  OpenerLog& operator=(const OpenerLog&) = delete;

  std::vector<Call> calls;

 private:
  static Opener FieldOpener(scenes::FieldWindow window) {
    switch (window) {
      case scenes::FieldWindow::CommandMenu:
        return Opener::CommandMenu;
      case scenes::FieldWindow::StatusSelector:
        return Opener::StatusSelector;
      case scenes::FieldWindow::EquipTargetPicker:
        break;
    }
    // EquipTargetPicker, and any value outside the listed cases, reaches this return.
    return Opener::EquipTargetPicker;
  }
};

}  // namespace test
