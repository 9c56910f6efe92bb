#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/Roster.h"
#include "engine/graphics/TextureManager.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/menus/MenuSystem.h"
#include "interface/script/MoverCommand.h"
#include "platform/Clock.h"
#include "scenes/actors/ActionFixture.h"
#include "scenes/battle/BattleFixture.h"

namespace {

using data::ActionKind;
using scenes::BattleState;

// An actor of a given speed, for the turn draw alone.
class SpeedActor : public test::RecordingActor {
 public:
  explicit SpeedActor(int64_t speedValue) : RecordingActor(&noLog_), speed(speedValue) {}
  int64_t GetSpeed() override { return speed; }
  int64_t speed;

 private:
  std::vector<std::string> noLog_;
};

// The index DrawBySpeed picks among actors of these speeds from each seed.
std::vector<size_t> Picks(const std::vector<int64_t>& speeds, int32_t firstSeed, int32_t lastSeed) {
  std::vector<std::unique_ptr<SpeedActor>> actors;
  std::vector<scenes::BattleActor*> list;
  for (int64_t speed : speeds) {
    actors.push_back(std::make_unique<SpeedActor>(speed));
    list.push_back(actors.back().get());
  }
  std::vector<size_t> picks;
  for (int32_t seed = firstSeed; seed <= lastSeed; ++seed) {
    engine::RandomGenerator::Instance()->SetSeed(seed);
    scenes::BattleActor* chosen = scenes::DrawBySpeed(list);
    EXPECT_EQ(engine::RandomGenerator::Instance()->seed(),
              static_cast<int32_t>(static_cast<uint32_t>(seed) * 1103515245u + 123453u))
        << "one raw draw";
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == chosen) picks.push_back(i);
    }
  }
  return picks;
}

class BattleTurnDrawTest : public testing::Test {
 protected:
  test::GameServices services_;
  void TearDown() override { services_.End(); }
};

// The raw draws of seeds 1 to 8 are 538886, 347856, 886682, 58211, 597037, 406008, 944833 and
// 116362.
TEST_F(BattleTurnDrawTest, TheTurnGoesByTheRawDrawWeightedBySpeed) {
  // Sum 60: the remainders 26, 36, 2, 11, 37, 48, 13, 22 fall on 10 | 20 | 30.
  EXPECT_EQ(Picks({10, 20, 30}, 1, 8), (std::vector<size_t>{1, 2, 0, 1, 2, 2, 1, 1}));
  // An actor of speed 0 is never drawn while others have speed.
  EXPECT_EQ(Picks({0, 5, 0, 5}, 1, 8), (std::vector<size_t>{3, 3, 1, 1, 3, 3, 1, 1}));
  // Just below the raw range the remainder is the raw draw itself, 1199999 % sum.
  EXPECT_EQ(Picks({600000, 599999}, 1, 8), (std::vector<size_t>{0, 0, 1, 0, 0, 0, 1, 0}));
}

// Above 1199999 the raw draw, which never reaches the sum, is scaled to it: three actors of a
// million each are picked at raw x 3000000 / 1200000, so the third is drawn too (seeds 3 and 7).
TEST_F(BattleTurnDrawTest, ASumBeyondTheRawRangeScalesTheDraw) {
  EXPECT_EQ(Picks({1000000, 1000000, 1000000}, 1, 8),
            (std::vector<size_t>{1, 0, 2, 0, 1, 1, 2, 0}));
  // The raw draws themselves are not quite even (the middle of their range comes up more often),
  // but each actor has its share; unscaled, the third would never come up.
  std::vector<size_t> counts(3);
  for (size_t pick : Picks({1000000, 1000000, 1000000}, 1, 3000)) ++counts[pick];
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(counts[i], 800u) << i;
  // Sums past 32 bits are still weighed whole.
  const int64_t big = int64_t{1} << 40;
  counts.assign(2, 0);
  for (size_t pick : Picks({big, 3 * big}, 1, 2000)) ++counts[pick];
  EXPECT_NEAR(counts[0], 500, 80);
}

// Nothing to weigh by: one raw draw all the same, and every actor alike (raw % count).
TEST_F(BattleTurnDrawTest, ASumOfZeroOrLessPicksUniformly) {
  EXPECT_EQ(Picks({0, 0, 0, 0}, 1, 8), (std::vector<size_t>{2, 0, 2, 3, 1, 0, 1, 2}));
  EXPECT_EQ(Picks({-5, 2, 1}, 1, 8), (std::vector<size_t>{2, 0, 2, 2, 1, 0, 1, 1}));
  const int64_t max = std::numeric_limits<int64_t>::max();
  // Speeds whose 64-bit sum wraps below zero.
  EXPECT_EQ(Picks({max, max}, 1, 4), (std::vector<size_t>{0, 0, 0, 1}));
}

