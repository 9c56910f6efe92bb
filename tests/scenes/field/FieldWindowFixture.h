#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MemberRecord.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/text/TextRun.h"
#include "interface/windows/WindowInputFixture.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/field/FieldWindows.h"

namespace test {

// The CP932 text of a run's character codes.
inline std::string TextOfRun(const engine::TextRun& run) {
  std::string text;
  for (uint16_t code : run.codes) {
    if (code == engine::kCodeCrLf) {
      text += "\r\n";
    } else if (code > 0xFF) {
      text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
    } else {
      text += static_cast<char>(code);
    }
  }
  return text;
}

// The runs whose text is text.
inline std::vector<const engine::TextRun*> RunsSaying(const std::vector<engine::TextRun>& runs,
                                                      const std::string& text) {
  std::vector<const engine::TextRun*> found;
  for (const engine::TextRun& run : runs) {
    if (TextOfRun(run) == text) found.push_back(&run);
  }
  return found;
}

// Windows of the field and the battle under scripted input, on the sample data set (loose files
// in the current folder take precedence), with the club, the tables and a seeded generator.
class FieldWindowTest : public WindowInputTest {
 protected:
  void SetUp() override {
    WindowInputTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    engine::RandomGenerator::Instance()->SetSeed(12345);
    club = scenes::Club::Instance();
  }
  void TearDown() override {
    // The field windows stand on the menu system's stack and give their images to the pool.
    services_.End();
    WindowInputTest::TearDown();
  }

  static constexpr int kLeft = 16;
  static constexpr int kRight = 32;
  // What this frame pressed, the horizontal axis too.
  static void Press(int keys) {
    WindowInputTest::Press(keys & (kUp | kDown | kDecide | kCancel));
    engine::InputDevice::Instance()->pressedState.x = (keys & kLeft) ? -1 : (keys & kRight) ? 1 : 0;
  }
  // One frame of the menu system's top window.
  int Frame(int keys) {
    Press(keys);
    return Menus().UpdateTopWindow();
  }

  void FillParty(size_t count) {
    const std::vector<data::MemberRecord> members = SampleClubMembers();
    for (size_t i = 0; i < count; ++i) data::Roster::Instance()->AddPartyMember(members.at(i));
  }
  data::MemberRecord& Member(size_t n) { return club->PartyMemberAt(n).record; }
  static scenes::FieldWindows& Fields() { return *scenes::FieldWindows::Instance(); }

  scenes::Club* club = nullptr;
};

}  // namespace test
