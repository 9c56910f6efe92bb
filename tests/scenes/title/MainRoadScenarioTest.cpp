#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Roster.h"
#include "data/SaveFile.h"
#include "data/SaveFixtures.h"
#include "engine/RandomGenerator.h"
#include "engine/files/LzssCodec.h"
#include "platform/Folders.h"
#include "platform/Report.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubScenarioFixture.h"
#include "scenes/newgame/NewGameScene.h"
#include "scenes/school/SchoolScene.h"
#include "scenes/title/TitleScene.h"

namespace {

namespace fs = std::filesystem;
using test::ClubIds;
using test::ClubRecords;
using test::PartyIds;
using test::PartyRecords;
using test::Snapshot;
using Entry = scenes::TitleMenuEntry;
using Menu = std::deque<Entry>;
using scenes::Club;
using scenes::TitleScene;

// The game as a player starts it: on the title, with no save yet.
class MainRoadScenarioTest : public test::ClubScenarioTest {
 protected:
  void SetUp() override {
    fs::remove_all(platform::SaveFolder());
    ClubScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    engine::RandomGenerator::Instance()->SetSeed(2024);
  }

  TitleScene* Title() const { return Current<TitleScene>(); }
  // The title has faded in and waits on its menu.
  void TitleMenuWaits() {
    ASSERT_NE(Title(), nullptr);
    ASSERT_TRUE(RunUntil([this] { return Title()->state == TitleScene::kMenu; }, 40));
  }
  // The frames of the title's fade-out, until the scene has changed.
  template <class T>
  void FadeOutTo() {
    ASSERT_TRUE(RunUntil([this] { return Current<T>() != nullptr; }, 40));
  }

  // Start chosen on the waiting menu: a new game with a member of these names, in the school.
  void StartANewGame(const char* surname, const char* givenName, const char* liking) {
    ASSERT_EQ(Title()->menu.at(static_cast<size_t>(Title()->cursor)), Entry::kStart);
    Tap(SDL_SCANCODE_Z);
    FadeOutTo<scenes::NewGameScene>();
    CreateMember(surname, givenName, liking);
    ASSERT_NE(Current<scenes::SchoolScene>(), nullptr);
  }
  // The title entered again, as a lost battle or the credits end on it.
  void BackToTheTitle() {
    ASSERT_EQ(shell_->sceneManager()->ChangeScene("TITLE"), 1);
    TitleMenuWaits();
  }