TEST_F(BattleTurnDrawTest, TheWalkAlwaysEndsOnAnActor) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  for (const std::vector<int64_t>& speeds :
       {std::vector<int64_t>{-10, 20}, std::vector<int64_t>{max, max, 3},
        std::vector<int64_t>{1, std::numeric_limits<int64_t>::min(), max}}) {
    EXPECT_EQ(Picks(speeds, 1, 50).size(), 50u);
  }
  EXPECT_EQ(scenes::DrawBySpeed({}), nullptr);
}

class BattleTurnsTest : public test::BattleTest {
 protected:
  // A formation battle of three sample monsters, its intro played.
  void StartFight(int32_t formation = 50) {
    battle->StartNormalBattle(formation);
    RunIntro();
    ASSERT_EQ(battle->state(), BattleState::Turns);
  }
  static void SetMemberSpeeds(std::initializer_list<int64_t> speeds) {
    size_t i = 0;
    for (int64_t speed : speeds) Member(i++).record.speed = speed;
  }
  // The party index of the current actor, -1 for anyone else.
  int CurrentMember() const {
    for (size_t i = 0; i < TheRoster().PartySize(); ++i) {
      if (battle->actor() == &Member(i)) return static_cast<int>(i);
    }
    return -1;
  }
  // Cancel while a member waits for the decide.
  void TurnOnAutoMode() {
    ASSERT_GT(RunUntil([this] { return battle->state() == BattleState::AwaitingInput; }), 0);
    Frame(kCancel);
    ASSERT_TRUE(battle->autoBattle());
  }
  void MarkEnemiesActed() {
    for (scenes::Enemy* enemy : battle->activeEnemies()) enemy->actionKind = ActionKind::Idle;
  }
  // Quads drawn with the image of that name (the sprites of the sample packs are images of their
  // own).
  std::vector<test::QueuedQuad> QuadsOf(const std::string& image) {
    return QuadsOf(image, RenderQuads());
  }
  static std::vector<test::QueuedQuad> QuadsOf(const std::string& image,
                                               const std::vector<test::QueuedQuad>& quads) {
    const engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(image);
    std::vector<test::QueuedQuad> found;
    for (const test::QueuedQuad& quad : quads) {
      if (entry && !entry->tiles.empty() && quad.texture == entry->tiles.at(0).texture.get()) {
        found.push_back(quad);
      }
    }
    return found;
  }
};

// With the monsters done, the members of speeds 10, 20, 30 and 40 go in the order the raw draws
// give (from seed 4242: the third, the second, the fourth, the first), each waiting for input.
TEST_F(BattleTurnsTest, TheReadyMembersAreDrawnBySpeedUntilEveryoneHasActed) {
  StartFight();
  SetMemberSpeeds({10, 20, 30, 40});
  MarkEnemiesActed();
  std::vector<scenes::BattleActor*> ready;
  EXPECT_FALSE(battle->CollectReadyActors(ready));
  EXPECT_EQ(ready,
            (std::vector<scenes::BattleActor*>{&Member(0), &Member(1), &Member(2), &Member(3)}));
  Random().SetSeed(kBattleSeed);
  std::vector<int> order;
  for (int turn = 0; turn < 4; ++turn) {
    const int32_t seed = Random().seed();
    battle->NextTurn();
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1)) << "the draw alone";
    EXPECT_EQ(battle->state(), BattleState::AwaitingInput);
    EXPECT_FALSE(battle->decided());
    order.push_back(CurrentMember());
    ASSERT_NE(battle->actor(), nullptr);
    battle->actor()->actionKind = ActionKind::Guard;
  }
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 0}));

  // Everyone has acted: the next draw begins a new round, monsters included.
  EXPECT_TRUE(battle->CollectReadyActors(ready));
  battle->NextTurn();
  for (size_t i = 0; i < 4; ++i) {
    if (battle->actor() != &Member(i)) {
      EXPECT_EQ(Member(i).actionKind, ActionKind::None) << i;
    }
  }
  size_t fresh = 0;
  for (scenes::Enemy* enemy : battle->activeEnemies()) {
    fresh += enemy->actionKind == ActionKind::None || enemy == battle->actor();
  }
  EXPECT_EQ(fresh, 3u);
}

TEST_F(BattleTurnsTest, DeadMembersAndActedActorsAreNotReady) {
  StartFight();
  ASSERT_EQ(battle->activeEnemies().size(), 3u);
  Member(1).record.hp = 0;
  Member(2).actionKind = ActionKind::Sword;
  battle->activeEnemies()[1]->actionKind = ActionKind::Fire;
  std::vector<scenes::BattleActor*> ready;
  EXPECT_FALSE(battle->CollectReadyActors(ready));
  EXPECT_EQ(ready,
            (std::vector<scenes::BattleActor*>{&Member(0), &Member(3), battle->activeEnemies()[0],
                                               battle->activeEnemies()[2]}));
}

