/*
 * Checks how a PartyMember turns its action kind into a queue of BattleActions and how
 * UpdateActions, UpdateAmbushActions and UpdateRapidFire then run that queue. SetUp writes a small
 * item table into a temporary folder and indexes it. It also gives the member fixed stats,
 * standing at home (544, 200), and puts the monster at (100, 200); most expected numbers below
 * derive from these values. KindOf names each queued action by its dynamic type, and ActionAt and
 * MoveAt pull one action out for inspection. The shared log shows what queuing stores in the
 * monster at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "TestSupport.h"
#include "data/ItemTable.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Sjis.h"
#include "scenes/actors/BeamActions.h"
#include "scenes/actors/HitActions.h"
#include "scenes/actors/MoveAction.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/actors/SupportActions.h"

namespace {

using data::ActionKind;
using engine::Vec2;
using scenes::BattleAction;
using scenes::PartyMember;

// What each queued action is, in a word.
std::string KindOf(const BattleAction& action) {
  // The checks run top to bottom and the first matching type wins, so a type that also casts to a
  // later one gets the earlier name.
  if (dynamic_cast<const scenes::MoveAction*>(&action)) return "move";
  if (dynamic_cast<const scenes::FinishingBlowAction*>(&action)) return "blow";
  if (dynamic_cast<const scenes::SwordHitAction*>(&action)) return "sword";
  if (dynamic_cast<const scenes::GunHitAction*>(&action)) return "gun";
  if (dynamic_cast<const scenes::FireHitAction*>(&action)) return "fire";
  if (dynamic_cast<const scenes::IceHitAction*>(&action)) return "ice";
  if (dynamic_cast<const scenes::ThunderHitAction*>(&action)) return "thunder";
  if (dynamic_cast<const scenes::MagicBeamAction*>(&action)) return "beam";
  if (dynamic_cast<const scenes::BulletAction*>(&action)) return "bullet";
  if (dynamic_cast<const scenes::GuardAction*>(&action)) return "guard";
  if (dynamic_cast<const scenes::ChargeAction*>(&action)) return "charge";
  if (dynamic_cast<const scenes::TurnAroundAction*>(&action)) return "turn";
  if (dynamic_cast<const scenes::RapidFireAction*>(&action)) return "volley";
  // Unlisted types come out as "?", which also shows up in ActionAt's error text.
  return "?";
}

// Lists the member's queue front to back as names, so whole queues can be compared at once.
std::vector<std::string> Kinds(const PartyMember& member) {
  std::vector<std::string> kinds;
  for (const auto& action : member.actions) kinds.push_back(KindOf(*action));
  return kinds;
}

template <class T>
T& ActionAt(PartyMember& member, size_t index) {
  // at() throws on an index past the end of the queue. A wrong type throws a logic_error naming
  // the action actually there, so the test fails with a readable message instead of dereferencing
  // null.
  auto* action = dynamic_cast<T*>(member.actions.at(index).get());
  if (!action)
    throw std::logic_error("action " + std::to_string(index) + " is a " +
                           KindOf(*member.actions.at(index)));
  return *action;
}

// A straight move as SetPath left it.
struct Move {
  Vec2 from;
  Vec2 to;
  float speed = 0;
  // Coordinates match within 0.001, so float arithmetic along a diagonal still compares equal.
  // Speed must match exactly.
  bool operator==(const Move& other) const {
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    return near(from.x, other.from.x) && near(from.y, other.from.y) && near(to.x, other.to.x) &&
           near(to.y, other.to.y) && speed == other.speed;
  }
};

// gtest finds this PrintTo by argument-dependent lookup and uses it to print a Move in failure
// messages.
void PrintTo(const Move& move, std::ostream* out) {
  *out << "(" << move.from.x << ", " << move.from.y << ") -> (" << move.to.x << ", " << move.to.y
       << ") at " << move.speed;
}

Move MoveAt(PartyMember& member, size_t index) {
  auto& move = ActionAt<scenes::MoveAction>(member, index);
  // Only a single-point path can be read as a from/to pair. position holds the point where SetPath
  // started the move.
  if (move.path.size() != 1) throw std::logic_error("not a straight move");
  return {move.position, move.path.front(), move.speed};
}

// A monster whose number and position the test sets.
class Monster : public test::RecordingActor {
 public:
  // Counts as a combatant. number feeds GetNumber, and the trial sword's damage depends on it.
  explicit Monster(std::vector<std::string>* log) : RecordingActor(log) {
    countsAsCombatant = 1;
    name = "monster";
  }
  int32_t GetNumber() override { return number; }
  int32_t number = 1;
};

// These are item ids from the table that SetUp writes. The trailing comments give the item values,
// which the hit amounts below add to attack.
constexpr int32_t kPlainSword = 1;  // value 10
constexpr int32_t kPlainGun = 2;    // value 5
// The member's home. Every turn first steps 32 px left from here to (512, 200) at speed 12.
constexpr Vec2 kHome{544, 200};

class PartyMemberActionsTest : public test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // Each line holds an id, a name and a value, converted to CP932 before it is written.
    folder_.WriteText(
        "item.txt",
        platform::Utf8ToCp932("1,剣,10\n2,銃,5\n69,試しの剣,50\n73,三分の剣,50\n74,止めの銃,5\n"));
    engine::ArchiveIndex::Instance()->Build(folder_.path());
    // These stats fix the expected numbers. The sword hit is attack 30 + sword value 10 = 40. The
    // gun hit is (speed 7 + guard 4) / 2 + gun value 5 = 10, using integer division.
    member.record.hp = 100;
    member.record.maxHp = 100;
    member.record.guts = 100;
    member.record.attack = 30;
    member.record.swordSkill = 100;
    member.record.swordItem = kPlainSword;
    member.record.speed = 7;
    member.record.guard = 4;
    member.record.gunSkill = 100;
    member.record.gunItem = kPlainGun;
    member.record.magic = 10;
    member.record.fireAffinity = 100;
    member.record.iceAffinity = 100;
    member.record.thunderAffinity = 100;
    member.position = kHome;
    member.previousPosition = kHome;
    member.home = kHome;
    monster.position = {100, 200};
  }
  void TearDown() override {
    // Clears the queue first, then ends the services, then runs the base fixture's teardown.
    member.ClearActions();
    services_.End();
    ActionTest::TearDown();
  }

  // Runs the member's queue as the battle does; the number of updates until it reported empty.
  int RunTurn() {
    for (int n = 1; n <= 10000; ++n) {
      if (member.UpdateActions() != 0) return n;
    }
    return -1;
  }
  // Comparing the seed before and after a call shows whether a random roll was drawn.
  static int32_t Seed() { return engine::RandomGenerator::Instance()->seed(); }

  test::DataFolder folder_;
  PartyMember member{data::MemberRecord{}};
  Monster monster{&log};
};

// Kinds 8, 9 and -1 queue only the step out. PerformAction also resets walkCounter from 7 to 0,
// and PerformBeatAction must build the same list.
TEST_F(PartyMemberActionsTest, EachKindQueuesItsSteps) {
  using Steps = std::vector<std::string>;
  const struct {
    int kind;
    Steps steps;
  } cases[] = {
      {0, {"move"}},
      {1, {"move", "move", "sword", "move", "move"}},
      {2, {"move", "bullet", "gun", "move"}},
      {3, {"move", "beam", "fire", "move"}},
      {4, {"move", "beam", "ice", "move"}},
      {5, {"move", "beam", "thunder", "move"}},
      {6, {"move", "guard", "move"}},
      {7, {"move", "charge", "move"}},
      {8, {"move"}},
      {9, {"move"}},
      {-1, {"move"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    member.ClearActions();
    member.walkCounter = 7;
    member.actionKind = static_cast<ActionKind>(c.kind);
    member.PerformAction(&monster);
    EXPECT_EQ(Kinds(member), c.steps);
    EXPECT_EQ(member.walkCounter, 0);
    // Every turn starts with the step out of the line.
    EXPECT_EQ(MoveAt(member, 0), (Move{kHome, {512, 200}, 12}));
    member.ClearActions();
    member.PerformBeatAction(&monster);
    EXPECT_EQ(Kinds(member), c.steps) << "the beat rush queues the same steps";
  }
}

// A sword turn steps out, lunges at 24 to the monster, lands the hit, keeps running left to x 0,
// then reappears at x 832 and walks back at 12. The hit is stored in the monster while queuing,
// before any update runs.
TEST_F(PartyMemberActionsTest, TheSwordRunsThroughTheMonsterAndComesBackFromTheRight) {
  member.actionKind = ActionKind::Sword;
  member.PerformAction(&monster);
  ASSERT_EQ(member.actions.size(), 5u);
  EXPECT_EQ(MoveAt(member, 0), (Move{kHome, {512, 200}, 12}));
  EXPECT_EQ(MoveAt(member, 1), (Move{{512, 200}, {100, 200}, 24}));
  // Straight left: the run from P0 covers P0.x pixels and ends at the left edge.
  EXPECT_EQ(MoveAt(member, 3), (Move{{100, 200}, {0, 200}, 24}));
  EXPECT_EQ(MoveAt(member, 4), (Move{{832, 200}, kHome, 12}));
  auto& hit = ActionAt<scenes::SwordHitAction>(member, 2);
  EXPECT_EQ(hit.soundEvent, SJIS("剣での攻撃"));
  EXPECT_EQ(hit.attacker, &member);
  EXPECT_EQ(hit.target, &monster);
  EXPECT_EQ(hit.amount, 40);  // attack 30 + sword 10
  EXPECT_EQ(log, std::vector<std::string>{"monster: ReceiveHit 1 40"}) << "stored at once";
}

// The run-through after the hit keeps the total path from P0 at 512 px, as in the straight case
// (412 + 100). Here the lunge is 500 px, so 12 more px along (-0.6, 0.8) give an offset of (-7.2,
// +9.6) from the monster.
TEST_F(PartyMemberActionsTest, ARunThroughAtAnAngleKeepsItsLength) {
  // From P0 = (512, 200) the monster lies 3 left for 4 down.
  monster.position = {512 - 300, 200 + 400};
  member.actionKind = ActionKind::Sword;
  member.PerformAction(&monster);
  EXPECT_EQ(MoveAt(member, 3), (Move{{212, 600}, {204.8f, 609.6f}, 24}));
}

// The lunge and the run-through both have zero length, yet each still takes one update. The turn
// therefore lasts 3 + 1 + 1 + 1 + 24 (288 px back at 12) = 30 updates and ends exactly at home.
TEST_F(PartyMemberActionsTest, AMonsterOnTheStepOutPointLeavesNoNaN) {
  monster.position = {512, 200};
  member.actionKind = ActionKind::Sword;
  member.PerformAction(&monster);
  EXPECT_EQ(MoveAt(member, 1), (Move{{512, 200}, {512, 200}, 24}));
  EXPECT_EQ(MoveAt(member, 3), (Move{{512, 200}, {512, 200}, 24}));
  EXPECT_EQ(RunTurn(), 3 + 1 + 1 + 1 + 24);
  EXPECT_EQ(member.position.x, kHome.x);
  EXPECT_EQ(member.position.y, kHome.y);
}

TEST_F(PartyMemberActionsTest, ASwordTurnRunsFrameByFrameAndEndsAtHome) {
  member.actionKind = ActionKind::Sword;
  member.PerformAction(&monster);
  log.clear();
  // Step out 32 px at 12: 3; lunge 412 at 24: 18; the hit: 1; run 100 at 24: 5; back in 288 at
  // 12: 24.
  const int ends[] = {3, 21, 22, 27, 51};
  const Vec2 at[] = {{512, 200}, {100, 200}, {100, 200}, {0, 200}, kHome};
  size_t next = 0;
  for (int n = 1; n <= 51; ++n) {
    SCOPED_TRACE(n);
    const Vec2 before = member.position;
    const int done = member.UpdateActions();
    // Each update raises walkCounter by one and records the position from before it as
    // previousPosition. Only the 51st update reports done.
    EXPECT_EQ(done != 0, n == 51);
    EXPECT_EQ(member.walkCounter, n);
    EXPECT_EQ(member.previousPosition.x, before.x);
    if (n == ends[next]) {
      EXPECT_EQ(member.actions.size(), 4 - next);
      EXPECT_EQ(member.position.x, at[next].x);
      EXPECT_EQ(member.position.y, at[next].y);
      ++next;
    }
    EXPECT_EQ(log.empty(), n < 22) << "the hit lands when it runs";
  }
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("剣での攻撃")});
}

// The trial sword deals 99999999 only to monster number 386 and 1 to its neighbours 385 and 387.
// The third-of-max-hp sword gives 100 / 3 = 33. Neither sword rolls: the seed stays the same, no
// critical is recorded despite a rate of 100, and WasCritical is cleared from its preset 1.
TEST_F(PartyMemberActionsTest, SpecialSwordsSetUpTheirHitWithoutARoll) {
  const struct {
    int32_t sword;
    int32_t monsterNumber;
    int64_t amount;
  } cases[] = {
      {PartyMember::kTrialSword, 386, 99999999},
      {PartyMember::kTrialSword, 385, 1},
      {PartyMember::kTrialSword, 387, 1},
      {PartyMember::kThirdOfMaxHpSword, 1, 33},  // 100 / 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sword * 1000 + c.monsterNumber);
    member.ClearActions();
    log.clear();
    member.record.swordItem = c.sword;
    member.record.swordCriticalRate = 100;
    member.lastRollCritical = 1;
    monster.number = c.monsterNumber;
    monster.maxHp = 100;
    member.actionKind = ActionKind::Sword;
    const int32_t seed = Seed();
    member.PerformAction(&monster);
    EXPECT_EQ(ActionAt<scenes::SwordHitAction>(member, 2).amount, c.amount);
    EXPECT_EQ(log, std::vector<std::string>{"monster: ReceiveHit 1 " + std::to_string(c.amount)});
    EXPECT_EQ(member.WasCritical(), 0);
    EXPECT_EQ(member.record.swordCriticalHits, 0);
    EXPECT_EQ(Seed(), seed) << "no damage roll";
  }
  // Any other sword rolls, and may be critical.
  member.ClearActions();
  member.record.swordItem = kPlainSword;
  const int32_t seed = Seed();
  member.PerformAction(&monster);
  // The plain sword rolls with rate 100 and comes out critical here, so its 80 is twice the plain
  // 40.
  EXPECT_EQ(ActionAt<scenes::SwordHitAction>(member, 2).amount, 80);
  EXPECT_EQ(member.WasCritical(), 1);
  EXPECT_NE(Seed(), seed);
}

// Both guns shoot a bullet 1 wide from the step-out point to the monster. The defeat gun also
// marks the monster defeated before the hit. The walk back from (512, 200) is queued right after
// the hit.
TEST_F(PartyMemberActionsTest, TheGunShootsFromTheStepOutPointAndWalksBack) {
  const struct {
    int32_t gun;
    bool defeatFirst;
  } cases[] = {{kPlainGun, false}, {PartyMember::kDefeatGun, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gun);
    member.ClearActions();
    log.clear();
    member.record.gunItem = c.gun;
    member.actionKind = ActionKind::Gun;
    member.PerformAction(&monster);
    auto& bullet = ActionAt<scenes::BulletAction>(member, 1);
    EXPECT_EQ(bullet.from.x, 512.0f);
    EXPECT_EQ(bullet.from.y, 200.0f);
    EXPECT_EQ(bullet.to.x, 100.0f);
    EXPECT_EQ(bullet.width, 1.0f);
    EXPECT_EQ(bullet.soundEvent, SJIS("銃での攻撃"));
    auto& hit = ActionAt<scenes::GunHitAction>(member, 2);
    EXPECT_EQ(hit.amount, 10);  // (7 + 4) / 2 + 5
    std::vector<std::string> expected{"monster: ReceiveHit 2 10"};
    if (c.defeatFirst) expected.insert(expected.begin(), "monster: MarkDefeated");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(MoveAt(member, 3), (Move{{512, 200}, kHome, 12}));
  }
}

// Across the tiers the damage equals magic 10 times the battle beam width; for example, charge 21
// gives width 3 and 30 damage. A beat rush keeps the damage but draws every beam 1 wide. The
// charge is not spent while queuing.
TEST_F(PartyMemberActionsTest, SpellBeamsFollowTheChargeInBattleAndAreThinInABeatRush) {
  const struct {
    int64_t charge;
    float width;
    int64_t damage;
  } tiers[] = {{31, 4.0f, 40}, {21, 3.0f, 30}, {11, 2.0f, 20}, {6, 1.0f, 10}, {4, 0.5f, 5}};
  const struct {
    ActionKind kind;
    const char* hit;
    uint32_t colour;
  } spells[] = {{ActionKind::Fire, "fire", 0xFFFF0000u},
                {ActionKind::Ice, "ice", 0xFF00FFFFu},
                {ActionKind::Thunder, "thunder", 0xFFFFFF00u}};
  for (const auto& spell : spells) {
    for (const auto& tier : tiers) {
      for (const bool beatRush : {false, true}) {
        SCOPED_TRACE(std::string(spell.hit) + " " + std::to_string(tier.charge) +
                     (beatRush ? " beat rush" : ""));
        member.ClearActions();
        log.clear();
        member.record.charge = tier.charge;
        member.actionKind = spell.kind;
        if (beatRush) {
          member.PerformBeatAction(&monster);
        } else {
          member.PerformAction(&monster);
        }
        ASSERT_EQ(KindOf(*member.actions.at(2)), spell.hit);
        auto& beam = ActionAt<scenes::MagicBeamAction>(member, 1);
        EXPECT_EQ(beam.from.x, 500.0f);  // Q: 12 left of and 4 below P0
        EXPECT_EQ(beam.from.y, 204.0f);
        EXPECT_EQ(beam.to.x, 100.0f);
        EXPECT_EQ(beam.to.y, 200.0f);
        EXPECT_EQ(beam.colour, spell.colour);
        EXPECT_EQ(beam.width, beatRush ? 1.0f : tier.width);
        // The charge still scales the damage in a beat rush and names what the hit will spend.
        EXPECT_EQ(ActionAt<scenes::HitAction>(member, 2).amount, tier.damage);
        // The logged kind is the spell's ActionKind cast to an integer.
        EXPECT_EQ(log, std::vector<std::string>{"monster: ReceiveHit " +
                                                std::to_string(static_cast<int>(spell.kind)) + " " +
                                                std::to_string(tier.damage)});
        EXPECT_EQ(member.record.charge, tier.charge) << "spent when the hit lands";
        EXPECT_EQ(MoveAt(member, 3), (Move{{512, 200}, kHome, 12}));
      }
    }
  }
}

// With guard 9 and magic 21 the queued amounts are 4 and 42. Both actions act on the member, so
// nothing reaches the log, and Charge needs no monster.
TEST_F(PartyMemberActionsTest, GuardAndChargeActOnTheMemberAndWalkBack) {
  member.record.magic = 21;
  member.record.guard = 9;
  member.actionKind = ActionKind::Guard;
  member.PerformAction(&monster);
  auto& guard = ActionAt<scenes::GuardAction>(member, 1);
  EXPECT_EQ(guard.actor, &member);
  EXPECT_EQ(guard.amount, 4);
  EXPECT_EQ(MoveAt(member, 2), (Move{{512, 200}, kHome, 12}));
  member.ClearActions();
  member.actionKind = ActionKind::Charge;
  member.PerformAction(nullptr);  // no target needed
  auto& charge = ActionAt<scenes::ChargeAction>(member, 1);
  EXPECT_EQ(charge.actor, &member);
  EXPECT_EQ(charge.amount, 42);
  EXPECT_EQ(MoveAt(member, 2), (Move{{512, 200}, kHome, 12}));
  EXPECT_TRUE(log.empty());
}

// Without a monster, each attack and the finishing strike queue only the step out.
TEST_F(PartyMemberActionsTest, AnAttackWithoutATargetOnlyStepsOut) {
  for (const ActionKind kind : {ActionKind::Sword, ActionKind::Gun, ActionKind::Ice}) {
    member.ClearActions();
    member.actionKind = kind;
    member.PerformAction(nullptr);
    EXPECT_EQ(Kinds(member), std::vector<std::string>{"move"});
  }
  member.ClearActions();
  member.FinishingStrike(nullptr);
  EXPECT_EQ(Kinds(member), std::vector<std::string>{"move"});
}

// FinishingStrike switches actionKind to Sword, resets walkCounter and WasCritical, and lunges and
// runs through at 12 instead of 24. The blow is only bound, so its 40 is never stored in the
// monster.
TEST_F(PartyMemberActionsTest, TheFinishingStrikeIsASlowSwordRunThatOnlyBindsItsBlow) {
  member.actionKind = ActionKind::Gun;
  member.walkCounter = 5;
  member.lastRollCritical = 1;
  member.FinishingStrike(&monster);
  EXPECT_EQ(member.actionKind, ActionKind::Sword);
  EXPECT_EQ(member.walkCounter, 0);
  EXPECT_EQ(member.WasCritical(), 0);
  EXPECT_EQ(Kinds(member), (std::vector<std::string>{"move", "move", "blow", "move", "move"}));
  EXPECT_EQ(MoveAt(member, 0), (Move{kHome, {512, 200}, 12}));
  EXPECT_EQ(MoveAt(member, 1), (Move{{512, 200}, {100, 200}, 12}));
  EXPECT_EQ(MoveAt(member, 3), (Move{{100, 200}, {0, 200}, 12}));
  EXPECT_EQ(MoveAt(member, 4), (Move{{832, 200}, kHome, 12}));
  auto& blow = ActionAt<scenes::FinishingBlowAction>(member, 2);
  EXPECT_EQ(blow.soundEvent, SJIS("剣での攻撃"));
  EXPECT_EQ(blow.amount, 40);
  EXPECT_EQ(blow.attacker, &member);
  EXPECT_EQ(blow.target, &monster);
  EXPECT_TRUE(log.empty()) << "nothing is stored in the monster";

  // The blow's critical roll still counts in the record.
  member.ClearActions();
  // A forced critical still doubles the blow to 80 and adds to swordCriticalHits.
  member.record.swordCriticalRate = 100;
  member.FinishingStrike(&monster);
  EXPECT_EQ(ActionAt<scenes::FinishingBlowAction>(member, 2).amount, 80);
  EXPECT_EQ(member.record.swordCriticalHits, 1);
}

// Indices 0 to 3 pick the four corners, and 4 and -1 fall back to (32, 32). Right-hand corners
// turn before and after the move and end facing 0. Left-hand corners turn once after the move and
// end facing 1.
TEST_F(PartyMemberActionsTest, AmbushCornersAndTurns) {
  using Steps = std::vector<std::string>;
  const Steps turnAfter{"move", "turn"};
  const Steps turnBoth{"turn", "move", "turn"};
  const struct {
    int index;
    Vec2 corner;
    Steps steps;
    int facingAfter;
  } cases[] = {
      {0, {32, 32}, turnAfter, 1},  {1, {608, 32}, turnBoth, 0}, {2, {32, 448}, turnAfter, 1},
      {3, {608, 448}, turnBoth, 0}, {4, {32, 32}, turnAfter, 1}, {-1, {32, 32}, turnAfter, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    member.ClearActions();
    member.position = kHome;
    member.facing = 0;
    member.previousPosition = {-1, -1};
    member.walkCounter = 0;
    member.MoveToCorner(c.index);
    EXPECT_EQ(Kinds(member), c.steps);
    // The move is second to last, since every list ends with a turn.
    EXPECT_EQ(MoveAt(member, c.steps.size() - 2), (Move{kHome, c.corner, 24}));
    int updates = 0;
    while (member.UpdateAmbushActions() == 0) ASSERT_LT(++updates, 1000);
    EXPECT_EQ(member.position.x, c.corner.x);
    EXPECT_EQ(member.position.y, c.corner.y);
    EXPECT_EQ(member.facing, c.facingAfter) << "facing the middle";
    // walkCounter also counts the final update, the one that reported done.
    EXPECT_EQ(member.walkCounter, updates + 1);
    EXPECT_EQ(member.previousPosition.x, -1.0f) << "the ambush keeps no previous position";
  }
  // An empty queue reports done without counting.
  const int32_t counted = member.walkCounter;
  // An empty queue returns 1 and leaves walkCounter alone.
  EXPECT_EQ(member.UpdateAmbushActions(), 1);
  EXPECT_EQ(member.walkCounter, counted);
}

// The first UpdateRapidFire call only queues: an 80-frame volley at the given points, a turn, a
// move away from the middle at 24, another turn, and the walk home. Position, sound and
// walkCounter stay untouched.
TEST_F(PartyMemberActionsTest, TheVolleyBacksAwayFromTheMiddleAndComesBackIntoTheLine) {
  const std::deque<Vec2> points{{100, 150}, {120, 300}};
  member.position = {608, 448};
  member.home = {544, 300};
  member.facing = 0;
  member.walkCounter = 3;
  member.UpdateRapidFire(points);
  EXPECT_EQ(member.actionKind, ActionKind::Gun);
  EXPECT_EQ(Kinds(member), (std::vector<std::string>{"volley", "turn", "move", "turn", "move"}));
  auto& volley = ActionAt<scenes::RapidFireAction>(member, 0);
  EXPECT_EQ(volley.framesLeft, 80);
  EXPECT_EQ(volley.soundEvent, SJIS("銃乱射"));
  EXPECT_EQ(volley.shooter, &member);
  ASSERT_EQ(volley.targetPoints.size(), 2u);
  EXPECT_EQ(volley.targetPoints[1].y, 300.0f);
  // 0.2 of the distance to (304, 208), 0.2 * 387.32 = 77.464 pixels, along the line from
  // (320, 240), (288, 208) / 355.26.
  EXPECT_EQ(MoveAt(member, 2), (Move{{608, 448}, {608 + 62.798f, 448 + 45.354f}, 24}));
  EXPECT_EQ(MoveAt(member, 4), (Move{{672, 300}, {544, 300}, 24}));
  // The first call only queues.
  EXPECT_EQ(member.position.x, 608.0f);
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(member.walkCounter, 3);

  // Later calls run the front action and nothing else.
  member.previousPosition = {-1, -1};
  // Later calls run just the front action. The volley counts down to 79 and plays its sound, while
  // walkCounter, previousPosition and the queue length stay the same.
  member.UpdateRapidFire(points);
  EXPECT_EQ(volley.framesLeft, 79);
  EXPECT_EQ(sounds, std::vector<std::string>{SJIS("銃乱射")});
  EXPECT_EQ(member.walkCounter, 3);
  EXPECT_EQ(member.previousPosition.x, -1.0f);
  EXPECT_EQ(member.actions.size(), 5u);

  // The battle runs the rest; the member ends at home looking left.
  int updates = 0;
  while (member.UpdateActions() == 0) ASSERT_LT(++updates, 1000);
  // UpdateActions finishes the rest of the queue and leaves the member at home facing 0.
  EXPECT_EQ(member.position.x, 544.0f);
  EXPECT_EQ(member.position.y, 300.0f);
  EXPECT_EQ(member.facing, 0);
}

// A member at the top-left corner that already faces 1 needs only one turn. An empty point list is
// accepted, and the move away goes up and left of (32, 32).
TEST_F(PartyMemberActionsTest, ALeftCornerMemberTurnsOnceInTheVolley) {
  member.position = {32, 32};
  member.home = {544, 100};
  member.facing = 1;
  member.UpdateRapidFire({});
  EXPECT_EQ(Kinds(member), (std::vector<std::string>{"volley", "turn", "move", "move"}));
  // Away from the middle: up and to the left.
  const Move away = MoveAt(member, 2);
  EXPECT_LT(away.to.x, 32.0f);
  EXPECT_LT(away.to.y, 32.0f);
  // As for the right-hand corner above, the walk home starts at x 672 on the home row.
  EXPECT_EQ(MoveAt(member, 3), (Move{{672, 100}, {544, 100}, 24}));
  EXPECT_GT(test::RunActions(member), 0);
  EXPECT_EQ(member.facing, 0);
}

// Neither point may produce NaN: both give a zero-length move at the member's own spot.
TEST_F(PartyMemberActionsTest, TheVolleyBackAwayAtTheMiddle) {
  // At (304, 208) the way is 0 pixels; at (320, 240) there is no direction to go.
  for (const Vec2 at : {Vec2{304, 208}, Vec2{320, 240}}) {
    SCOPED_TRACE(at.x);
    member.ClearActions();
    member.position = at;
    member.UpdateRapidFire({{1, 1}});
    EXPECT_EQ(MoveAt(member, 2), (Move{at, at, 24}));
  }
}

// With an empty queue UpdateActions returns 1 and changes nothing. The step out alone then moves
// 12 px per update, from 544 to 532 to 520, and snaps to 512 on the third. Each update stores the
// position it started from.
TEST_F(PartyMemberActionsTest, UpdateActionsRemembersWhereTheMemberStood) {
  member.previousPosition = {-1, -1};
  member.walkCounter = 4;
  EXPECT_EQ(member.UpdateActions(), 1);
  EXPECT_EQ(member.walkCounter, 4) << "an empty queue changes nothing";
  EXPECT_EQ(member.previousPosition.x, -1.0f);

  member.actionKind = ActionKind::None;
  member.PerformAction(&monster);  // the step out alone: 3 updates
  EXPECT_EQ(member.UpdateActions(), 0);
  EXPECT_EQ(member.previousPosition.x, 544.0f);
  EXPECT_EQ(member.position.x, 532.0f);
  EXPECT_EQ(member.walkCounter, 1);
  EXPECT_EQ(member.UpdateActions(), 0);
  EXPECT_EQ(member.previousPosition.x, 532.0f);
  EXPECT_EQ(member.UpdateActions(), 1);
  EXPECT_EQ(member.position.x, 512.0f);
  EXPECT_EQ(member.walkCounter, 3);
}

}  // namespace
