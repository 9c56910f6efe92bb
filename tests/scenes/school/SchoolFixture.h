#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/MemberRecord.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/field/FieldWindows.h"

namespace test {

// The club's four sample members, as the party.
inline void FillSchoolParty() {
  for (const data::MemberRecord& member : SampleClubMembers()) {
    data::Roster::Instance()->AddPartyMember(member);
  }
}

// The calls of the field window openers, in the order they were made.
class OpenerLog {
 public:
  using Call = std::pair<scenes::FieldWindow, int>;
  OpenerLog() {
    scenes::FieldWindows::Instance()->SetOpenerHook(
        [this](scenes::FieldWindow window, int argument) { calls.emplace_back(window, argument); });
  }
  ~OpenerLog() {
    if (scenes::FieldWindows::Exists()) scenes::FieldWindows::Instance()->SetOpenerHook(nullptr);
  }
  OpenerLog(const OpenerLog&) = delete;
  OpenerLog& operator=(const OpenerLog&) = delete;

  std::vector<Call> calls;
};

}  // namespace test
