#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/files/FileFixtures.h"
#include "platform/Folders.h"
#include "platform/Report.h"
#include "scenes/club/ClubScenarioFixture.h"
#include "scenes/school/SchoolFixture.h"

namespace {

namespace fs = std::filesystem;
using test::PartyRecords;

// The clubroom's save entry where the save cannot be written: the game says why in one line,
// keeps whatever was there and plays on.
class SaveFailureScenarioTest : public test::ClubScenarioTest {
 protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
    ClubScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    test::FillSchoolParty();
    ASSERT_EQ(shell_->sceneManager()->ChangeScene("SCHOOL"), 1);
    EnterTheClubroom();
  }
  void TearDown() override {
    ClubScenarioTest::TearDown();
    setenv("XDG_DATA_HOME", test::TempDataHome::Path().c_str(), 1);
  }

  // The save entry chosen; what the game reported meanwhile.
  std::string Save() {
    platform::ReportCapture reports;
    ChooseRow(test::kSaveRow);
    return reports.Take();
  }
  // The clubroom menu still waits, and the party walks out of the clubroom when it closes.
  void PlayGoesOn() {
    EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
    Tap(SDL_SCANCODE_X);
    EXPECT_FALSE(Menus().AnyOpen());
    EXPECT_EQ(scenes::Club::Instance()->visible, 1);
  }

  test::TempDir home_;
};

TEST_F(SaveFailureScenarioTest, AFileWhereTheSaveFolderShouldBeIsLeftAsItWas) {
  // The game's own folder came with the first look for its settings; a file takes its place.
  const fs::path inTheWay = home_.path() / "Tolvarine";
  fs::remove_all(inTheWay);
  test::WriteBytes(inTheWay, test::BytesOf("not a folder"));
  EXPECT_EQ(Save(), "tolvarine: \"game.dat\": not written, cannot create a temporary file in " +
                        (inTheWay / "Data").string() + ": Not a directory\n");
  EXPECT_EQ(test::ReadBytes(inTheWay), test::BytesOf("not a folder"));
  EXPECT_EQ(data::GameData::Instance()->HasSaveFile(), 0);
  PlayGoesOn();
}

// The folder holds a save and takes no more bytes, as a full disk: the old save stays whole.
TEST_F(SaveFailureScenarioTest, AFullDiskKeepsTheOldSaveWhole) {
  ASSERT_EQ(Save(), "");
  const fs::path saved = platform::SaveFolder() / "game.dat";
  const test::Bytes before = test::ReadBytes(saved);
  // Room for a part of the save, not for all of it.
  constexpr rlim_t kRoom = 400;
  ASSERT_GT(before.size(), 2 * kRoom);
  const Records party = PartyRecords();
  data::GameData::Instance()->talkCounter = 99;

  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit normal{};
  getrlimit(RLIMIT_FSIZE, &normal);
  rlimit full = normal;
  full.rlim_cur = kRoom;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  const std::string told = Save();
  setrlimit(RLIMIT_FSIZE, &normal);
  std::signal(SIGXFSZ, oldHandler);

  const std::string start = "tolvarine: \"game.dat\": not written, cannot write " +
                            (platform::SaveFolder() / ".tolvarine-").string();
  EXPECT_EQ(told.substr(0, start.size()), start) << told;
  EXPECT_TRUE(told.ends_with(": File too large\n")) << told;
  EXPECT_EQ(told.find('\n'), told.size() - 1) << "one line";
  EXPECT_EQ(test::ReadBytes(saved), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(platform::SaveFolder()), {}), 1)
      << "no temporary file is left behind";
  PlayGoesOn();
  ASSERT_TRUE(data::GameData::Instance()->LoadGame());
  EXPECT_EQ(data::GameData::Instance()->talkCounter, 0);
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(ActorRecords(), party);
}

}  // namespace