// A drawn monster acts at once: its choice, the latch set, and its moves against a member. The
// member before it acted in auto mode, which leaves the latch clear.
TEST_F(BattleTurnsTest, AMonsterActsAtOnceOnAMember) {
  StartFight();
  SetMemberSpeeds({1, 0, 0, 0});
  MarkEnemiesActed();
  battle->SetAutoBattle(true);
  battle->NextTurn();
  ASSERT_EQ(CurrentMember(), 0);
  Frame();
  ASSERT_EQ(battle->state(), BattleState::Turns);
  ASSERT_GT(RunUntil([this] { return battle->actor() == nullptr; }), 0);
  ASSERT_FALSE(battle->decided());
  // The monsters ready again, the only ones left with speed.
  for (scenes::Enemy* enemy : battle->activeEnemies()) {
    enemy->actionKind = ActionKind::None;
    enemy->patternWeights = {100, 0, 0, 0, 0};
  }
  Frame();  // the after-action check draws the next turn
  ASSERT_NE(battle->actor(), nullptr);
  EXPECT_EQ(battle->actor()->side, 1);
  EXPECT_EQ(battle->state(), BattleState::Turns);
  EXPECT_TRUE(battle->decided());
  EXPECT_EQ(battle->actor()->actionKind, ActionKind::Sword);
  EXPECT_FALSE(battle->actor()->actions.empty());
}

// With nobody left to hit, the monster's choice is made but no move is queued.
TEST_F(BattleTurnsTest, ANullTargetNeverReachesAMove) {
  StartFight();
  for (size_t i = 0; i < 4; ++i) Member(i).record.hp = 0;
  for (scenes::Enemy* enemy : battle->activeEnemies()) enemy->patternWeights = {100, 0, 0, 0, 0};
  EXPECT_EQ(battle->ChoosePartyTarget(), nullptr);
  battle->NextTurn();
  ASSERT_NE(battle->actor(), nullptr);
  EXPECT_EQ(battle->actor()->actionKind, ActionKind::Sword);
  EXPECT_TRUE(battle->actor()->actions.empty());
}

// The member with gun 70 acts after the input, then at once again on a random monster.
TEST_F(BattleTurnsTest, TheExtraTurnGunActsTwiceInARow) {
  StartFight();
  SetMemberSpeeds({0, 0, 0, 1});
  MarkEnemiesActed();
  Member(3).record.gunItem = scenes::PartyMember::kExtraTurnGun;
  battle->NextTurn();
  ASSERT_EQ(CurrentMember(), 3);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(battle->state(), BattleState::AwaitingInput) << "waits for the decide";
  Frame(kDecide);
  EXPECT_EQ(battle->state(), BattleState::Turns);
  EXPECT_NE(Member(3).actionKind, ActionKind::None);
  ASSERT_GT(RunUntil([this] { return battle->actor() == nullptr; }), 0);
  Member(3).actionKind = ActionKind::None;
  Frame();  // the after-action check serves the extra turn
  EXPECT_EQ(CurrentMember(), 3);
  EXPECT_EQ(battle->state(), BattleState::Turns) << "no input this time";
  EXPECT_NE(Member(3).actionKind, ActionKind::None);
  // Owed one extra turn only: after it another member waits for the player.
  ASSERT_GT(RunUntil([this] { return battle->actor() == nullptr; }), 0);
  Frame();
  EXPECT_EQ(battle->state(), BattleState::AwaitingInput);
  EXPECT_GE(CurrentMember(), 0);
  EXPECT_NE(CurrentMember(), 3);
}

