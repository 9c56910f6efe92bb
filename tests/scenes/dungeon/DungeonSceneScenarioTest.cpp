#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "DungeonSceneFixture.h"
#include "GoldenImage.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/RandomGenerator.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Folders.h"
#include "platform/Sjis.h"
#include "scenes/ScenarioFixture.h"
#include "scenes/battle/Battle.h"
#include "scenes/club/Club.h"
#include "scenes/dungeon/DungeonScene.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/school/SchoolFixture.h"
#include "scenes/school/SchoolScene.h"

namespace {

namespace fs = std::filesystem;
using scenes::Battle;
using scenes::BattleKind;
using scenes::BattleState;
using scenes::Club;
using scenes::DungeonFloor;
using scenes::DungeonScene;
using scenes::DungeonSceneState;
using scenes::SpecialEventKind;
using test::Differing;
using test::Snapshot;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// What the next encounter roll is to give: the random branches the visit must take are picked by
// seeding the generator on the frame that draws them; everything else runs as it falls.
enum class Roll { Formation36, BonusRush, StageBoss };

// The whole game through the real frame loop on the sample data: a player who walks towards the
// stairs, presses decide in every battle, rush and window, and a seed chosen at the few frames
// whose draws decide the story of the visit.
class DungeonVisitTest : public test::GameScenarioTest {
 protected:
  void TearDown() override {
    HoldOnly({});
    GameScenarioTest::TearDown();
    std::error_code ignored;
    fs::remove(platform::SaveFolder() / "game.dat", ignored);
    services_.End();
  }

  std::string SceneName() const {
    engine::SceneManager& manager = *shell_->sceneManager();
    for (const char* name : {"TITLE", "NEWGAME", "SCHOOL", "DUNGEON", "CREDIT", "CONFIGJOYPAD"}) {
      if (manager.FindScene(name) == manager.current()) return name;
    }
    return "";
  }
  DungeonScene& Dungeon() const {
    return *static_cast<DungeonScene*>(shell_->sceneManager()->FindScene("DUNGEON"));
  }
  bool InDungeon() const { return SceneName() == "DUNGEON"; }
  static interface::MenuSystem& Menus() { return *interface::MenuSystem::Instance(); }
  static engine::RandomGenerator& Random() { return *engine::RandomGenerator::Instance(); }

  // From the school's start below the clubroom door to the way down, then the first dungeon's
  // first stage.
  void GoDownFromTheSchool(int dungeonRowsUp) {
    ASSERT_EQ(SceneName(), "SCHOOL");
    HoldOnly({SDL_SCANCODE_LEFT});
    RunFrames(24);
    HoldOnly({SDL_SCANCODE_DOWN});
    ASSERT_TRUE(RunUntil([] { return Menus().AnyOpen(); }, 60)) << "the way down";
    HoldOnly({});
    RunFrame();
    for (int i = 0; i < dungeonRowsUp; ++i) Tap(SDL_SCANCODE_UP);
    Tap(SDL_SCANCODE_Z);
    Tap(SDL_SCANCODE_Z);
    ASSERT_TRUE(RunUntil([this] { return InDungeon(); }, 60));
  }

  // The key towards the next cell of a shortest walk to target, or none.
  static std::optional<SDL_Scancode> TowardsTarget(int targetCol, int targetRow) {
    const DungeonFloor& floor = *DungeonFloor::Instance();
    const data::TileMap& map = *floor.tileMap();
    const data::TrailPoint leader = Club::Instance()->LeaderPosition();
    const int startCol = static_cast<int>(leader.x) / 32;
    const int startRow = static_cast<int>(leader.y) / 32;
    if (startCol == targetCol && startRow == targetRow) return std::nullopt;
    // Breadth first from the target, so each cell knows its step towards it.
    const int width = map.width(), height = map.height();
    std::vector<int> distance(static_cast<size_t>(width * height), -1);
    std::queue<std::pair<int, int>> open;
    distance.at(static_cast<size_t>(targetRow * width + targetCol)) = 0;
    open.push({targetCol, targetRow});
    const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    while (!open.empty()) {
      const auto [col, row] = open.front();
      open.pop();
      for (int d = 0; d < 4; ++d) {
        const int c = col + dx[d], r = row + dy[d];
        if (c < 0 || r < 0 || c >= width || r >= height) continue;
        if (distance[static_cast<size_t>(r * width + c)] >= 0) continue;
        if (!floor.IsWalkable(static_cast<float>(c * 32), static_cast<float>(r * 32), 1)) continue;
        distance[static_cast<size_t>(r * width + c)] =
            distance[static_cast<size_t>(row * width + col)] + 1;
        open.push({c, r});
      }
    }
    const SDL_Scancode keys[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                  SDL_SCANCODE_LEFT};
    int best = -1, bestDistance = width * height;
    for (int d = 0; d < 4; ++d) {
      const int c = startCol + dx[d], r = startRow + dy[d];
      if (c < 0 || r < 0 || c >= width || r >= height) continue;
      const int here = distance[static_cast<size_t>(r * width + c)];
      if (here >= 0 && here < bestDistance) {
        best = d;
        bestDistance = here;
      }
    }
    if (best < 0) return std::nullopt;
    return keys[best];
  }

