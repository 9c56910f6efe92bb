#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "GoldenImage.h"
#include "TestInput.h"
#include "data/GameData.h"
#include "engine/RandomGenerator.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/Scene.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "scenes/FrameSnapshot.h"
#include "scenes/GameSetup.h"
#include "scenes/battle/Battle.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/school/SchoolFixture.h"

namespace {

namespace fs = std::filesystem;
using scenes::Battle;
using scenes::BattleState;
using scenes::Club;
using test::Snapshot;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int32_t kSeed = 777;

// Holds a battle the way the dungeon scene does: made and set up on entering, updated and drawn
// every frame, deleted once it reports its end.
class BattleStage : public engine::Scene {
 public:
  int Update() override {
    if (!battle) return 0;
    const int result = battle->Update();
    if (result != 0) {
      ended = result;
      battle.reset();
    }
    return 0;
  }
  void Enter() override {
    battle = std::make_unique<Battle>();
    battle->StartNormalBattle(50);
  }
  void Leave() override {}
  void Draw() override {
    if (battle) battle->Draw();
  }

  std::unique_ptr<Battle> battle;
  int ended = 0;
};

// The whole program on the sample data: the real shell, window, device and SDL event queue,
// frames paced by the manual clock, a battle of formation 50 on the first floor of dungeon 1.
class BattleScenarioTest : public testing::Test, public test::SdlInputDriver {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    shell_ = std::make_unique<engine::Shell>(scenes::GameShellConfig());
    ASSERT_EQ(shell_->InitInstance(), 1);
    test::FillSchoolParty();
    ASSERT_TRUE(scenes::DungeonFloor::Instance()->EnterDungeon(1, 0));
    engine::RandomGenerator::Instance()->SetSeed(kSeed);
    auto stage = std::make_unique<BattleStage>();
    stage_ = stage.get();
    ASSERT_EQ(shell_->sceneManager()->RegisterScene("BATTLE", std::move(stage)), 1);
    ASSERT_EQ(shell_->sceneManager()->ChangeScene("BATTLE"), 1);
  }
  void TearDown() override {
    shell_.reset();
    platform::ClearKeyboardState();
    platform::SetClock(nullptr);
  }

  bool RunFrame() override {
    shell_->DispatchWaiting();
    clock_.Set(engine::FrameTimer::Instance()->value);
    shell_->FrameTick();
    return true;
  }
  // Frames until done says so; false past the limit.
  bool RunUntil(const std::function<bool()>& done, int limit = 3000) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return true;
      RunFrame();
    }
    return done();
  }
  Battle& TheBattle() { return *stage_->battle; }
  // A member waits for the decide; false once the battle has ended.
  bool Awaiting() const {
    return stage_->battle && stage_->battle->state() == BattleState::AwaitingInput;
  }

  test::TempCurrentFolder folder_;  // no loose file in the way
  platform::ManualClock clock_{1000};
  std::unique_ptr<engine::Shell> shell_;
  BattleStage* stage_ = nullptr;  // owned by the scene manager
};

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int left, int top,
              int right, int bottom) {
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, kWidth); ++x) {
      const size_t i = static_cast<size_t>(y) * kWidth + x;
      count += (a.at(i) & 0xFFFFFF) != (b.at(i) & 0xFFFFFF);
    }
  }
  return count;
}

// Red pixels: the colour of a damage number.
int Reddish(const std::vector<uint32_t>& pixels, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, kWidth); ++x) {
      const uint32_t p = pixels.at(static_cast<size_t>(y) * kWidth + x);
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      count += r > 150 && g < r / 2 && b < r / 2;
    }
  }
  return count;
}