// A member's turn takes one draw for its choice and one for its target, the monster at
// NextBelow(the number fighting), whether the player let it go or the gun owed it the turn.
TEST_F(BattleTurnsTest, AMembersTurnStrikesTheMonsterOfItsSecondDraw) {
  StartFight();
  ASSERT_EQ(battle->activeEnemies().size(), 3u);
  SetMemberSpeeds({1, 0, 0, 0});
  data::MemberRecord& striker = Member(0).record;
  striker.actionWeights.fill(0);
  striker.actionWeights[0] = 1000;  // the sword, whatever the draw
  striker.attack = 100000;
  striker.swordSkill = 100;
  for (scenes::Enemy* enemy : battle->activeEnemies()) {
    enemy->record.hp = enemy->record.currentHp = 1000000000000;
  }
  // The monster the member's blow is pending on, -1 for none or more than one.
  const auto struck = [this] {
    int found = -1;
    for (size_t i = 0; i < battle->activeEnemies().size(); ++i) {
      if (battle->activeEnemies()[i]->pendingDamage == 0) continue;
      if (found >= 0) return -1;
      found = static_cast<int>(i);
    }
    return found;
  };
  for (const bool extraTurn : {false, true}) {
    SCOPED_TRACE(extraTurn ? "the gun's extra turn" : "after the decide");
    striker.gunItem = extraTurn ? scenes::PartyMember::kExtraTurnGun : 0;
    for (const int target : {0, 1, 2}) {
      SCOPED_TRACE(target);
      const int32_t seed = SeedWhere([target] {
        (void)Random().NextRaw();
        return Below(3) == target;
      });
      MarkEnemiesActed();
      Member(0).actionKind = ActionKind::None;
      Member(0).ClearActions();
      battle->NextTurn();
      ASSERT_EQ(CurrentMember(), 0);
      if (extraTurn) {
        Frame(kDecide);
        ASSERT_GT(RunUntil([this] { return battle->actor() == nullptr; }), 0);
      }
      for (scenes::Enemy* enemy : battle->activeEnemies()) enemy->pendingDamage = 0;
      interface::EffectManager::Instance()->Clear();  // nothing else draws
      Random().SetSeed(seed);
      Frame(extraTurn ? kNothing : kDecide);
      EXPECT_EQ(CurrentMember(), 0);
      EXPECT_EQ(struck(), target);
    }
  }
}

// The pinned targets of seeds 1 to 10 with their draw counts: 45 % uniform (two draws), else one
// elimination pass per member too many, each removing the member at which the guard walk first
// goes below zero, or the last one when it never does.
TEST_F(BattleTurnsTest, AMonsterTargetsByEliminationWeightedByGuard) {
  StartFight();
  struct Case {
    const char* what;
    std::vector<int64_t> guards;
    std::vector<int64_t> hp;
    std::vector<int> targets;
    std::vector<int> draws;
  };
  const Case cases[] = {
      {"guards 4 to 7",
       {4, 5, 6, 7},
       {1, 1, 1, 1},
       {0, 2, 1, 2, 3, 2, 0, 0, 0, 0},
       {4, 4, 4, 2, 2, 2, 2, 4, 4, 4}},
      {"no guard: the last goes each pass",
       {0, 0, 0, 0},
       {1, 1, 1, 1},
       {0, 0, 0, 2, 3, 2, 0, 0, 0, 0},
       {4, 4, 4, 2, 2, 2, 2, 4, 4, 4}},
      {"member 1 dead",
       {4, 5, 6, 7},
       {1, 0, 1, 1},
       {3, 0, 0, 2, 2, 2, 2, 0, 0, 3},
       {3, 3, 3, 2, 2, 2, 2, 3, 3, 3}},
      {"a high guard is seldom hit",
       {1000, 1, 1, 1},
       {1, 1, 1, 1},
       {3, 3, 1, 2, 3, 2, 0, 3, 3, 2},
       {4, 4, 4, 2, 2, 2, 2, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < 4; ++i) {
      Member(i).record.guard = c.guards[i];
      Member(i).record.hp = c.hp[i];
    }
    for (int32_t seed = 1; seed <= 10; ++seed) {
      Random().SetSeed(seed);
      scenes::PartyMember* target = battle->ChoosePartyTarget();
      EXPECT_EQ(target, &Member(static_cast<size_t>(c.targets[seed - 1]))) << seed;
      EXPECT_EQ(Random().seed(), SeedAfter(seed, c.draws[seed - 1])) << seed;
    }
  }
  // The boundary of the uniform share: 44 takes one more draw, 45 begins the elimination.
  for (size_t i = 0; i < 4; ++i) Member(i).record.hp = 1;
  int32_t seed = SeedWhere([] { return Below(100) == 44; });
  (void)battle->ChoosePartyTarget();
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 2));
  seed = SeedWhere([] { return Below(100) == 45; });
  (void)battle->ChoosePartyTarget();
  EXPECT_EQ(Random().seed(), SeedAfter(seed, 4));

  // Over many draws the member of guard 1000 is hit only in the uniform share.
  std::vector<int> hits(4);
  for (int32_t seed = 1; seed <= 4000; ++seed) {
    Random().SetSeed(seed);
    scenes::PartyMember* target = battle->ChoosePartyTarget();
    for (size_t i = 0; i < 4; ++i) hits[i] += target == &Member(i);
  }
  EXPECT_NEAR(hits[0], 4000 * 45 / 400, 80);
}

