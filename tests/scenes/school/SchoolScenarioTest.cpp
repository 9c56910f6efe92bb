#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "GoldenImage.h"
#include "data/GameData.h"
#include "data/Roster.h"
#include "interface/menus/MenuSystem.h"
#include "scenes/ScenarioFixture.h"
#include "scenes/school/SchoolFixture.h"
#include "scenes/school/SchoolScene.h"

namespace {

using scenes::Club;
using test::Opener;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The school entered with a party of four.
class SchoolScenarioTest : public test::GameScenarioTest {
 protected:
  void SetUp() override {
    GameScenarioTest::SetUp();
    if (HasFatalFailure()) return;
    openers_ = std::make_unique<test::OpenerLog>();
    test::FillSchoolParty();
    ASSERT_EQ(shell_->sceneManager()->ChangeScene("SCHOOL"), 1);
    school_ = static_cast<scenes::SchoolScene*>(shell_->sceneManager()->current());
  }
  void TearDown() override {
    openers_.reset();
    GameScenarioTest::TearDown();
  }

  static data::TrailPoint Entry(size_t i) { return Club::Instance()->trail().at(i); }
  static interface::MenuSystem& Menus() { return *interface::MenuSystem::Instance(); }

  // The scene's frame, or its bare map.
  std::vector<uint32_t> Snapshot(bool mapOnly = false) {
    return test::Snapshot([this, mapOnly] {
      if (mapOnly) {
        school_->map.Draw(0, 0, 0xFFFFFFFF);
      } else {
        school_->Draw();
      }
    });
  }

  std::unique_ptr<test::OpenerLog> openers_;
  scenes::SchoolScene* school_ = nullptr;
};

using test::Differing;

TEST_F(SchoolScenarioTest, ThePartyWalksTalksMeetsAWallAndReachesTheDoor) {
  ASSERT_EQ(data::Roster::Instance()->PartySize(), 4u);
  EXPECT_EQ(school_->state, scenes::SchoolScene::kWalking);
  EXPECT_EQ(Club::Instance()->LeaderPosition().x, 288);
  EXPECT_EQ(Club::Instance()->LeaderPosition().y, 128);

  // Two cells down; each follower walks the leader's path one cell behind the one before.
  Hold(SDL_SCANCODE_DOWN, 8);
  EXPECT_EQ(Entry(0).y, 192);
  EXPECT_EQ(Entry(0).facing, 3);
  EXPECT_EQ(Entry(4).y, 160);
  EXPECT_EQ(Entry(8).y, 128);
  EXPECT_EQ(Entry(12).y, 128);
  EXPECT_TRUE(Club::Instance()->pendingSteps().empty());

  // Two cells right, then down towards person 3 at (11, 7): both turn, nobody steps.
  Hold(SDL_SCANCODE_RIGHT, 8);
  EXPECT_EQ(Entry(0).x, 352);
  EXPECT_EQ(Entry(4).x, 320);
  EXPECT_EQ(Entry(4).y, 192);
  EXPECT_EQ(Entry(8).x, 288);
  EXPECT_EQ(Entry(8).y, 192);
  EXPECT_EQ(Entry(12).x, 288);
  EXPECT_EQ(Entry(12).y, 160);
  scenes::SchoolCharacter& person = *school_->people.at(2);
  ASSERT_EQ(person.type, 3);
  Hold(SDL_SCANCODE_DOWN, 3);
  EXPECT_EQ(Entry(0).y, 192);
  EXPECT_EQ(Entry(0).facing, 3);
  EXPECT_EQ(person.facing, 1);

  // Decide: the person's first line, in two pages.
  Tap(SDL_SCANCODE_Z);
  ASSERT_TRUE(Menus().AnyOpen());
  EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
  ASSERT_EQ(Menus().messageBox.pages.size(), 1u);
  EXPECT_EQ(Menus().messageBox.pages.front(), SJIS("炎の敵に炎は効かない。当然だろう？"));
  // While it is open the arrows walk nobody.
  Hold(SDL_SCANCODE_UP, 4);
  EXPECT_EQ(Entry(0).y, 192);
  Tap(SDL_SCANCODE_Z);
  EXPECT_TRUE(Menus().AnyOpen());
  EXPECT_TRUE(Menus().messageBox.pages.empty());

  // The party and the speaking person with their box, against the bare map.
  const std::vector<uint32_t> shown = Snapshot();
  const std::vector<uint32_t> bare = Snapshot(true);
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_TRUE(test::MatchesGolden("school-walk", shown, kWidth, kHeight));
  // The box with its frame, and every figure's cell; nothing else may differ from the bare map.
  test::FrameAccount frame(shown, bare);
  EXPECT_GT(frame.Account(48, 304, 592, 464), 4000) << "the message box with its text";
  auto figure = [&](int col, int row, const char* who) {
    EXPECT_GT(frame.Account(col * 32 + 4, row * 32, col * 32 + 28, row * 32 + 32), 80)
        << who << " on " << col << "," << row;
  };
  figure(11, 6, "the leader");
  figure(10, 6, "member 1");
  figure(9, 6, "member 2");
  figure(9, 5, "member 3");
  for (const auto& other : school_->people) {
    figure(static_cast<int>(other->cellX), static_cast<int>(other->cellY), "a person");
  }
  const int elsewhere = frame.Elsewhere();
  EXPECT_EQ(elsewhere, 0) << "nothing else covers the school";

  Tap(SDL_SCANCODE_Z);
  EXPECT_FALSE(Menus().AnyOpen());

  // Up into the wall above (11, 4): two cells, then the leader only turns.
  Hold(SDL_SCANCODE_UP, 16);
  EXPECT_EQ(Entry(0).x, 352);
  EXPECT_EQ(Entry(0).y, 128);
  EXPECT_EQ(Entry(0).facing, 1);
  EXPECT_TRUE(Club::Instance()->pendingSteps().empty());
  EXPECT_TRUE(openers_->calls.empty());

  // Left to (9, 4), then up through the clubroom door.
  Hold(SDL_SCANCODE_LEFT, 8);
  EXPECT_EQ(Entry(0).x, 288);
  Hold(SDL_SCANCODE_UP, 4);
  EXPECT_EQ(Entry(0).y, 96);
  EXPECT_EQ(openers_->calls, (std::vector<test::OpenerLog::Call>{{Opener::ClubroomMenu, 0}}));
  EXPECT_EQ(Club::Instance()->visible, 0);
  EXPECT_EQ(shell_->sceneManager()->current(), school_);
}

}  // namespace