TEST_F(BattleScenarioTest, ABattleRunsFromItsIntroToItsEnd) {
  // The intro: three monsters enter, the banner plays, the first member waits for the decide.
  ASSERT_TRUE(RunUntil([this] { return Awaiting(); }));
  ASSERT_EQ(TheBattle().activeEnemies().size(), 3u);

  // Decide for every member whose turn comes until someone is hurt.
  scenes::BattleActor* hurt = nullptr;
  auto findHurt = [this, &hurt] {
    if (!stage_->battle) return false;
    for (scenes::Enemy* enemy : TheBattle().activeEnemies()) {
      if (enemy->record.currentHp < enemy->record.hp) hurt = enemy;
    }
    for (const auto& member : Club::Instance()->party()) {
      if (member->record.hp < member->record.maxHp) hurt = member.get();
    }
    return hurt != nullptr;
  };
  for (int turn = 0; turn < 40 && !findHurt(); ++turn) {
    ASSERT_TRUE(RunUntil([&] { return findHurt() || Awaiting() || !stage_->battle; }));
    ASSERT_NE(stage_->battle, nullptr) << "the battle ended before anyone was hurt";
    if (hurt) break;
    Tap(SDL_SCANCODE_Z);
  }
  ASSERT_NE(hurt, nullptr);
  const engine::Vec2 at = *hurt->GetPosition();
  // The number is at its brightest some fifteen frames on.
  for (int i = 0; i < 14; ++i) RunFrame();

  const std::vector<uint32_t> shown = Snapshot([this] { stage_->Draw(); });
  ASSERT_NE(stage_->battle, nullptr);
  ASSERT_FALSE(TheBattle().backdrops().empty());
  const std::vector<uint32_t> bare = Snapshot([this] { TheBattle().backdrops().front()->Draw(); });
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
  ASSERT_TRUE(test::LeavePicture("battle-frame", shown, kWidth, kHeight));

  // The party in its line, each monster where it stands, the status panel along the bottom.
  for (const auto& member : Club::Instance()->party()) {
    if (member->record.hp <= 0) continue;
    const engine::Vec2 p = member->position;
    EXPECT_GT(Differing(shown, bare, static_cast<int>(p.x) - 18, static_cast<int>(p.y) - 24,
                        static_cast<int>(p.x) + 18, static_cast<int>(p.y) + 24),
              150)
        << "a member at " << p.x << "," << p.y;
  }
  for (scenes::Enemy* enemy : TheBattle().activeEnemies()) {
    const engine::Vec2 p = enemy->position;
    EXPECT_GT(Differing(shown, bare, static_cast<int>(p.x) - 20, static_cast<int>(p.y) - 20,
                        static_cast<int>(p.x) + 20, static_cast<int>(p.y) + 20),
              300)
        << "a monster at " << p.x << "," << p.y;
  }
  ASSERT_NE(TheBattle().statusPanel(), nullptr);
  const scenes::PartyStatusPanel& panel = *TheBattle().statusPanel();
  const engine::Vec2 corner = panel.TopLeft();
  const int panelWidth = panel.rect.right - panel.rect.left;
  const int panelHeight = panel.rect.bottom - panel.rect.top;
  EXPECT_GT(panelHeight, 100) << "four rows";
  EXPECT_GT(
      Differing(shown, bare, static_cast<int>(corner.x), static_cast<int>(corner.y),
                static_cast<int>(corner.x) + panelWidth, static_cast<int>(corner.y) + panelHeight),
      panelWidth * panelHeight / 2)
      << "the status panel";
  // The damage number over whoever was hit, in red, and no red on the bare backdrop there.
  const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
  EXPECT_GT(Reddish(shown, x - 60, y - 30, x + 60, y + 30), 40) << "at " << at.x << "," << at.y;
  EXPECT_EQ(Reddish(bare, x - 60, y - 30, x + 60, y + 30), 0);

  // Auto mode from the next member on, to the end of the battle.
  ASSERT_TRUE(RunUntil(
      [this] { return !stage_->battle || TheBattle().state() == BattleState::AwaitingInput; }));
  if (stage_->battle) Tap(SDL_SCANCODE_X);
  ASSERT_TRUE(RunUntil([this] { return stage_->ended != 0; }, 20000));
  EXPECT_EQ(stage_->ended, scenes::kBattleOver);
  int kills = 0;
  for (const auto& [number, count] : data::GameData::Instance()->killCounts) kills += count;
  EXPECT_EQ(kills, 3);
  for (const auto& member : Club::Instance()->party()) {
    EXPECT_EQ(member->record.hp, member->record.maxHp);
    EXPECT_EQ(member->record.battlesFought, 1);
  }
}

}  // namespace