TEST_F(BattleTurnsTest, TheMemberAwaitingInputActsOnDecideOrInAutoMode) {
  StartFight();
  SetMemberSpeeds({1, 0, 0, 0});
  MarkEnemiesActed();
  battle->NextTurn();
  ASSERT_EQ(CurrentMember(), 0);
  // The cursor over the member while it waits.
  battle->Draw();
  const std::vector<test::QueuedQuad> arrows = QuadsOf("cursordown.png");
  ASSERT_EQ(arrows.size(), 1u);
  EXPECT_FLOAT_EQ((arrows[0].corners[0].x + arrows[0].corners[3].x) / 2.0f, 544.0f);
  EXPECT_FLOAT_EQ((arrows[0].corners[0].y + arrows[0].corners[3].y) / 2.0f, 112.0f - 32.0f);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(battle->state(), BattleState::AwaitingInput);
  EXPECT_EQ(Member(0).actionKind, ActionKind::None);
  // Cancel turns auto mode on, which lets the member act as well.
  Frame(kCancel);
  EXPECT_TRUE(battle->autoBattle());
  EXPECT_EQ(battle->state(), BattleState::Turns);
  EXPECT_NE(Member(0).actionKind, ActionKind::None);
  // Cancel during the action turns it off again; auto mode draws no cursor.
  Frame(kCancel);
  EXPECT_FALSE(battle->autoBattle());
  Frame(kCancel);
  EXPECT_TRUE(battle->autoBattle());
  battle->Draw();
  EXPECT_TRUE(QuadsOf("cursordown.png").empty());
}

// The party panel is rebuilt once the acting member's moves are over, not while they run.
TEST_F(BattleTurnsTest, ThePartyPanelIsRebuiltWhenATurnsMovesAreOver) {
  StartFight();
  SetMemberSpeeds({1, 0, 0, 0});
  MarkEnemiesActed();
  battle->NextTurn();
  ASSERT_EQ(CurrentMember(), 0);
  ASSERT_NE(battle->statusPanel(), nullptr);
  ASSERT_NE(battle->statusPanel()->content, nullptr);
  const std::vector<uint32_t> before = battle->statusPanel()->content->pixels();
  Frame(kDecide);
  ASSERT_EQ(battle->state(), BattleState::Turns);
  Member(3).record.hp = 1;  // a change the panel has not been told of
  Frame();
  ASSERT_EQ(CurrentMember(), 0) << "still acting";
  EXPECT_EQ(battle->statusPanel()->content->pixels(), before);
  ASSERT_GT(RunUntil([this] { return battle->actor() == nullptr; }), 0);
  scenes::PartyStatusPanel fresh;
  fresh.Open(0);
  EXPECT_NE(battle->statusPanel()->content->pixels(), before);
  EXPECT_EQ(battle->statusPanel()->content->pixels(), fresh.content->pixels());
}

// The member who leads the ambush is drawn with one draw over the whole party, the fallen
// included.
TEST_F(BattleTurnsTest, TheAmbushLeaderIsOneDrawOverTheParty) {
  Member(1).record.hp = 0;
  std::set<int> seen;
  for (int32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    battle = std::make_unique<scenes::Battle>();
    SeedWhere([] { return Below(100) < 10; });
    battle->StartNormalBattle(0);
    ASSERT_TRUE(battle->ambush());
    ASSERT_GT(RunUntil([this] {
                return battle->spawningEnemies().empty() && battle->introItems().empty();
              }),
              0);
    ASSERT_EQ(battle->state(), BattleState::Intro);
    ASSERT_EQ(battle->actor(), nullptr);
    interface::EffectManager::Instance()->Clear();  // nothing else draws
    const auto drawn = static_cast<int>(RawDraws(seed, 1)[0] % 4);
    Frame();
    EXPECT_EQ(battle->state(), BattleState::AwaitingInput);
    EXPECT_FALSE(battle->decided());
    EXPECT_EQ(CurrentMember(), drawn);
    EXPECT_EQ(Random().seed(), SeedAfter(seed, 1));
    seen.insert(drawn);
  }
  EXPECT_EQ(seen.size(), 4u);
}

