/*
 * Checks the battle rules of a spawned monster: choosing a move from its pattern weights with one
 * random draw, scaling incoming damage by defence and affinity, landing pending damage, healing,
 * defeat by kind, the actions queued for blows, spells and idling, script moves, numbered picture
 * names, and a spawn that names data the tables lack. The data comes from the EnemyTest fixture,
 * whose monster 1 has known stats and tables. Most tests start from Slime, which spawns, runs the
 * entrance to its end and clears the effects. That way each count of active effects comes only
 * from the step under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "interface/script/MoverCommand.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "scenes/actors/BeamActions.h"
#include "scenes/actors/HitActions.h"
#include "scenes/actors/SupportActions.h"

namespace {

using data::ActionKind;
using scenes::Enemy;
using scenes::EntranceStyle;

// Adds a ready monster 1, and the generator's current seed, which the tests compare to count the
// draws a call made.
class EnemyRulesTest : public test::EnemyTest {
 protected:
  // Monster 1 (level 10: HP 100, attack 20, magic 30, speed 40) standing at (240, 300 - 30).
  Enemy& Slime() {
    Enemy& enemy = Make();
    // Index 0 is monster 1 in the book; the fire style enters in place and arrives on its first
    // update, so the monster already stands at (240, 270).
    enemy.Spawn(0, 240, 300, EntranceStyle::WithFire, 0, 0, 0);
    EXPECT_GT(RunEntrance(enemy), 0);
    // The fire overlay is still running after arrival; clearing it keeps it out of the effect
    // counts the tests check.
    Effects().Clear();
    return enemy;
  }
  static int32_t Seed() { return engine::RandomGenerator::Instance()->seed(); }
};

TEST_F(EnemyRulesTest, TheAttackFollowsThePatternWeightsWithOneDraw) {
  Enemy& enemy = Slime();  // weights 30, 20, 20, 20 (and a fifth, never read)
  struct Case {
    int32_t draw;
    ActionKind kind;
  };
  // The weights add up to bands: draws 0 to 29 give the blow, 30 to 49 fire, 50 to 69 ice, 70 to
  // 89 thunder, and from 90 the monster idles, so the cases hit both ends of each band.
  const std::vector<Case> cases = {
      {0, ActionKind::Sword},    {29, ActionKind::Sword},   {30, ActionKind::Fire},
      {49, ActionKind::Fire},    {50, ActionKind::Ice},     {69, ActionKind::Ice},
      {70, ActionKind::Thunder}, {89, ActionKind::Thunder}, {90, ActionKind::Idle},
      {99, ActionKind::Idle},
  };
  auto* random = engine::RandomGenerator::Instance();
  for (const Case& c : cases) {
    // SeedFor gives a seed for the wanted draw below 100; drawing once from it and reading the
    // seed records where the generator stands after exactly one draw, which ChooseAction must
    // match.
    const int32_t seed = test::SeedFor(100, c.draw);
    random->SetSeed(seed);
    random->NextBelow(100);
    const int32_t afterOneDraw = Seed();
    random->SetSeed(seed);
    // A shake started just before the choice must be gone afterwards, so choosing clears the shake
    // offsets.
    enemy.StartShake(4.0f);
    enemy.ChooseAction();
    EXPECT_EQ(enemy.actionKind, c.kind) << c.draw;
    EXPECT_EQ(Seed(), afterOneDraw) << c.draw;
    EXPECT_TRUE(enemy.shakeOffsets.empty());
  }
}

TEST_F(EnemyRulesTest, AFixedSeedGivesAFixedRunOfAttacks) {
  Enemy& enemy = Slime();
  // Seed 12345 draws 54, 96, 4, 72, 8, 45, 24, 55, 58, 7 out of 100.
  engine::RandomGenerator::Instance()->SetSeed(12345);
  std::vector<ActionKind> chosen;
  for (int i = 0; i < 10; ++i) {
    // Each draw falls into the bands ending at 30, 50, 70 and 90: 54 is ice, 96 idle, 4 the blow,
    // 72 thunder.
    enemy.DecideAction();
    chosen.push_back(enemy.actionKind);
  }
  using enum ActionKind;
  EXPECT_EQ(chosen, (std::vector<ActionKind>{Ice, Idle, Sword, Thunder, Sword, Fire, Sword, Ice,
                                             Ice, Sword}));
  // The seed after ten decisions pins how many draws they took, so one extra or missing draw
  // anywhere changes this value.
  EXPECT_EQ(static_cast<uint32_t>(Seed()), 3757799407u);
}

TEST_F(EnemyRulesTest, WeightsOfAnySizeNeverOverflowTheChoice) {
  Enemy& enemy = Slime();
  // Two minimum weights together do not fit in 32 bits; the choice must still end, and with no
  // positive band the draw falls to the idle move.
  enemy.patternWeights = {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
                          0, 0, 0};
  enemy.ChooseAction();
  EXPECT_EQ(enemy.actionKind, ActionKind::Idle);
  // A single weight at the maximum, with the rest zero, takes the draw for thunder.
  enemy.patternWeights = {0, 0, 0, std::numeric_limits<int32_t>::max(), 0};
  enemy.ChooseAction();
  EXPECT_EQ(enemy.actionKind, ActionKind::Thunder);
}

TEST_F(EnemyRulesTest, IncomingDamageMeetsDefenceAndAffinity) {
  Enemy& enemy = Slime();  // defence 50 / 50, affinities fire 50, ice 150, thunder 200
  struct Case {
    ActionKind kind;
    int64_t damage;
    int64_t taken;
  };
  // Each factor is applied in turn, truncating toward zero: a blow of 99 at defence 50 gives 49;
  // fire gives 49 by the magic resistance of 50, then 24 by the fire affinity of 50; ice 49 then
  // 73 by 150; thunder 49 then 98 by 200. The gun meets physical defence, kinds without a table
  // pass unchanged, and negatives truncate the same way.
  const std::vector<Case> cases = {
      {ActionKind::Sword, 99, 49},
      {ActionKind::Gun, 99, 49},
      {ActionKind::Fire, 99, 24},
      {ActionKind::Ice, 99, 73},
      {ActionKind::Thunder, 99, 98},
      {ActionKind::Guard, 99, 99},
      {ActionKind::Charge, 99, 99},
      {ActionKind::Idle, 99, 99},
      {ActionKind::None, 99, 99},
      {ActionKind::Sword, -99, -49},
      {ActionKind::Fire, -99, -24},
      {ActionKind::Idle, 5'000'000'000'000, 5'000'000'000'000},
      {ActionKind::Sword, 9'000'000'000'000, 4'500'000'000'000},
  };
  // The 64-bit cases show nothing is cut to 32 bits: 9,000,000,000,000 at defence 50 halves
  // exactly.
  for (const Case& c : cases) {
    EXPECT_EQ(enemy.ModifyIncomingDamage(c.kind, c.damage), c.taken)
        << static_cast<int>(c.kind) << " " << c.damage;
  }
  // Row 3 of each table: physical doubled, magic stopped.
  enemy.physicalDefence = 200;
  // Defence 200 doubles a physical hit, 99 to 198, and resistance 0 stops magic, so thunder's
  // affinity of 200 still leaves 0.
  enemy.magicResistance = 0;
  EXPECT_EQ(enemy.ModifyIncomingDamage(ActionKind::Gun, 99), 198);
  EXPECT_EQ(enemy.ModifyIncomingDamage(ActionKind::Thunder, 99), 0);
}

TEST_F(EnemyRulesTest, AHitIsStoredWhole64BitsAndReportedLethalFromTheCurrentHp) {
  Enemy& enemy = Slime();
  // The hit is scaled first, 198 to 99, and only stored in pendingDamage; the result turns 1 once
  // the stored amount reaches the current HP of 100, as 200 scaled to 100 does.
  EXPECT_EQ(enemy.ReceiveHit(ActionKind::Sword, 198), 0);  // 99 of 100
  EXPECT_EQ(enemy.pendingDamage, 99);
  EXPECT_EQ(enemy.ReceiveHit(ActionKind::Sword, 200), 1);  // 100 of 100
  // Idle passes unscaled, so the amount is kept whole, beyond 32 bits.
  EXPECT_EQ(enemy.ReceiveHit(ActionKind::Idle, 5'000'000'000'000), 1);
  EXPECT_EQ(enemy.pendingDamage, 5'000'000'000'000);
  // TryRescue gives 0 for this monster, so the lethal hit stands.
  EXPECT_EQ(enemy.TryRescue(), 0);
}

TEST_F(EnemyRulesTest, DamageDealtIsTheRecordsAttackAndMagic) {
  Enemy& enemy = Slime();
  test::RecordingActor target(nullptr);
  // The dealt amounts are the record's attack for the blow and its magic for all three spells; a
  // null target gives the same 20.
  EXPECT_EQ(enemy.PhysicalDamage(&target), 20);
  EXPECT_EQ(enemy.FireDamage(&target), 30);
  EXPECT_EQ(enemy.IceDamage(&target), 30);
  EXPECT_EQ(enemy.ThunderDamage(&target), 30);
  EXPECT_EQ(enemy.PhysicalDamage(nullptr), 20);
}

TEST_F(EnemyRulesTest, LandingDamageShakesShowsTheNumberAndNeverHeals) {
  Enemy& enemy = Slime();
  enemy.pendingDamage = 37;
  // 37 off 100 leaves 63; the shake fills 41 offsets, and one red digit effect appears for each
  // digit of 37.
  enemy.ApplyPendingDamage();
  EXPECT_EQ(enemy.record.currentHp, 63);
  EXPECT_EQ(enemy.shakeOffsets.size(), 41u);
  EXPECT_EQ(Effects().ActiveCount(), 2u);  // two red digits

  Effects().Clear();
  enemy.shakeOffsets.clear();
  enemy.pendingDamage = -50;
  // Negative pending damage is ignored: no heal, no shake and no number.
  enemy.ApplyPendingDamage();
  EXPECT_EQ(enemy.record.currentHp, 63);
  EXPECT_TRUE(enemy.shakeOffsets.empty());
  EXPECT_EQ(Effects().ActiveCount(), 0u);

  // A monster that does not count as a combatant (the beat rush's) shakes without a number.
  enemy.countsAsCombatant = 0;
  enemy.pendingDamage = 1000;
  // Without a number the HP still drops, stopping at 0 rather than going to -937.
  enemy.ApplyPendingDamage();
  EXPECT_EQ(enemy.record.currentHp, 0);
  EXPECT_EQ(enemy.shakeOffsets.size(), 41u);
  EXPECT_EQ(Effects().ActiveCount(), 0u);
}

TEST_F(EnemyRulesTest, AHugeHitShowsTheLargestNumber) {
  Enemy& enemy = Slime();
  enemy.pendingDamage = 5'000'000'000'000;
  // Damage beyond 32 bits empties the HP and is shown as the largest 32-bit value, one digit
  // effect for each of its ten digits.
  enemy.ApplyPendingDamage();
  EXPECT_EQ(enemy.record.currentHp, 0);
  EXPECT_EQ(Effects().ActiveCount(), 10u);  // 2147483647
}

TEST_F(EnemyRulesTest, HealingStopsAtTheMaximumAndAddingDoesNot) {
  Enemy& enemy = Slime();
  enemy.record.currentHp = 40;
  // Heal stops at the record's maximum of 100, so 90 plus 50 gives 100; AddHp has no such stop,
  // and neither shows a number.
  enemy.Heal(50);
  EXPECT_EQ(enemy.record.currentHp, 90);
  enemy.Heal(50);
  EXPECT_EQ(enemy.record.currentHp, 100);
  enemy.AddHp(50);
  EXPECT_EQ(enemy.record.currentHp, 150);
  EXPECT_EQ(Effects().ActiveCount(), 0u);
}

TEST_F(EnemyRulesTest, TheDefeatGunBeatsSmallFryOnly) {
  Enemy& small = Slime();
  // For small fry the defeat only changes what GetHp reports: 0 while the record keeps 100, and
  // Revive makes it report 1.
  small.MarkDefeated();
  EXPECT_EQ(small.GetHp(), 0);
  EXPECT_EQ(small.record.currentHp, 100);
  EXPECT_EQ(small.GetMaxHp(), 100);
  small.Revive();
  EXPECT_EQ(small.GetHp(), 1);

  scenes::BossEnemy& boss = Make<scenes::BossEnemy>();
  boss.Spawn(0, 240, 300, EntranceStyle::WithFire, 0, 0, 0);
  boss.defeated = 1;
  // Bosses and stars ignore the defeat: the flag is cleared even when set beforehand, and GetHp
  // keeps the full 100.
  boss.MarkDefeated();
  EXPECT_EQ(boss.defeated, 0);
  EXPECT_EQ(boss.GetHp(), 100);
  scenes::StarEnemy& star = Make<scenes::StarEnemy>();
  star.SpawnStar(0, 240, 300, EntranceStyle::WithFire, 0);
  star.MarkDefeated();
  EXPECT_EQ(star.GetHp(), 100);
}

TEST_F(EnemyRulesTest, KindsAndTheQuietAnswers) {
  // Before any spawn a monster is small fry on side 1, counts as a combatant, is not defeated and
  // has no name label; the two subclasses change only the kind.
  Enemy& small = Make();
  EXPECT_EQ(small.enemyKind, scenes::EnemyKind::SmallFry);
  EXPECT_EQ(small.side, 1);
  EXPECT_EQ(small.countsAsCombatant, 1);
  EXPECT_EQ(small.defeated, 0);
  EXPECT_EQ(small.nameLabel, nullptr);
  EXPECT_EQ(Make<scenes::BossEnemy>().enemyKind, scenes::EnemyKind::Boss);
  EXPECT_EQ(Make<scenes::StarEnemy>().enemyKind, scenes::EnemyKind::Star);

  Enemy& enemy = Slime();
  EXPECT_EQ(enemy.GetNumber(), 1);
  EXPECT_EQ(enemy.GetSpeed(), 40);
  EXPECT_EQ(enemy.GetMagic(), 30);
  // A monster answers 0 for guard and -1 for every equipment slot.
  EXPECT_EQ(enemy.GetGuardValue(), 0);
  EXPECT_EQ(enemy.GetSwordItem(), -1);
  EXPECT_EQ(enemy.GetGunItem(), -1);
  EXPECT_EQ(enemy.GetArmourItem(), -1);
  EXPECT_EQ(enemy.GetShieldItem(), -1);
  EXPECT_EQ(enemy.GetLastChargeSpent(), 0);
  enemy.lastRollCritical = 1;
  // The critical flag is not passed on: WasCritical stays 0.
  EXPECT_EQ(enemy.WasCritical(), 0);
  // These calls queue no action on a monster.
  enemy.SpendCharge(5);
  enemy.AddCharge(5);
  enemy.CountKill();
  test::RecordingActor target(nullptr);
  enemy.FinishingStrike(&target);
  EXPECT_TRUE(enemy.actions.empty());
}

TEST_F(EnemyRulesTest, TheBlowLungesHalfTheImageShortAndComesBack) {
  Enemy& enemy = Slime();  // at (240, 270), picture 100 wide
  std::vector<std::string> log;
  test::RecordingActor target(&log);
  target.position = {544, 176};
  target.hp = 1000;
  enemy.actionKind = ActionKind::Sword;
  // The hit is told to the target at once, with the kind and the attack of 20, before any frame
  // runs; the queued hit lands it later, as the last log line shows.
  enemy.PerformAction(&target);
  EXPECT_EQ(log, std::vector<std::string>{"actor: ReceiveHit 1 20"});
  ASSERT_EQ(enemy.actions.size(), 3u);
  auto* there = dynamic_cast<scenes::MoveAction*>(enemy.actions[0].get());
  auto* hit = dynamic_cast<scenes::SwordHitAction*>(enemy.actions[1].get());
  auto* back = dynamic_cast<scenes::MoveAction*>(enemy.actions[2].get());
  ASSERT_TRUE(there && hit && back);
  ASSERT_FALSE(there->path.empty());
  ASSERT_FALSE(back->path.empty());
  // The lunge stops half the picture's width, 50 pixels, short of the target's x, at the target's
  // y.
  EXPECT_EQ(there->path.front().x, 544 - 50);
  EXPECT_EQ(there->path.front().y, 176);
  EXPECT_EQ(there->speed, 24.0f);
  EXPECT_EQ(hit->soundEvent, SJIS("敵の打撃攻撃"));
  EXPECT_EQ(hit->amount, 20);
  // The way back starts where the lunge ends, 494, and returns to the home point (240, 270).
  EXPECT_EQ(back->position.x, 494);
  EXPECT_EQ(back->path.front().x, 240);
  EXPECT_EQ(back->path.front().y, 270);
  EXPECT_EQ(enemy.actionKind, ActionKind::Sword);

  // The whole turn, frame by frame: out and back at 24, the hit in between.
  const int out = there->CountFrames();
  const int home = back->CountFrames();
  // Each move takes its own frame count, with the hit as one frame between them; afterwards the
  // monster is back at x 240.
  EXPECT_EQ(test::RunActions(enemy), out + 1 + home);
  EXPECT_EQ(enemy.position.x, 240);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "actor: ApplyPendingDamage");
}

TEST_F(EnemyRulesTest, ABlowAtARescuedMemberStops32PixelsFurther) {
  Enemy& enemy = Slime();
  std::vector<std::string> log;
  test::RecordingActor target(&log);
  target.position = {544, 176};
  target.lethal = 1;
  target.rescue = 1;
  enemy.actionKind = ActionKind::Sword;
  enemy.PerformAction(&target);
  auto* there = dynamic_cast<scenes::MoveAction*>(enemy.actions.at(0).get());
  ASSERT_NE(there, nullptr);
  ASSERT_FALSE(there->path.empty());
  // A target that would be rescued is met 32 pixels further off, so the lunge ends at 544 - 32 -
  // 50 = 462.
  EXPECT_EQ(there->path.front().x, 544 - 32 - 50);
}

TEST_F(EnemyRulesTest, SpellsBeamFromAThirdOfTheWidthThenHit) {
  struct Case {
    ActionKind kind;
    int rescue;
  };
  for (const Case& c :
       {Case{ActionKind::Fire, 0}, Case{ActionKind::Ice, 0}, Case{ActionKind::Thunder, 1}}) {
    Enemy& enemy = Slime();
    std::vector<std::string> log;
    test::RecordingActor target(&log);
    target.position = {544, 176};
    // The thunder case makes the target lethal and rescued, which pulls the beam's end 32 pixels
    // short, to 512.
    target.lethal = c.rescue;
    target.rescue = c.rescue;
    enemy.actionKind = c.kind;
    enemy.PerformAction(&target);
    const std::string what = std::to_string(static_cast<int>(c.kind));
    ASSERT_FALSE(log.empty()) << what;
    EXPECT_EQ(log.front(), "actor: ReceiveHit " + what + " 30");
    ASSERT_EQ(enemy.actions.size(), 2u) << what;
    auto* beam = dynamic_cast<scenes::MagicBeamAction*>(enemy.actions[0].get());
    auto* hit = dynamic_cast<scenes::HitAction*>(enemy.actions[1].get());
    ASSERT_TRUE(beam && hit) << what;
    // The beam starts a third of the picture's width right of the monster's middle, 240 + 33.3, at
    // its y, and is 1 wide.
    EXPECT_FLOAT_EQ(beam->from.x, 240 + 100.0f / 3.0f);
    EXPECT_EQ(beam->from.y, 270);
    EXPECT_EQ(beam->to.x, c.rescue ? 512 : 544);
    EXPECT_EQ(beam->to.y, 176);
    EXPECT_EQ(beam->width, 1.0f);
    EXPECT_EQ(hit->kind, c.kind);
    EXPECT_EQ(hit->amount, 30);
    EXPECT_EQ(enemy.actionKind, c.kind);
    // The beam and the hit together take 21 frames.
    EXPECT_EQ(test::RunActions(enemy), 20 + 1) << what;
  }
}

TEST_F(EnemyRulesTest, IdlingWaitsAndFlashesTheMonster) {
  Enemy& enemy = Slime();
  enemy.actionKind = ActionKind::Idle;
  // Idling takes a null target and queues a single wait.
  enemy.PerformAction(nullptr);
  ASSERT_EQ(enemy.actions.size(), 1u);
  ASSERT_NE(dynamic_cast<scenes::WaitAction*>(enemy.actions[0].get()), nullptr);
  std::vector<int> flashes;
  for (int frame = 1; frame <= 21; ++frame) {
    const int done = enemy.UpdateActions();
    EXPECT_EQ(done, frame == 21 ? 1 : 0) << frame;
    enemy.Draw();
    for (const test::QueuedQuad& quad : RenderQuads()) {
      // Additive quads are the flash; over the wait of 21 updates it is drawn on updates 2 and 12
      // only.
      if (quad.additive) flashes.push_back(frame);
    }
  }
  EXPECT_EQ(flashes, (std::vector<int>{2, 12}));
}

TEST_F(EnemyRulesTest, KindsThatAreNeverChosenQueueNothing) {
  Enemy& enemy = Slime();
  test::RecordingActor target(nullptr);
  // None of these kinds comes out of the bands above, and performing them queues nothing.
  for (const ActionKind kind :
       {ActionKind::None, ActionKind::Gun, ActionKind::Guard, ActionKind::Charge}) {
    enemy.actionKind = kind;
    enemy.PerformAction(&target);
    EXPECT_TRUE(enemy.actions.empty()) << static_cast<int>(kind);
  }
  enemy.actionKind = ActionKind::Sword;
  // A blow with no target also queues nothing.
  enemy.PerformAction(nullptr);
  EXPECT_TRUE(enemy.actions.empty());
}

TEST_F(EnemyRulesTest, KillingEmptiesTheHpAndVanishes) {
  Enemy& enemy = Slime();
  // Kill empties the HP and starts five effects at once.
  enemy.Kill();
  EXPECT_EQ(enemy.GetHp(), 0);
  EXPECT_EQ(Effects().ActiveCount(), 5u);
}

TEST_F(EnemyRulesTest, TheScriptPlacesTheMonsterAndItsHomeAndStopsItsWalk) {
  Enemy& enemy = Slime();
  enemy.walkCounter = 7;
  enemy.home = {240, 270};
  interface::MoverCommand mover(enemy.Figure());
  mover.MoveTo({340, 170});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mover.Update(), 0);
  // After five updates the monster has left x 240, and its home is kept equal to its position.
  EXPECT_NE(enemy.position.x, 240);
  EXPECT_EQ(enemy.position.x, enemy.home.x);
  EXPECT_EQ(enemy.position.y, enemy.home.y);
  // A script move resets walkCounter from 7 to 0.
  EXPECT_EQ(enemy.walkCounter, 0);
  EXPECT_EQ(enemy.Figure()->GetPosition().x, enemy.position.x);
  // A script shake fills 81 offsets, where landing damage fills 41.
  mover.Shake();
  EXPECT_EQ(enemy.shakeOffsets.size(), 81u);
}

TEST_F(EnemyRulesTest, NumberedImageNamesAreBuiltWithinTheName) {
  struct Case {
    int32_t number;
    std::string image;
    std::string name;
  };
  // The name is the record's number plus 235, then what remains of the image after its first three
  // characters, with a two-byte character counted once: "0025x" keeps "5x", "ほし星a" keeps "a", and
  // shorter images keep nothing. The sum is not cut to 32 bits, so the maximum number gives
  // 2147483882.
  const std::vector<Case> cases = {
      {266, "266", "501.png"},
      {2, "002", "237.png"},
      {2, "0025x", "2375x.png"},
      {2, "ab", "237.png"},
      {2, "", "237.png"},
      {2, platform::Utf8ToCp932("ほし星a"), "237a.png"},
      {std::numeric_limits<int32_t>::max(), "123", "2147483882.png"},
  };
  for (const Case& c : cases) {
    data::MonsterRecord record;
    record.number = c.number;
    record.image = c.image;
    EXPECT_EQ(scenes::NumberedImageName(record), c.name) << c.image;
  }
}

TEST_F(EnemyRulesTest, AMonsterOutsideTheDataIsReportedInOneLineAndChangesNothing) {
  struct Case {
    int32_t index;
    std::string says;
  };
  // Said by the monster's number in the book, and by the row a record names that the tables lack.
  const std::vector<Case> cases = {
      {270, "モンスター図鑑.txt: has no monster 271"},
      {-1, "モンスター図鑑.txt: has no monster 0"},
      {3, "モンスターデータ.txt: has no attack pattern row 99, which monster 4 names"},
  };
  // The book's number is the index plus one: index 270 names monster 271 and index -1 monster 0;
  // index 3 spawns monster 4, whose attack pattern row 99 the table lacks.
  for (const Case& c : cases) {
    Enemy& enemy = Make();
    std::string message;
    try {
      enemy.Spawn(c.index, 240, 300, EntranceStyle::FromLeft, 0, 1, 0);
    } catch (const data::MissingMonster& error) {
      // The message comes in CP932, which is why the comparison converts it first.
      message = error.what();
      // What the frame tick does with it: one line, with no display on stderr.
      platform::ReportCapture reports;
      platform::ShowMessageBox("", message);
      const std::string line = reports.Take();
      // The report is a single line: a fixed prefix, the message and a newline.
      EXPECT_EQ(line, "tolvarine: " + c.says + "\n");
    }
    EXPECT_EQ(platform::Cp932ToUtf8(message), c.says);
    // A failed spawn leaves the record at its defaults and adds no actions, label, effects or
    // knowledge entry.
    EXPECT_EQ(enemy.record, data::MonsterRecord{});
    EXPECT_TRUE(enemy.actions.empty());
    EXPECT_EQ(enemy.nameLabel, nullptr);
    EXPECT_EQ(Effects().ActiveCount(), 0u);
    EXPECT_FALSE(data::GameData::Instance()->monsterKnowledge.contains(c.index));
    // The monster that failed to spawn still arrives, draws nothing and goes with its list.
    EXPECT_EQ(enemy.UpdateEntrance(), 1);
    enemy.Draw();
    enemy.DrawFitted(0);
    enemy.Vanish(0);
    Effects().Clear();
  }
  // Each failed monster stays in the list, one per case.
  EXPECT_EQ(enemies.size(), cases.size());
  // The star spawn with index 799 fails differently, with std::out_of_range instead of
  // MissingMonster.
  EXPECT_THROW(Make<scenes::StarEnemy>().SpawnStar(499 + 300, 0, 0, EntranceStyle::FromLeft, 0),
               std::out_of_range);
}

}  // namespace
