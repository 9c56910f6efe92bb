#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MemberRecord.h"
#include "data/MonsterDatabase.h"
#include "data/Roster.h"
#include "data/RosterLists.h"
#include "data/SaveFile.h"
#include "engine/RandomGenerator.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "interface/windows/WindowInputFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/club/CreationFixture.h"

namespace test {

// The clubroom's windows on the sample data (layouts, titles), driven frame by frame through the
// pressed state and the typed-character queue.
class ClubroomTest : public WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    // The game's sound list stays out of it: the fixture hears what the windows play.
    interface::SetSoundEventPlayer([this](const std::string& event) { sounds.push_back(event); });
    engine::RandomGenerator::Instance()->SetSeed(12345);
    engine::WmCharQueue.clear();
  }
  void TearDown() override {
    // The windows hold pool images and a creation; they go before the pool and the club.
    services_.End();
    engine::ClearSceneChangeRequest();
    WindowInputTest::TearDown();
  }

  static scenes::Club& Club() { return *scenes::Club::Instance(); }
  static data::Roster& Roster() { return *data::Roster::Instance(); }
  static scenes::ClubroomWindows& Windows() { return *scenes::ClubroomWindows::Instance(); }

  // A party of the four sample members (ids 1 to 4) and club members of the given ids.
  static void FillClub(const std::vector<int32_t>& clubIds, size_t partySize = 4) {
    const std::vector<data::MemberRecord> members = SampleClubMembers();
    for (size_t i = 0; i < partySize; ++i) Roster().AddPartyMember(members.at(i));
    for (const int32_t id : clubIds) {
      Roster().AddClubMember(SampleClubMember(id, "部員", std::to_string(id).c_str(), 0, 0));
    }
  }

  // One frame for the top window with what this frame pressed; its result.
  static int Frame(int keys = kNone) {
    Press(keys);
    return Menus().UpdateTopWindow();
  }
  // The clubroom menu opened as the door opens it, then its row of that text chosen with the
  // arrows and decide.
  static void Choose(const char* rowUtf8) {
    scenes::ClubroomMenu& menu = Windows().clubroomMenu;
    if (Menus().TopWindow() != &menu) Windows().OpenClubroomMenu();
    const std::string row = platform::Utf8ToCp932(rowUtf8);
    size_t at = 0;
    while (at < menu.rows.size() && menu.rows[at] != row) ++at;
    ASSERT_LT(at, menu.rows.size()) << rowUtf8 << " is no row of the clubroom menu";
    for (int presses = 0; static_cast<size_t>(menu.cursor) != at; ++presses) {
      ASSERT_LT(presses, 50) << "the pointer never reached " << rowUtf8;
      Frame(kDown);
    }
    Frame(kDecide);
  }
  // A recruit made through the open recruit window (or whatever update runs). The result of the
  // last update.
  static int MakeRecruit(const std::string& surname,
                         const std::function<int(int keys)>& update = Frame) {
    return DriveCreation(surname, update, kDecide);
  }
};

}  // namespace test