  const fs::path saved_ = platform::SaveFolder() / "game.dat";
};

TEST_F(MainRoadScenarioTest, ANewGameSavedInTheClubroomContinuesInTheNextRun) {
  TitleMenuWaits();
  EXPECT_EQ(Title()->menu, (Menu{Entry::kStart, Entry::kEnd}));
  EXPECT_EQ(Title()->cursor, 0);
  ASSERT_NO_FATAL_FAILURE(StartANewGame("宮本", "武蔵", "剣道"));
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(Surname(Club::Instance()->PartyMemberAt(0).record), "宮本");

  EnterTheClubroom();
  ChooseRow(test::kRecruitRow);
  CreateMember("佐々木", "小次郎", "燕");
  EXPECT_EQ(ClubIds(), (Ids{5}));
  // From 5, 1, 2, 3, 4 the party becomes 5, 1, 3, 4.
  ChooseRow(test::kFormRow);
  ASSERT_EQ(Menus().TopWindow(), &Windows().partyFormationWindow);
  for (SDL_Scancode key :
       {SDL_SCANCODE_Z, SDL_SCANCODE_Z, SDL_SCANCODE_DOWN, SDL_SCANCODE_Z, SDL_SCANCODE_Z}) {
    Tap(key);
  }
  ASSERT_EQ(PartyIds(), (Ids{5, 1, 3, 4}));
  ASSERT_EQ(ClubIds(), (Ids{2}));
  EnterTheClubroom();
  ChooseRow(test::kSaveRow);
  ASSERT_TRUE(fs::is_regular_file(saved_));
  const Records party = PartyRecords();
  const Records club = ClubRecords();

  ASSERT_NO_FATAL_FAILURE(NewRun());
  ASSERT_NE(data::Roster::Instance()->PartySize(), party.size())
      << "the new run starts with no club";
  TitleMenuWaits();
  EXPECT_EQ(Title()->menu, (Menu{Entry::kStart, Entry::kContinue, Entry::kEnd}));
  ASSERT_EQ(Title()->cursor, 1);
  // The pointer is drawn on continue's row, not on start's.
  const auto onContinue = Snapshot([this] { Title()->Draw(); });
  Title()->cursor = 0;
  const auto onStart = Snapshot([this] { Title()->Draw(); });
  Title()->cursor = 1;
  EXPECT_GT(test::Differing(onContinue, onStart, 200, 336, 440, 368), 20);
  EXPECT_GT(test::Differing(onContinue, onStart, 200, 304, 440, 336), 20);

  Tap(SDL_SCANCODE_Z);
  FadeOutTo<scenes::SchoolScene>();
  EXPECT_EQ(PartyIds(), (Ids{5, 1, 3, 4}));
  EXPECT_EQ(ClubIds(), (Ids{2}));
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(ActorRecords(), party);
  EXPECT_EQ(ClubRecords(), club);
  EXPECT_EQ(Surname(Club::Instance()->PartyMemberAt(0).record), "佐々木");
  EXPECT_EQ(Surname(data::Roster::Instance()->ClubMemberAt(0)), "福沢");
  // And the party walks there.
  const auto before = Club::Instance()->LeaderPosition().y;
  Hold(SDL_SCANCODE_DOWN, 4);
  EXPECT_GT(Club::Instance()->LeaderPosition().y, before);
}

// A save whose club holds what no game writes is refused in one line and not offered when the
// title comes back in the same run; the save the next game writes in the clubroom is.
TEST_F(MainRoadScenarioTest, ARefusedSaveIsOfferedAgainOnlyOnceASaveIsWritten) {
  std::vector<data::MemberRecord> clubList;
  for (int32_t id = 10; id < 15; ++id) clubList.push_back(test::Member(id, "Club"));
  const std::vector<uint8_t> payload =
      test::PayloadBuilder()
          .EmptyProgress(data::SaveVersion::V1006)
          .ClubBlock(test::SampleClubMembers(), clubList, 568, {.partyCount = 9})
          .bytes;
  std::deque<std::string> folders = {"Tolvarine", "Data"};
  ASSERT_TRUE(engine::LzssCodec().WriteCompressedFile(folders, "game.dat", payload));
  ASSERT_NO_FATAL_FAILURE(NewRun());

  platform::ReportCapture reports;
  TitleMenuWaits();
  ASSERT_EQ(Title()->menu, (Menu{Entry::kStart, Entry::kContinue, Entry::kEnd}));
  ASSERT_EQ(Title()->cursor, 1);
  Tap(SDL_SCANCODE_Z);
  EXPECT_EQ(reports.Take(),
            "tolvarine: game.dat: the club holds a party of 9, which no game writes; the save is "
            "not loaded\n");
  EXPECT_EQ(Title()->menu, (Menu{Entry::kStart, Entry::kEnd}));
  EXPECT_EQ(Title()->cursor, 0);
  ASSERT_NO_FATAL_FAILURE(StartANewGame("宮本", "武蔵", "剣道"));

  // The title again: still no continue, and nothing more is said.
  ASSERT_NO_FATAL_FAILURE(BackToTheTitle());
  EXPECT_EQ(Title()->menu, (Menu{Entry::kStart, Entry::kEnd}));
  EXPECT_EQ(Title()->cursor, 0);
  ASSERT_NO_FATAL_FAILURE(StartANewGame("佐々木", "小次郎", "燕"));
  EnterTheClubroom();
  ChooseRow(test::kSaveRow);
  const Records party = PartyRecords();

  ASSERT_NO_FATAL_FAILURE(BackToTheTitle());
  EXPECT_EQ(Title()->menu, (Menu{Entry::kStart, Entry::kContinue, Entry::kEnd}));
  ASSERT_EQ(Title()->cursor, 1);
  Tap(SDL_SCANCODE_Z);
  FadeOutTo<scenes::SchoolScene>();
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(Surname(data::Roster::Instance()->PartyRecordAt(0)), "佐々木");
  EXPECT_EQ(reports.Take(), "");
}

TEST_F(MainRoadScenarioTest, TheEndEntryEndsTheGameWithExitCodeZero) {
  TitleMenuWaits();
  Tap(SDL_SCANCODE_DOWN);
  ASSERT_EQ(Title()->menu.at(static_cast<size_t>(Title()->cursor)), Entry::kEnd);
  Tap(SDL_SCANCODE_Z);
  int frames = 0;
  while (RunFrame() && frames < 100) ++frames;
  EXPECT_TRUE(shell_->tornDown());
  EXPECT_EQ(shell_->exitCode(), 0);
  EXPECT_GE(frames, 19) << "the title fades out first";
  EXPECT_LT(frames, 100);
  EXPECT_FALSE(fs::exists(saved_)) << "ending on the title saves no game";
  EXPECT_TRUE(fs::is_regular_file(platform::SaveFolder() / "game.cfg"));
}

}  // namespace