  // Where the walk goes: the stairs, or on a floor without them any open cell next to the party.
  static std::optional<SDL_Scancode> NextWalkingKey() {
    const DungeonFloor& floor = *DungeonFloor::Instance();
    const auto& events = floor.events();
    if (const auto stairs = events.find(scenes::FloorEventKey::Stairs); stairs != events.end()) {
      return TowardsTarget(static_cast<int>(stairs->second.x) / 32,
                           static_cast<int>(stairs->second.y) / 32);
    }
    const data::TrailPoint leader = Club::Instance()->LeaderPosition();
    const SDL_Scancode keys[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                  SDL_SCANCODE_LEFT};
    const float dx[4] = {0, 32, 0, -32}, dy[4] = {-32, 0, 32, 0};
    for (int d = 0; d < 4; ++d) {
      if (floor.IsWalkable(leader.x + dx[d], leader.y + dy[d], 1)) return keys[d];
    }
    return std::nullopt;
  }

  // Seeds the generator where this frame's draws decide something of the plan; true when this
  // frame rolls for an encounter.
  bool SteerThisFrame() {
    if (!InDungeon()) return false;
    bool rolling = false;
    DungeonScene& dungeon = Dungeon();
    const auto state = dungeon.State();
    if (state == DungeonSceneState::ExploringFloor && !Menus().AnyOpen() && !rolls.empty() &&
        !dungeon.SpecialEventArmed() && dungeon.encounterCountdown == 1 &&
        Club::Instance()->pendingSteps().size() == 1) {
      // This frame completes a step and rolls.
      rolling = true;
      const Roll wanted = rolls.front();
      const test::RollConditions conditions = test::CurrentRollConditions();
      test::SeedWhere([&] {
        const test::Rolled r = test::ModelRoll(Random(), conditions);
        switch (wanted) {
          case Roll::Formation36:
            return r.formation == 36;
          case Roll::BonusRush:
            return r.event == SpecialEventKind::BonusBeatRush;
          case Roll::StageBoss:
            return r.boss;
        }
        return false;
      });
    }
    if (state == DungeonSceneState::ExploringFloor && dungeon.SpecialEventArmed() &&
        dungeon.specialEvent == SpecialEventKind::BonusBeatRush) {
      // Fewer than ten beats: the rush grants no star mode, so the stage boss can still come.
      test::SeedWhere([] { return Random().NextBelow(29) < 9; });
    }
    if (state == DungeonSceneState::Battle && dungeon.battle) {
      const Battle& battle = *dungeon.battle;
      if (battle.kind() == BattleKind::Normal && battle.state() == BattleState::Turns &&
          battle.activeEnemies().empty() && !battle.actor()) {
        // The won path: neither the lucky star nor the stage boss right after.
        const int32_t odds = DungeonFloor::Instance()->BossOdds();
        test::SeedWhere(
            [odds] { return Random().Next(600) != 7 && Random().NextBelow(odds) != 4; });
      }
      const std::deque<interface::Window*>& results = battle.outcome().resultWindows();
      if (battle.kind() == BattleKind::Normal && battle.state() == BattleState::Negotiation &&
          !results.empty() &&
          dynamic_cast<const interface::NegotiationMenu*>(results.back()) != nullptr) {
        // Spoils of rarity 3.
        test::SeedWhere([] { return Random().NextBelow(500) >= 400; });
      }
    }
    return rolling;
  }