// A beaten star shatters at once; the small star of formation 7 first spins into the big one and
// its shatter waits for the spin. The small-star flag means nothing outside the star battle.
TEST_F(BattleTurnsTest, ABeatenSmallStarSpinsIntoTheBigOneFirst) {
  struct Case {
    const char* what;
    std::function<void(scenes::Battle&)> start;
    scenes::StarSize star;
    size_t running, waiting;
    bool spins;
  };
  const Case cases[] = {
      {"small star",
       [](scenes::Battle& b) {
         test::BattlePeer(b).SetFormation(7);
         SeedWhere([] { return Below(100) == 80; });
         b.StartStarBattle();
       },
       scenes::StarSize::Small, 1, 5, true},
      {"plain star",
       [](scenes::Battle& b) {
         test::BattlePeer(b).SetFormation(3);
         b.StartStarBattle();
       },
       scenes::StarSize::None, 5, 0, false},
      {"formation battle",
       [](scenes::Battle& b) {
         b.StartNormalBattle(50);
         test::BattlePeer(b).SetStar(scenes::StarSize::Small);
       },
       scenes::StarSize::Small, 5, 0, false},
  };
  interface::EffectManager& effects = *interface::EffectManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    battle = std::make_unique<scenes::Battle>();
    c.start(*battle);
    ASSERT_EQ(battle->star(), c.star);
    RunIntro();
    ASSERT_FALSE(battle->activeEnemies().empty());
    battle->activeEnemies().front()->record.currentHp = 0;
    const size_t fighting = battle->activeEnemies().size();
    effects.Clear();
    Frame();
    EXPECT_EQ(battle->activeEnemies().size(), fighting - 1);
    ASSERT_EQ(effects.ActiveCount(), c.running);
    EXPECT_EQ(effects.QueuedCount(), c.waiting);
    const bool spins = dynamic_cast<interface::SpinEffect*>(effects.active().front().get());
    EXPECT_EQ(spins, c.spins);
  }
}

// Monsters rising from the ground are cut at the ground line while they enter; once in the fight
// they are drawn whole, also below it.
TEST_F(BattleTurnsTest, EnteringMonstersAreCutAtTheGroundAndFightingOnesAreNot) {
  SeedWhere([] { return Below(100) >= 10 && Below(100) == 20; });
  battle->StartNormalBattle(12);
  ASSERT_EQ(battle->spawningEnemies().size(), 3u);
  scenes::Enemy& first = *battle->spawningEnemies().front();
  ASSERT_EQ(first.entranceStyle, scenes::EntranceStyle::FromGround);
  // Half out of the ground: its middle on the ground line.
  ASSERT_GT(RunUntil([&first] { return first.position.y <= 300.0f; }), 0);
  ASSERT_EQ(battle->spawningEnemies().front(), &first) << "still entering";
  // The one drawn quad of that picture centred on the monster's x.
  const auto drawnQuad = [this, &first] {
    battle->Draw();
    std::vector<test::QueuedQuad> found;
    for (const test::QueuedQuad& quad : QuadsOf(first.imageName())) {
      if ((quad.corners[0].x + quad.corners[3].x) / 2.0f == first.position.x) found.push_back(quad);
    }
    graphics->ResetFrameQueues();
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? test::QueuedQuad{} : found.front();
  };
  const test::QueuedQuad rising = drawnQuad();
  EXPECT_LT(rising.corners[0].y, 300.0f);
  EXPECT_FLOAT_EQ(rising.corners[3].y, 300.0f);

  RunIntro();
  ASSERT_EQ(battle->activeEnemies().size(), 3u);
  first.position.y = 304.0f;  // where a blow at the lowest member takes it
  const test::QueuedQuad fighting = drawnQuad();
  EXPECT_GT(fighting.corners[3].y, 300.0f);
  EXPECT_FLOAT_EQ((fighting.corners[0].y + fighting.corners[3].y) / 2.0f, 304.0f);
}

// Beaten monsters are counted, vanish and leave the fight; the battle is won once the vanishing
// has ended, and the end is reported once.
TEST_F(BattleTurnsTest, ABattleIsWonWhenEveryMonsterIsBeaten) {
  StartFight();
  ASSERT_EQ(ActiveNumbers(), (std::vector<int32_t>{3, 4, 3}));
  for (scenes::Enemy* enemy : battle->activeEnemies()) enemy->record.currentHp = 0;
  EXPECT_EQ(Frame(), 0);
  EXPECT_TRUE(battle->activeEnemies().empty());
  EXPECT_EQ(battle->enemies().size(), 3u);
  EXPECT_EQ(Game().killCounts, (std::map<int32_t, int32_t>{{3, 2}, {4, 1}}));
  EXPECT_GT(interface::EffectManager::Instance()->ActiveCount(), 0u) << "vanishing";
  int result = 0;
  int frames = 0;
  while (result == 0 && frames < 200) {
    result = Frame();
    ++frames;
  }
  EXPECT_EQ(result, scenes::kBattleOver);
  EXPECT_EQ(interface::EffectManager::Instance()->PromoteQueuedAndCountActive(), 0);
  EXPECT_EQ(Member(0).record.battlesFought, 1);
  EXPECT_EQ(Game().killCounts.at(3), 2) << "counted once";
}

