#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "data/GameData.h"
#include "data/MemberRecord.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Folders.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubScenarioFixture.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/school/SchoolScene.h"

namespace {

namespace fs = std::filesystem;
using scenes::Club;
using test::ClubIds;
using test::ClubRecords;
using test::PartyIds;
using test::PartyRecords;
using test::Snapshot;

using test::kDismissRow;
using test::kFormRow;
using test::kQuitRow;
using test::kRecruitRow;
using test::kSaveRow;

// A new game through the real frame loop, then the clubroom: two recruits, a dismissal, a new
// party and a save, and the game ended from the clubroom.
class ClubroomScenarioTest : public test::ClubScenarioTest {
 protected:
  void SetUp() override {
    ClubScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
};

TEST_F(ClubroomScenarioTest, ANewGameRecruitsDismissesFormsAPartyAndSaves) {
  const fs::path saved = platform::SaveFolder() / "game.dat";
  fs::remove(saved);
  ASSERT_EQ(shell_->sceneManager()->ChangeScene("NEWGAME"), 1);
  CreateMember("宮本", "武蔵", "剣道");
  auto* school = dynamic_cast<scenes::SchoolScene*>(shell_->sceneManager()->current());
  ASSERT_NE(school, nullptr) << "the new game goes on to the school";
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(Surname(Club::Instance()->PartyMemberAt(0).record), "宮本");
  EXPECT_EQ(Surname(Club::Instance()->PartyMemberAt(1).record), "福沢");

  EnterTheClubroom();
  EXPECT_EQ(Windows().clubroomMenu.cursor, 0);
  ChooseRow(kRecruitRow);
  ASSERT_EQ(Menus().TopWindow(), &Windows().recruitWindow);
  CreateMember("佐々木", "小次郎", "燕");
  ChooseRow(kRecruitRow);
  CreateMember("吉岡", "清十郎", "名門");
  EXPECT_EQ(ClubIds(), (Ids{5, 6}));
  EXPECT_EQ(Surname(data::Roster::Instance()->ClubMemberAt(1)), "吉岡");
  ASSERT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);

  // The first of the club list goes.
  ChooseRow(kDismissRow);
  ASSERT_EQ(Menus().TopWindow(), &Windows().dismissSelector);
  Tap(SDL_SCANCODE_Z);
  ASSERT_EQ(Menus().TopWindow(), &Windows().dismissConfirm);
  Tap(SDL_SCANCODE_Z);
  EXPECT_EQ(ClubIds(), (Ids{6}));
  ASSERT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);

  // From 6, 1, 2, 3, 4 the party becomes 6, 1, 3, 4; 福沢 stays in the clubroom.
  ChooseRow(kFormRow);
  ASSERT_EQ(Menus().TopWindow(), &Windows().partyFormationWindow);
  Tap(SDL_SCANCODE_Z);
  Tap(SDL_SCANCODE_Z);
  Tap(SDL_SCANCODE_DOWN);
  Tap(SDL_SCANCODE_Z);
  const std::vector<uint32_t> formation = Snapshot([school] { school->Draw(); });
  const std::vector<uint32_t> bare = Snapshot([school] { school->map.Draw(0, 0, 0xFFFFFFFF); });
  ASSERT_EQ(formation.size(), static_cast<size_t>(engine::kClientWidth * engine::kClientHeight));
  EXPECT_TRUE(test::MatchesGolden("clubroom-formation", formation, engine::kClientWidth,
                                  engine::kClientHeight));
  // The chosen three on the right, the two left to choose from on the left, names and frames.
  EXPECT_GT(test::Differing(formation, bare, 384, 64, 512, 64 + 3 * 18), 600);
  EXPECT_GT(test::Differing(formation, bare, 80, 64, 144, 64 + 2 * 18), 300);
  EXPECT_EQ(test::Differing(formation, bare, 160, 300, 480, 480), 0) << "the rest is the school";
  Tap(SDL_SCANCODE_Z);
  EXPECT_EQ(PartyIds(), (Ids{6, 1, 3, 4}));
  EXPECT_EQ(ClubIds(), (Ids{2}));
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_EQ(Club::Instance()->visible, 1);
  EXPECT_EQ(Club::Instance()->LeaderPosition().y, 128);

  EnterTheClubroom();
  ChooseRow(kSaveRow);
  EXPECT_EQ(Menus().TopWindow(), &Windows().clubroomMenu);
  ASSERT_TRUE(fs::is_regular_file(saved));
  const Records party = PartyRecords();
  const Records club = ClubRecords();

  // Quit: the school fades out and the game ends.
  ChooseRow(kQuitRow);
  EXPECT_FALSE(Menus().AnyOpen());
  int frames = 0;
  while (RunFrame() && frames < 100) ++frames;
  EXPECT_TRUE(shell_->tornDown());
  EXPECT_EQ(shell_->exitCode(), 0);
  EXPECT_LT(frames, 100);

  // A new run of the game state reads the same club back.
  ASSERT_EQ(data::GameData::Instance()->HasSaveFile(), 1);
  ASSERT_TRUE(data::GameData::Instance()->LoadGame());
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(ActorRecords(), party);
  EXPECT_EQ(ClubRecords(), club);
  EXPECT_EQ(Surname(Club::Instance()->PartyMemberAt(0).record), "吉岡");
}

}  // namespace