  // One frame of the player: decide tapped in fights and windows, the walk otherwise.
  void PlayFrame() {
    std::set<SDL_Scancode> keys;
    if (InDungeon()) {
      DungeonScene& dungeon = Dungeon();
      const auto state = dungeon.State();
      const bool walking = state == DungeonSceneState::ExploringFloor && !Menus().AnyOpen() &&
                           dungeon.pendingPapers.empty();
      if (walking) {
        if (Club::Instance()->pendingSteps().empty() && DungeonFloor::Exists()) {
          if (const auto key = NextWalkingKey()) keys.insert(*key);
        }
      } else if ((frame_ & 1) == 0 && (Menus().AnyOpen() || state == DungeonSceneState::Battle ||
                                       state == DungeonSceneState::BeatRush ||
                                       state == DungeonSceneState::BonusBeatRush)) {
        keys.insert(SDL_SCANCODE_Z);
      }
    }
    if (SceneName() == "CREDIT" && (frame_ & 1) == 0) keys.insert(SDL_SCANCODE_Z);
    HoldOnly(keys);
    const bool rolling = SteerThisFrame();
    ++frame_;
    RunFrame();
    // A step onto the stairs or a box rolls nothing; the plan waits for the next roll.
    if (rolling && InDungeon() &&
        (Dungeon().State() == DungeonSceneState::Shattering || Dungeon().SpecialEventArmed())) {
      rolls.pop_front();
    }
  }
  // Plays until done says so; false past the limit.
  bool PlayUntil(const std::function<bool()>& done, int limit) {
    for (int n = 0; n < limit; ++n) {
      if (done()) return true;
      PlayFrame();
      if (quit_) return false;
    }
    return done();
  }