// The whole fight in auto mode on the sample monsters: the party wins.
TEST_F(BattleTurnsTest, APartyInAutoModeFightsToTheWin) {
  StartFight();
  TurnOnAutoMode();
  int result = 0;
  int frames = 0;
  while (result == 0 && frames < 20000) {
    result = Frame();
    ++frames;
  }
  EXPECT_EQ(result, scenes::kBattleOver) << frames;
  int kills = 0;
  for (const auto& [number, count] : Game().killCounts) kills += count;
  EXPECT_EQ(kills, 3);
  int64_t memberKills = 0;
  for (size_t i = 0; i < 4; ++i) memberKills += Member(i).record.kills;
  EXPECT_EQ(memberKills, 3);
}

// Against monsters that strike hard the party falls; the screen goes black over twenty frames,
// the verdict shows, and only then does a key press end the battle with 1.
TEST_F(BattleTurnsTest, ABeatenPartyReachesTheGameOverScreen) {
  StartFight();
  for (scenes::Enemy* enemy : battle->activeEnemies()) {
    enemy->record.attack = 1000000;
    enemy->record.magic = 1000000;
    enemy->record.hp = enemy->record.currentHp = 1000000000000;
    enemy->patternWeights = {100, 0, 0, 0, 0};
  }
  for (size_t i = 0; i < 4; ++i) Member(i).record.guts = 0;
  TurnOnAutoMode();
  ASSERT_GT(RunUntil([this] { return battle->state() == BattleState::GameOver; }, kNothing, 20000),
            0);
  EXPECT_EQ(TheRoster().CountLiving(), 0);
  // The alpha of the black screen among the quads drawn; -1 without one.
  const auto blackAlpha = [](const std::vector<test::QueuedQuad>& quads) {
    int alpha = -1;
    for (const test::QueuedQuad& quad : quads) {
      if (quad.texture == nullptr && quad.corners[0].x == 0.0f && quad.corners[0].y == 0.0f &&
          quad.corners[3].x == 640.0f && quad.corners[3].y == 480.0f &&
          (quad.color & 0xFFFFFFu) == 0) {
        alpha = static_cast<int>(quad.color >> 24);
      }
    }
    return alpha;
  };
  int previous = 0;
  for (int frame = 1; frame <= 20; ++frame) {
    SCOPED_TRACE(frame);
    keys.Key(kKeyZ, frame % 2 == 1);  // presses before the end count for nothing
    engine::InputDevice::Instance()->Poll();
    ASSERT_EQ(battle->Update(), 0);
    const int alpha = blackAlpha(RenderQuads());
    EXPECT_GT(alpha, previous) << "darker every frame";
    previous = alpha;
  }
  EXPECT_EQ(previous, 255) << "black after twenty frames";
  keys.Key(kKeyZ, false);
  engine::InputDevice::Instance()->Poll();
  EXPECT_EQ(battle->Update(), 0);
  const std::vector<test::QueuedQuad> shown = RenderQuads();
  EXPECT_EQ(blackAlpha(shown), 255) << "and no further";
  const std::vector<test::QueuedQuad> verdict = QuadsOf(SJIS("アナタハ　シニマシタ.png"), shown);
  ASSERT_EQ(verdict.size(), 1u);
  EXPECT_FLOAT_EQ((verdict[0].corners[0].x + verdict[0].corners[3].x) / 2.0f, 320.0f);
  keys.Key(kKeyZ, true);
  engine::InputDevice::Instance()->Poll();
  EXPECT_EQ(battle->Update(), scenes::kBattleLost);
  EXPECT_EQ(Member(0).record.hp, Member(0).record.maxHp) << "refilled for what follows";
}

// The party strikes first: the members run to the corners one after another, fire together, the
// monsters vanish 76 frames after the last one arrived, and the battle is won once every volley
// has ended, without a kill counted or a hit point lost.
TEST_F(BattleTurnsTest, AnAmbushWinsWithoutAFight) {
  SeedWhere([] { return Below(100) < 10; });
  battle->StartNormalBattle(0);
  ASSERT_TRUE(battle->ambush());
  RunIntro();
  ASSERT_EQ(battle->state(), BattleState::AwaitingInput);
  ASSERT_GE(CurrentMember(), 0);
  Frame();
  EXPECT_EQ(battle->state(), BattleState::AwaitingInput);
  Frame(kDecide);
  EXPECT_EQ(battle->state(), BattleState::Ambush);
  EXPECT_EQ(battle->actor(), nullptr);
  for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(Member(i).actions.empty()) << i << " to its corner";

  // One at a time: while member 0 runs, member 1 stands.
  Frame();
  EXPECT_NE(Member(0).position.x, 544.0f);
  EXPECT_EQ(Member(1).position.x, 544.0f);
  ASSERT_GT(RunUntil([] { return Member(0).actions.empty(); }), 0);
  EXPECT_EQ(Member(0).position.x, 32.0f);
  EXPECT_EQ(Member(0).position.y, 32.0f);
  EXPECT_EQ(Member(1).position.x, 544.0f) << "the next one sets off on the next frame";
  // The last one in its corner: the volleys are queued together.
  ASSERT_GT(RunUntil([] { return Member(3).actionKind == ActionKind::Gun; }), 0);
  EXPECT_EQ(Member(3).position.x, 608.0f);
  EXPECT_EQ(Member(3).position.y, 448.0f);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Member(i).actionKind, ActionKind::Gun) << i;
  int frames = RunUntil([this] { return battle->activeEnemies().empty(); });
  EXPECT_EQ(frames, 76);
  for (const auto& enemy : battle->enemies()) {
    EXPECT_EQ(enemy->record.currentHp, enemy->record.hp);
  }
  int result = 0;
  for (int n = 0; n < 1000 && result == 0; ++n) result = Frame();
  EXPECT_EQ(result, scenes::kBattleOver);
  EXPECT_TRUE(Game().killCounts.empty());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Member(i).position.x, Member(i).home.x) << i;
    EXPECT_EQ(Member(i).position.y, Member(i).home.y) << i;
  }
}

// Dungeon 2, stage 8: when one member is left against one monster, the story script plays with
// that monster as its figure, then the battle ends without a winner.
TEST_F(BattleTurnsTest, TheStoryBossPlaysItsScriptToTheEnd) {
  ASSERT_TRUE(Floor().EnterDungeon(2, 7));
  ASSERT_EQ(Floor().StageBossId(), 343);
  battle->StartBossBattle(Floor().StageBossId());
  RunIntro();
  ASSERT_EQ(ActiveNumbers(), (std::vector<int32_t>{344}));
  scenes::Enemy& boss = *battle->activeEnemies().front();
  const engine::Vec2 start = boss.position;
  for (size_t i = 1; i < 4; ++i) Member(i).record.hp = 0;
  Frame();
  ASSERT_EQ(battle->state(), BattleState::StoryScript);
  ASSERT_NE(battle->storyScript(), nullptr);
  auto* mover = battle->storyScript()->FindObject(SJIS("フォロンメルゥ"));
  ASSERT_NE(mover, nullptr);
  ASSERT_NE(mover->AsMover(), nullptr);
  EXPECT_EQ(mover->AsMover()->actor, boss.Figure());

  size_t mostBoxes = 0;
  int frames = 0;
  int result = 0;
  while (result == 0 && frames < 1000) {
    clock.Advance(33);
    result = Frame();
    ++frames;
    mostBoxes = std::max(mostBoxes, interface::MenuSystem::Instance()->OpenCount());
  }
  EXPECT_EQ(result, scenes::kBattleOver);
  // Two lines of text, each pushing the message box once more; 300 + 1500 + 600 + 1500 + 1000 ms
  // of waiting at 33 ms a frame; then a boss battle of this dungeon fades to white over twenty
  // frames on its way back to the school.
  EXPECT_EQ(mostBoxes, 2u);
  EXPECT_GT(frames, 4900 / 33 + 20);
  EXPECT_LT(frames, 4900 / 33 + 40 + 21);
  EXPECT_EQ(interface::MenuSystem::Instance()->OpenCount(), 0u);
  EXPECT_EQ(battle->storyScript(), nullptr);
  EXPECT_EQ(battle->state(), BattleState::StageBossBeaten);
  // Walked 95 % of the way to (-160, 160), and left standing there.
  EXPECT_NEAR(boss.position.x, start.x + (-160.0f - start.x) * 0.95f, 0.01f);
  EXPECT_NEAR(boss.position.y, start.y + (160.0f - start.y) * 0.95f, 0.01f);
  EXPECT_EQ(boss.home.x, boss.position.x);
  EXPECT_EQ(boss.home.y, boss.position.y);
  EXPECT_TRUE(Game().beatenStageBosses.empty());
  EXPECT_TRUE(Game().killCounts.empty());
}

// Elsewhere a lone member against a lone monster fights on.
TEST_F(BattleTurnsTest, TheStoryBelongsToItsStageAlone) {
  ASSERT_TRUE(Floor().EnterDungeon(2, 6));
  battle->StartBossBattle(343);
  RunIntro();
  for (size_t i = 1; i < 4; ++i) Member(i).record.hp = 0;
  Frame();
  EXPECT_NE(battle->state(), BattleState::StoryScript);
  EXPECT_EQ(battle->storyScript(), nullptr);
}

}  // namespace