  std::deque<Roll> rolls;
  int frame_ = 0;
};

TEST_F(DungeonVisitTest, AVisitFromTheSchoolToTheStageBossAndBack) {
  test::FillSchoolParty();
  data::GameData::Instance()->firstStarCountdown = 0;
  ASSERT_EQ(shell_->sceneManager()->ChangeScene("SCHOOL"), 1);
  engine::RandomGenerator::Instance()->SetSeed(2024);
  GoDownFromTheSchool(0);
  if (HasFatalFailure()) return;
  DungeonScene& dungeon = Dungeon();
  ASSERT_TRUE(DungeonFloor::Exists());
  EXPECT_EQ(DungeonFloor::Instance()->dungeon, 1);
  EXPECT_EQ(DungeonFloor::Instance()->stage, 1);
  EXPECT_EQ(dungeon.State(), DungeonSceneState::ExploringFloor);
  EXPECT_EQ(Club::Instance()->visible, 1);
  rolls = {Roll::Formation36, Roll::BonusRush, Roll::StageBoss};

  // Exploring: the floor, the party walking in line from the middle of the screen and the
  // floor's label.
  const uint32_t entered = Club::Instance()->walkCounter();
  ASSERT_TRUE(PlayUntil(
      [&] {
        return Club::Instance()->walkCounter() >= entered + 16 &&
               Club::Instance()->pendingSteps().empty();
      },
      200));
  ASSERT_EQ(dungeon.State(), DungeonSceneState::ExploringFloor);
  const std::vector<uint32_t> shown = Snapshot([&] { dungeon.Draw(); });
  const std::vector<uint32_t> bare = Snapshot([] {
    const DungeonFloor& floor = *DungeonFloor::Instance();
    floor.tileMap()->Draw(floor.tileMap()->scrollX, floor.tileMap()->scrollY, floor.tint());
  });
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_TRUE(test::MatchesGolden("dungeon-frame", shown, kWidth, kHeight));
  test::FrameAccount frame(shown, bare);
  const data::TrailPoint leader = Club::Instance()->LeaderPosition();
  EXPECT_EQ(DungeonFloor::Instance()->tileMap()->scrollX, leader.x - 320);
  EXPECT_EQ(DungeonFloor::Instance()->tileMap()->scrollY, leader.y - 240);
  for (size_t k = 0; k < data::Roster::Instance()->PartySize(); ++k) {
    const data::TrailPoint at = Club::Instance()->trail().at(k * 4);
    const int x = static_cast<int>(at.x - leader.x) + 320,
              y = static_cast<int>(at.y - leader.y) + 240;
    EXPECT_GT(frame.Account(x + 4, y, x + 28, y + 32), 60)
        << "member " << k << " at " << x << "," << y;
  }
  EXPECT_GT(frame.Account(20, 20, 260, 64), 1500) << "the floor label";
  EXPECT_EQ(frame.Elsewhere(), 0) << "nothing else covers the floor";

  // The first roll: formation 36 behind the shattered screen.
  ASSERT_TRUE(PlayUntil([&] { return dungeon.State() == DungeonSceneState::Shattering; }, 2000));
  ASSERT_NE(dungeon.battle, nullptr);
  EXPECT_EQ(dungeon.battle->formation(), 36);
  EXPECT_EQ(dungeon.nextState, DungeonSceneState::Battle);
  EXPECT_EQ(dungeon.shards.shards().size(), 4u);
  ASSERT_TRUE(PlayUntil([&] { return dungeon.State() == DungeonSceneState::Battle; }, 20));

  // Won, the spoils are chosen and given to the first member.
  Battle* battle = dungeon.battle.get();
  ASSERT_TRUE(PlayUntil(
      [&] {
        const std::deque<interface::Window*>& results = battle->outcome().resultWindows();
        return dungeon.battle.get() != battle ||
               (!results.empty() &&
                dynamic_cast<const scenes::ItemReceiverPicker*>(results.back()) != nullptr);
      },
      8000));
  ASSERT_EQ(dungeon.battle.get(), battle) << "the battle ended without spoils";
  const int32_t reward = battle->outcome().rewardItemId();
  EXPECT_GE(reward, 5);
  RunFrames(20);
  const std::vector<uint32_t> outcome = Snapshot([&] { dungeon.Draw(); });
  ASSERT_FALSE(battle->backdrops().empty());
  const std::vector<uint32_t> backdrop = Snapshot([&] { battle->backdrops().front()->Draw(); });
  EXPECT_TRUE(test::MatchesGolden("visit-outcome-frame", outcome, kWidth, kHeight));
  ASSERT_FALSE(battle->outcome().resultWindows().empty()) << "the item picker on top";
  const interface::Window& picker = *battle->outcome().resultWindows().back();
  EXPECT_GT(Differing(outcome, backdrop, static_cast<int>(picker.x), static_cast<int>(picker.y),
                      static_cast<int>(picker.x) + 100, static_cast<int>(picker.y) + 60),
            2000)
      << "the item picker";
  for (const auto& member : Club::Instance()->party()) {
    const engine::Vec2 p = member->position;
    EXPECT_GT(Differing(outcome, backdrop, static_cast<int>(p.x) - 16, static_cast<int>(p.y) - 24,
                        static_cast<int>(p.x) + 16, static_cast<int>(p.y) + 24),
              100)
        << "a member at " << p.x << "," << p.y;
  }
  ASSERT_TRUE(
      PlayUntil([&] { return dungeon.State() == DungeonSceneState::ExploringFloor; }, 3000));
  EXPECT_EQ(dungeon.battle, nullptr);
  const data::MemberRecord& first = Club::Instance()->PartyMemberAt(0).record;
  EXPECT_TRUE(first.swordItem == reward || first.gunItem == reward || first.armourItem == reward ||
              first.shieldItem == reward)
      << "item " << reward;

  // A bonus rush, 22 seconds after its roll.
  ASSERT_TRUE(PlayUntil([&] { return dungeon.SpecialEventArmed(); }, 3000));
  EXPECT_EQ(dungeon.specialEvent, SpecialEventKind::BonusBeatRush);
  ASSERT_TRUE(PlayUntil([&] { return dungeon.State() == DungeonSceneState::BonusBeatRush; }, 800));
  ASSERT_NE(dungeon.bonusBeatRush, nullptr);
  EXPECT_LT(dungeon.bonusBeatRush->beats(), 10);
  ASSERT_TRUE(
      PlayUntil([&] { return dungeon.State() == DungeonSceneState::ExploringFloor; }, 3000));
  EXPECT_EQ(data::GameData::Instance()->starRecord.mode, 0);

  // The stage boss, beaten; the party is back in the school.
  ASSERT_TRUE(PlayUntil(
      [&] { return dungeon.battle && dungeon.battle->kind() == BattleKind::Boss; }, 3000));
  ASSERT_TRUE(PlayUntil([this] { return SceneName() == "SCHOOL"; }, 10000))
      << "in " << SceneName() << ", the dungeon in state " << dungeon.state;
  const data::GameData& game = *data::GameData::Instance();
  EXPECT_EQ(game.beatenStageBosses.count(1 << 16 | 1), 1u);
  EXPECT_EQ(game.bossBits & 1, 1);
  EXPECT_FALSE(DungeonFloor::Exists());
  EXPECT_EQ(game.starRecord, data::StarRecord{});
  EXPECT_EQ(Club::Instance()->LeaderPosition().x, 288);
  EXPECT_EQ(Club::Instance()->LeaderPosition().y, 128);
  std::cout << "visit frames: " << frame_ << "\n";
}

// A late game from its save: the title's continue, the school, the last dungeon, its boss and the
// ending script, the credits and the title again.
TEST_F(DungeonVisitTest, TheLastBossTheEndingAndTheCredits) {
  // Eight stage bosses beaten, a party strong enough for the last one, and the save of it.
  data::GameData& game = *data::GameData::Instance();
  game.ResetForNewGame();
  game.firstStarCountdown = 0;
  for (int32_t dungeon = 1; dungeon <= 8; ++dungeon) game.RecordStageBossBeaten(1 << 16 | dungeon);
  game.diaryBits = 0x0FF;
  for (data::MemberRecord member : test::SampleClubMembers()) {
    member.level = 99;
    member.maxHp = member.hp = 50000000;
    member.attack = member.magic = 2000000;
    member.speed = 100000;
    member.guard = 100000;
    data::Roster::Instance()->AddPartyMember(member);
  }
  ASSERT_TRUE(game.SaveGame());
  data::Roster::Instance()->Clear();
  game.ResetForNewGame();
  ASSERT_EQ(shell_->sceneManager()->ChangeScene("TITLE"), 1);
  engine::RandomGenerator::Instance()->SetSeed(99);

  // Continue, which the title offers first with a save.
  RunFrames(30);
  Tap(SDL_SCANCODE_Z);
  ASSERT_TRUE(RunUntil([this] { return SceneName() == "SCHOOL"; }, 100));
  EXPECT_EQ(data::Roster::Instance()->PartySize(), 4u);
  EXPECT_EQ(data::GameData::Instance()->bossBits, 0xFF);

  // The ninth dungeon, the row above the first.
  GoDownFromTheSchool(1);
  if (HasFatalFailure()) return;
  DungeonScene& dungeon = Dungeon();
  ASSERT_EQ(DungeonFloor::Instance()->dungeon, 9);
  rolls = {Roll::StageBoss};
  ASSERT_TRUE(PlayUntil(
      [&] { return dungeon.battle && dungeon.battle->kind() == BattleKind::Boss; }, 1000));
  EXPECT_EQ(data::GameData::Instance()->finalBossFlag, 1);
  Battle* battle = dungeon.battle.get();
  ASSERT_TRUE(PlayUntil(
      [&] {
        return dungeon.battle.get() != battle || battle->state() == BattleState::FinalBossBeaten;
      },
      6000));
  ASSERT_EQ(dungeon.battle.get(), battle);

  // The last boss beaten: no negotiation, the screen slowly goes white.
  ASSERT_FALSE(battle->backdrops().empty());
  const std::vector<uint32_t> backdrop = Snapshot([&] { battle->backdrops().front()->Draw(); });
  RunFrames(40);
  const std::vector<uint32_t> whitening = Snapshot([&] { dungeon.Draw(); });
  EXPECT_TRUE(test::MatchesGolden("final-boss-frame", whitening, kWidth, kHeight));
  auto brightness = [](const std::vector<uint32_t>& pixels) {
    int64_t sum = 0;
    for (uint32_t p : pixels) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum / static_cast<int64_t>(pixels.size());
  };
  EXPECT_GT(brightness(whitening), brightness(backdrop) + 100) << "halfway to white";
  EXPECT_TRUE(battle->outcome().resultWindows().empty());

  // The ending floor and its script, the first ending with eight diaries.
  ASSERT_TRUE(PlayUntil([&] { return !dungeon.battle && Menus().AnyOpen(); }, 200));
  ASSERT_EQ(Menus().TopWindow() == &Menus().scriptWindow ||
                Menus().SecondFromTop() == &Menus().scriptWindow,
            true);
  EXPECT_TRUE(DungeonFloor::Instance()->floorLabelHidden());
  ASSERT_TRUE(PlayUntil([] { return Menus().TopWindow() == &Menus().messageBox; }, 300));
  const std::vector<uint32_t> ending = Snapshot([&] { dungeon.Draw(); });
  const std::vector<uint32_t> floorOnly = Snapshot([] {
    const DungeonFloor& floor = *DungeonFloor::Instance();
    floor.tileMap()->Draw(floor.tileMap()->scrollX, floor.tileMap()->scrollY, floor.tint());
  });
  EXPECT_TRUE(test::MatchesGolden("ending-frame", ending, kWidth, kHeight));
  EXPECT_GT(Differing(ending, floorOnly, 64, 320, 576, 448), 3000) << "the script's text";
  EXPECT_EQ(Differing(ending, floorOnly, 20, 20, 260, 64), 0) << "no floor label";
  EXPECT_EQ(DungeonFloor::Instance()->people().size(), 2u);

  // To the end of the script, the credits, and the title once a key ends them.
  ASSERT_TRUE(PlayUntil([this] { return SceneName() == "CREDIT"; }, 3000));
  EXPECT_FALSE(DungeonFloor::Exists());
  ASSERT_TRUE(PlayUntil([this] { return SceneName() == "TITLE"; }, 6000));
  std::cout << "ending frames: " << frame_ << "\n";
}

}  // namespace
