/*
 * Tests PartyMember's combat arithmetic, hit handling, hp and charge changes, equipment slots,
 * level growth, action choice and awakening. SetUp writes a small item table into a temporary
 * folder and indexes it, so the item ids below have known values. Random outcomes are pinned
 * through the shared RandomGenerator. SeedFor(n, v) seeds so the next draw below n is v, and
 * SeedWhere searches for a seed whose draws satisfy a predicate. NumberedTarget gives the damage
 * methods a target whose monster number and combatant flag the test controls.
 */
#include "scenes/actors/PartyMember.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "TestSupport.h"
#include "data/CharacterSheets.h"
#include "data/ItemTable.h"
#include "data/TitleTable.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundTestSupport.h"
#include "interface/effects/EffectInspection.h"
#include "interface/effects/SpriteEffects.h"
#include "platform/Sjis.h"

namespace {

using data::ActionKind;

// A target whose monster number the test sets.
class NumberedTarget : public test::RecordingActor {
 public:
  explicit NumberedTarget(std::vector<std::string>* log) : RecordingActor(log) {
    // Marked as a combatant so damage methods draw for criticals against it.
    countsAsCombatant = 1;
  }
  int32_t GetNumber() override { return number; }
  int32_t number = 1;
};

// The ids match the rows written in SetUp, as id, name, value.
constexpr int32_t kSword = 1;   // value 10
constexpr int32_t kGun = 2;     // value 5
constexpr int32_t kArmour = 3;  // lets 50% through
constexpr int32_t kShield = 4;  // lets 80% through
constexpr int32_t kMissing = 999;

class PartyMemberTest : public test::ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    folder_.WriteText(
        "item.txt", platform::Utf8ToCp932("1,剣,10\n2,銃,5\n3,鎧,50\n4,盾,80\n75,根性の鎧,100\n"));
    engine::ArchiveIndex::Instance()->Build(folder_.path());
    member.record.hp = 100;
    member.record.maxHp = 100;
    member.record.guts = 100;
  }
  void TearDown() override {
    services_.End();
    ActionTest::TearDown();
  }

  // SeedFor gives a seed whose next draw below n equals value; SeedWhere gives the first seed for
  // which the predicate holds.
  static int32_t SeedFor(int32_t n, int32_t value) { return test::SeedFor(n, value); }
  static int32_t SeedWhere(const std::function<bool(engine::RandomGenerator&)>& wanted) {
    return test::FirstSeedWhere(wanted);
  }
  static void UseSeed(int32_t seed) { engine::RandomGenerator::Instance()->SetSeed(seed); }
  static int32_t Seed() { return engine::RandomGenerator::Instance()->seed(); }

  test::DataFolder folder_;
  scenes::PartyMember member{data::MemberRecord{}};
  NumberedTarget target{&log};
};

// A new member keeps the given record and starts at (400, 300), on side 0, facing 0, counted as a
// combatant, with no charge cost.
TEST_F(PartyMemberTest, ConstructionCopiesTheRecordAndStandsReady) {
  data::MemberRecord record;
  record.id = 42;
  record.hp = 7;
  const scenes::PartyMember fresh(record);
  EXPECT_EQ(fresh.record, record);
  EXPECT_EQ(fresh.position.x, 400.0f);
  EXPECT_EQ(fresh.position.y, 300.0f);
  EXPECT_EQ(fresh.side, 0);
  EXPECT_EQ(fresh.countsAsCombatant, 1);
  EXPECT_EQ(fresh.facing, 0);
  EXPECT_EQ(fresh.chargeCost, 0);
}

// With magic 10 the thresholds are strict: above 30 the damage is multiplied by 4 at a cost of 30
// and a width of 4, above 20 by 3, above 10 by 2, and above 5 by 1. Otherwise it is halved, so 101
// becomes 50. The method only records the cost; record.charge itself is never reduced here.
TEST_F(PartyMemberTest, ChargeTiersAreStrict) {
  const struct {
    int64_t charge;
    int64_t damage;
    int64_t cost;
    float width;
  } cases[] = {
      {31, 404, 30, 4.0f}, {30, 303, 20, 3.0f}, {21, 303, 20, 3.0f}, {20, 202, 10, 2.0f},
      {11, 202, 10, 2.0f}, {10, 101, 5, 1.0f},  {6, 101, 5, 1.0f},   {5, 101, 0, 1.0f},
      {4, 50, 4, 0.5f},    {0, 50, 0, 0.5f},
  };
  for (const auto& c : cases) {
    member.record.magic = 10;
    member.record.charge = c.charge;
    int64_t damage = 101;
    member.ApplyChargeMultiplier(damage);
    EXPECT_EQ(damage, c.damage) << c.charge;
    EXPECT_EQ(member.GetLastChargeSpent(), c.cost) << c.charge;
    EXPECT_EQ(member.beamWidth, c.width) << c.charge;
    EXPECT_EQ(member.record.charge, c.charge) << "the spell's hit spends the charge";
  }
}

// Magic 11 halves to 5, and a charge of 5 leaves the damage at ×1 with a cost of 0, the same as a
// charge of 5 at magic 10.
TEST_F(PartyMemberTest, HalfOfAnOddMagicTruncates) {
  member.record.magic = 11;
  member.record.charge = 5;
  int64_t damage = 9;
  member.ApplyChargeMultiplier(damage);
  EXPECT_EQ(damage, 9);
  EXPECT_EQ(member.chargeCost, 0);
}

// Trace: attack 90 plus the sword's 10 gives 100, and skill 150% makes 150. Monster number 265
// also applies guts 200%, giving 300, while 264 does not.
TEST_F(PartyMemberTest, SwordAddsItsItemAndSkillAndGutsAboveTheStrongestLine) {
  member.record.attack = 90;
  member.record.swordItem = kSword;
  member.record.swordSkill = 150;
  member.record.guts = 200;
  target.number = 264;
  EXPECT_EQ(member.PhysicalDamage(&target), 150);
  target.number = 265;
  EXPECT_EQ(member.PhysicalDamage(&target), 300);
  EXPECT_EQ(member.WasCritical(), 0);
}

// The sword base is 10 × 100% = 10, doubled by a critical to 20. The gun base is (speed + guard) /
// 2 = 5, tripled to 15. Adding the gun item's 5 with no critical gives 10.
TEST_F(PartyMemberTest, CriticalsDoubleTheSwordAndTripleTheGun) {
  member.record.attack = 10;
  member.record.swordSkill = 100;
  member.record.swordCriticalRate = 100;
  member.record.speed = 7;
  member.record.guard = 4;
  member.record.gunSkill = 100;
  member.record.gunCriticalRate = 100;
  EXPECT_EQ(member.PhysicalDamage(&target), 20);
  EXPECT_EQ(member.WasCritical(), 1);
  EXPECT_EQ(member.GunDamage(&target), 15);  // (7 + 4) / 2 = 5
  EXPECT_EQ(member.WasCritical(), 1);
  EXPECT_EQ(member.record.swordCriticalHits, 1);
  EXPECT_EQ(member.record.gunCriticalHits, 1);
  member.record.gunItem = kGun;
  member.record.gunCriticalRate = 0;
  EXPECT_EQ(member.GunDamage(&target), 10);
  EXPECT_EQ(member.WasCritical(), 0);
}

// A critical needs a draw strictly below the rate, so 29 hits and 30 misses for rate 30. The gun
// base here is (10 + 10) / 2 = 10, so a gun critical gives 30. In the end the sword has two
// criticals and the gun one.
TEST_F(PartyMemberTest, ACriticalNeedsADrawBelowTheRate) {
  member.record.attack = 10;
  member.record.swordSkill = 100;
  member.record.speed = 10;
  member.record.guard = 10;
  member.record.gunSkill = 100;
  member.record.swordCriticalRate = 30;
  member.record.gunCriticalRate = 70;
  const struct {
    int32_t draw;
    bool sword;
    int64_t damage;
    bool critical;
  } cases[] = {
      {30, true, 10, false},  {29, true, 20, true},  {0, true, 20, true},
      {70, false, 10, false}, {69, false, 30, true}, {99, false, 10, false},
  };
  for (const auto& c : cases) {
    UseSeed(SeedFor(100, c.draw));
    const int64_t damage = c.sword ? member.PhysicalDamage(&target) : member.GunDamage(&target);
    EXPECT_EQ(damage, c.damage) << c.draw << (c.sword ? " sword" : " gun");
    EXPECT_EQ(member.WasCritical(), c.critical ? 1 : 0) << c.draw;
  }
  EXPECT_EQ(member.record.swordCriticalHits, 2);
  EXPECT_EQ(member.record.gunCriticalHits, 1);
}

// Against a non-combatant the sword gives its plain 10 and the gun gives 0. Neither draws, so the
// seed is unchanged.
TEST_F(PartyMemberTest, ATargetThatIsNoCombatantDrawsNothingAndIsNeverCritical) {
  member.record.attack = 10;
  member.record.swordSkill = 100;
  member.record.swordCriticalRate = 100;
  member.record.gunSkill = 100;
  member.record.gunCriticalRate = 100;
  target.countsAsCombatant = 0;
  const int32_t before = Seed();
  EXPECT_EQ(member.PhysicalDamage(&target), 10);
  EXPECT_EQ(member.GunDamage(&target), 0);
  EXPECT_EQ(Seed(), before);
  EXPECT_EQ(member.WasCritical(), 0);
  EXPECT_EQ(member.record.swordCriticalHits, 0);
}

// Fire is 100 × 150% = 150, and charge 301 is above 3 × magic, so it becomes 600; a spell also
// clears lastRollCritical. With charge 0 the damage is halved: ice 50 → 25 and thunder 200 → 100,
// and the beam width drops to 0.5.
TEST_F(PartyMemberTest, SpellsUseTheirAffinityAndTheCharge) {
  member.record.magic = 100;
  member.record.fireAffinity = 150;
  member.record.iceAffinity = 50;
  member.record.thunderAffinity = 200;
  member.record.charge = 301;
  member.lastRollCritical = 1;
  EXPECT_EQ(member.FireDamage(&target), 600);
  EXPECT_EQ(member.WasCritical(), 0);
  member.record.charge = 0;
  EXPECT_EQ(member.IceDamage(&target), 25);
  EXPECT_EQ(member.ThunderDamage(&target), 100);
  EXPECT_EQ(member.beamWidth, 0.5f);
}

TEST_F(PartyMemberTest, ArmourAndShieldLetTheirShareThroughTruncatingTowardZero) {
  member.record.armourItem = kArmour;
  member.record.shieldItem = kShield;
  member.record.fireAffinity = 150;
  // Armour at 50% takes 7 to 3.5, which truncates to 3, and -7 to -3.
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Sword, 7), 3);
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Sword, -7), -3);
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Fire, 100), 40);  // 50% then 80%
  member.record.iceAffinity = 0;
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Ice, 100), 160);
  // Gun and guard hits pass through unchanged, and none of these sets noEffect.
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Gun, 123), 123);
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Guard, 123), 123);
  EXPECT_EQ(member.noEffect, 0);
}

// Id 999 is not in the table, so the armour and shield let everything through and the sword adds
// nothing, leaving 10 × 100% = 10.
TEST_F(PartyMemberTest, MissingEquipmentAddsNothingAndLetsEverythingThrough) {
  member.record.armourItem = kMissing;
  member.record.shieldItem = kMissing;
  member.record.swordItem = kMissing;
  member.record.attack = 10;
  member.record.swordSkill = 100;
  member.record.thunderAffinity = 100;
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Sword, 50), 50);
  EXPECT_EQ(member.ModifyIncomingDamage(ActionKind::Thunder, 50), 50);
  EXPECT_EQ(member.PhysicalDamage(&target), 10);
}

// Rates of 100 nullify both kinds. A nullified hit stores no damage and is not lethal, but sets
// noEffect. Applying then plays one sound and starts one effect, and hp stays at 100.
TEST_F(PartyMemberTest, NullifiedHitsStoreNothingAndShowNoEffectWhenTheyLand) {
  member.record.physicalNullifyRate = 100;
  member.record.magicNullifyRate = 100;
  EXPECT_EQ(member.ReceiveHit(ActionKind::Sword, 500), 0);
  EXPECT_EQ(member.pendingDamage, 0);
  EXPECT_EQ(member.noEffect, 1);
  EXPECT_EQ(member.ReceiveHit(ActionKind::Thunder, 500), 0);
  EXPECT_EQ(member.record.physicalNullified, 1);
  EXPECT_EQ(member.record.magicNullified, 1);
  member.ApplyPendingDamage();
  EXPECT_EQ(sounds, (std::vector<std::string>{SJIS("ドラム停止音")}));
  EXPECT_EQ(ActiveEffects(), 1u);
  EXPECT_EQ(member.record.hp, 100);
}

// A nullify needs a draw below its rate: physical 25 for the sword, magic 60 for fire and ice.
// Fire at 59 and ice at 0 bring magicNullified to 2. noEffect is reset each case so it reflects
// only that hit.
TEST_F(PartyMemberTest, ADodgeOrNullifyNeedsADrawBelowTheRate) {
  member.record.armourItem = kMissing;
  member.record.shieldItem = kMissing;
  member.record.fireAffinity = 100;
  member.record.physicalNullifyRate = 25;
  member.record.magicNullifyRate = 60;
  const struct {
    ActionKind kind;
    int32_t draw;
    int64_t taken;
  } cases[] = {
      {ActionKind::Sword, 25, 40}, {ActionKind::Sword, 24, 0}, {ActionKind::Fire, 60, 40},
      {ActionKind::Fire, 59, 0},   {ActionKind::Ice, 0, 0},
  };
  for (const auto& c : cases) {
    UseSeed(SeedFor(100, c.draw));
    member.noEffect = 0;
    EXPECT_EQ(member.ModifyIncomingDamage(c.kind, 40), c.taken)
        << static_cast<int>(c.kind) << " " << c.draw;
    EXPECT_EQ(member.noEffect, c.taken == 0 ? 1 : 0) << c.draw;
  }
  EXPECT_EQ(member.record.physicalNullified, 1);
  EXPECT_EQ(member.record.magicNullified, 2);
}

TEST_F(PartyMemberTest, AZeroHitWithoutNoEffectShowsNothing) {
  member.record.armourItem = kArmour;
  // Without noEffect a hit that rounds to 0 shows neither a number nor a sound.
  EXPECT_EQ(member.ReceiveHit(ActionKind::Sword, 1), 0);  // 1 * 50 / 100 = 0
  member.ApplyPendingDamage();
  EXPECT_TRUE(sounds.empty());
  EXPECT_EQ(ActiveEffects(), 0u);
}

// ReceiveHit reports 1 once the damage reaches the current hp of 100. The damage is not capped at
// hp, and each call replaces pendingDamage instead of adding to it, so only 2^40 remains.
TEST_F(PartyMemberTest, ReceiveHitTellsALethalHitAndKeepsTheFullAmount) {
  member.record.armourItem = kMissing;
  EXPECT_EQ(member.ReceiveHit(ActionKind::Sword, 99), 0);
  EXPECT_EQ(member.ReceiveHit(ActionKind::Sword, 100), 1);
  EXPECT_EQ(member.ReceiveHit(ActionKind::Sword, int64_t{1} << 40), 1);
  EXPECT_EQ(member.pendingDamage, int64_t{1} << 40);
}

// Trace: 100 − 30 = 70 with a shake; −50 heals past maxHp to 120; 200 then drops hp to −80, with
// no floor at zero.
TEST_F(PartyMemberTest, HitsShakeKillAndHealPastTheMaximum) {
  member.pendingDamage = 30;
  member.ApplyPendingDamage();
  EXPECT_EQ(member.record.hp, 70);
  EXPECT_FALSE(member.shakeOffsets.empty());
  member.pendingDamage = -50;
  member.ApplyPendingDamage();
  EXPECT_EQ(member.record.hp, 120);
  member.pendingDamage = 200;
  member.ApplyPendingDamage();
  EXPECT_EQ(member.record.hp, -80);
}

// A lethal hit takes hp to 10 − 25 = −15 and starts no shake. Instead one fade-out is started with
// the sheet image and cell rectangles for graphic 3, variant 1, at the member's position, and −25
// is shown.
TEST_F(PartyMemberTest, DeathFadesTheFigureOutWithoutAShake) {
  member.record.graphicId = 3;
  member.record.colourVariant = 1;
  member.position = {420, 260};
  member.record.hp = 10;
  member.pendingDamage = 25;
  member.ApplyPendingDamage();
  EXPECT_EQ(member.record.hp, -15);
  EXPECT_TRUE(member.shakeOffsets.empty());
  const auto fades = test::RunningEffects<interface::FadeOutEffect>();
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0]->pack, "char.qvt");
  EXPECT_EQ(fades[0]->image, data::CharsetFileName(3, 1));
  const data::CharsetCell cell = data::CharsetCellRects(3, {420, 260});
  auto corners = [](const engine::RectF& r) {
    return std::array{r.left, r.top, r.right, r.bottom};
  };
  EXPECT_EQ(corners(fades[0]->source), corners(cell.source));
  EXPECT_EQ(corners(fades[0]->destination), corners(cell.destination));
  EXPECT_EQ(test::FloatingNumbersShown(), std::vector<int64_t>{-25});
}

// Trace: 90 plus the heal reaches the cap of 100, but 50 is shown; AddHp makes 107; −12 makes 119
// and shows 12; 30 makes 89 and shows −30. The 41 offsets are those of the last shake started.
TEST_F(PartyMemberTest, NumbersShowWhatEachChangeDid) {
  member.record.hp = 90;
  member.Heal(50);  // the whole heal shows, though only 10 of it fits
  member.AddHp(7);
  member.pendingDamage = -12;
  member.ApplyPendingDamage();
  member.pendingDamage = 30;
  member.ApplyPendingDamage();
  EXPECT_EQ(member.record.hp, 89);
  EXPECT_EQ(test::FloatingNumbersShown(), (std::vector<int64_t>{50, 7, 12, -30}));
  EXPECT_EQ(member.shakeOffsets.size(), 41u);
}

// A draw of 0, 1 or 2 below 4 keeps hp at 1 and shows −9, the change from 10 to 1. A draw of 3
// lets all 25 through to −15 and fades the figure. Effects are cleared each round so only that
// round's are counted.
TEST_F(PartyMemberTest, GutsArmourHoldsOnInThreeDrawsOfFour) {
  for (int32_t draw = 0; draw < 4; ++draw) {
    interface::EffectManager::Instance()->Clear();
    member.record.armourItem = scenes::PartyMember::kGutsArmour;
    member.record.hp = 10;
    member.pendingDamage = 25;
    UseSeed(SeedFor(4, draw));
    member.ApplyPendingDamage();
    EXPECT_EQ(member.record.hp, draw == 3 ? -15 : 1) << draw;
    // Holding on shows the HP lost on the way to 1.
    EXPECT_EQ(test::FloatingNumbersShown(), std::vector<int64_t>{draw == 3 ? -25 : -9}) << draw;
    EXPECT_EQ(test::RunningEffects<interface::FadeOutEffect>().size(), draw == 3 ? 1u : 0u) << draw;
  }
}

// Heal stops at maxHp 100, AddHp goes past it to 150, Kill sets hp to 0, and CountKill adds one
// kill.
TEST_F(PartyMemberTest, HealStopsAtTheMaximumAndAddHpDoesNot) {
  member.record.hp = 90;
  member.Heal(50);
  EXPECT_EQ(member.record.hp, 100);
  member.AddHp(50);
  EXPECT_EQ(member.record.hp, 150);
  member.Kill();
  EXPECT_EQ(member.GetHp(), 0);
  member.CountKill();
  EXPECT_EQ(member.record.kills, 1);
}

TEST_F(PartyMemberTest, ChargeNeverGoesBelowZeroNorStopsAtItsMaximum) {
  member.record.charge = 10;
  member.record.maxCharge = 20;
  // Spending 15 of 10 stops at 0; adding 50 passes the maximum of 20.
  member.SpendCharge(15);
  EXPECT_EQ(member.record.charge, 0);
  member.AddCharge(50);
  EXPECT_EQ(member.record.charge, 50);
}

// Each slot starts at 12345, so only the slot SetEquipment filled can equal the id; an id found in
// none of the first three getters counts as the shield.
TEST_F(PartyMemberTest, EquipmentGoesToTheSlotOfItsId) {
  const struct {
    int32_t id;
    const char* slot;
  } cases[] = {{0, "sword"},   {1, "sword"},   {2, "gun"},    {3, "armour"}, {4, "shield"},
               {75, "armour"}, {76, "shield"}, {-1, "sword"}, {-2, "sword"}};
  for (const auto& c : cases) {
    data::MemberRecord none;
    none.swordItem = none.gunItem = none.armourItem = none.shieldItem = 12345;
    scenes::PartyMember fresh{none};
    fresh.SetEquipment(c.id);
    const std::string slot = fresh.GetSwordItem() == c.id    ? "sword"
                             : fresh.GetGunItem() == c.id    ? "gun"
                             : fresh.GetArmourItem() == c.id ? "armour"
                                                             : "shield";
    EXPECT_EQ(slot, c.slot) << c.id;
  }
}

// totalExperience grows by the 40 added. LevelUp then takes two whole levels, from 3 to 5, and
// leaves 6 toward the next. With all growth at 0 it makes no draw, and maxHp is raised from 0 to
// 1.
TEST_F(PartyMemberTest, LevelUpTakesWholeLevelsAndKeepsTheRest) {
  member.record.level = 3;
  member.record.maxHp = 0;
  member.AddExperience(40);
  EXPECT_EQ(member.record.totalExperience, 40);
  const int32_t before = Seed();
  member.LevelUp();
  EXPECT_EQ(Seed(), before) << "growth 0 draws nothing";
  EXPECT_EQ(member.record.level, 5);
  EXPECT_EQ(member.record.lastLevelsGained, 2);
  EXPECT_EQ(member.record.experienceToNext, 6);
  EXPECT_EQ(member.record.maxHp, 1) << "a statistic never drops below 1";
}

// Reusing the same seed shows that LevelUp rolls once and multiplies by the levels gained, here 2.
TEST_F(PartyMemberTest, GrowthIsOneRollTimesTheLevels) {
  member.record.growth = {3, 0, 0, 0, 0, 0};
  member.record.maxHp = 10;
  member.record.experienceToNext = 34;
  const int32_t seed = Seed();
  int64_t single = 0;
  scenes::PartyMember::RollGrowth(1, single, 3);
  UseSeed(seed);
  member.LevelUp();
  EXPECT_EQ(member.record.lastIncrements[0], single * 2);
  EXPECT_EQ(member.record.maxHp, 10 + single * 2);
}

// The first draw below 100 splits the result: 50 or more gives at least the value, less gives
// something below it. It is never negative.
TEST_F(PartyMemberTest, RollGrowthHalvesBetweenTheValuePlusTossesAndLess) {
  for (int32_t seed = 1; seed < 200; ++seed) {
    UseSeed(seed);
    int64_t increment = -1;
    scenes::PartyMember::RollGrowth(1, increment, 5);
    EXPECT_GE(increment, 0);
    UseSeed(seed);
    const bool high = engine::RandomGenerator::Instance()->NextBelow(100) >= 50;
    if (high) {
      EXPECT_GE(increment, 5) << seed;
    } else {
      EXPECT_LT(increment, 5) << seed;
    }
  }
}

// After a high first draw, each toss below 50 adds one and the first of 50 or more stops. After a
// low one, a draw below the value is the result. For example 99, 49, 50 gives 5 + 1 = 6, and for 3
// levels 18.
TEST_F(PartyMemberTest, TheGrowthCoinTossesTurnAtFifty) {
  struct Draw {
    int32_t n, low, high;  // NextBelow(n) gives a value from low to high
  };
  const struct {
    std::vector<Draw> draws;
    int64_t increment;
  } cases[] = {
      {{{100, 50, 50}, {100, 50, 50}}, 5},                 // high: the value; a toss of 50 stops
      {{{100, 99, 99}, {100, 49, 49}, {100, 50, 99}}, 6},  // a toss of 49 adds one
      {{{100, 50, 99}, {100, 0, 49}, {100, 0, 49}, {100, 50, 99}}, 7},
      {{{100, 49, 49}, {5, 3, 3}}, 3},  // low: below the value
      {{{100, 0, 49}, {5, 0, 0}}, 0},
  };
  for (const auto& c : cases) {
    UseSeed(SeedWhere([&c](engine::RandomGenerator& random) {
      for (const Draw& d : c.draws) {
        const int32_t value = random.NextBelow(d.n);
        if (value < d.low || value > d.high) return false;
      }
      return true;
    }));
    int64_t increment = -1;
    scenes::PartyMember::RollGrowth(3, increment, 5);
    EXPECT_EQ(increment, c.increment * 3) << "the case of increment " << c.increment;
  }
}

TEST_F(PartyMemberTest, EachGrowthValueFeedsItsOwnStatistic) {
  member.record.growth = {11, 12, 13, 14, 15, 16};
  member.record.maxHp = 100;
  member.record.maxCharge = 200;
  member.record.attack = 300;
  member.record.magic = 400;
  member.record.speed = 500;
  member.record.guard = 600;
  member.record.experienceToNext = 17;
  // Every statistic rolls high and stops at once: each grows by exactly its own value.
  UseSeed(SeedWhere([](engine::RandomGenerator& random) {
    for (int i = 0; i < 12; ++i) {
      if (random.NextBelow(100) < 50) return false;
    }
    return true;
  }));
  member.LevelUp();
  EXPECT_EQ(member.record.lastIncrements, (std::array<int32_t, 6>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ((std::array{member.record.maxHp, member.record.maxCharge, member.record.attack,
                        member.record.magic, member.record.speed, member.record.guard}),
            (std::array<int64_t, 6>{111, 212, 313, 414, 515, 616}));
}

// The walk puts a draw below 100 into slot 5, Guard. With the awakening flag the draw is taken
// below 150, and 120 falls past the 100 of weights into slot 6, Charge. Choosing also resets
// facing to 0.
TEST_F(PartyMemberTest, ChoiceWalksTheWeightsAndAwakeningWidensTheCharge) {
  member.record.actionWeights = {0, 0, 0, 0, 0, 100, 0};
  member.DecideAction();
  EXPECT_EQ(member.actionKind, ActionKind::Guard);
  EXPECT_EQ(member.record.actionCounts[5], 1);
  member.record.flags |= data::MemberRecord::kAwakenedFlag;
  UseSeed(SeedFor(150, 120));
  member.facing = 1;
  member.DecideAction();
  EXPECT_EQ(member.actionKind, ActionKind::Charge);
  EXPECT_EQ(member.record.actionCounts[6], 1);
  EXPECT_EQ(member.facing, 0);
}

// From seed 0 the draws are 60, 97657, 477578, 25186 and 1116971: modulo 5 that is 0, 2, 3, 1, 1.
TEST_F(PartyMemberTest, TheBeatRushPickFromAFixedSeedFacesTheEnemies) {
  // Every pick resets facing to 0, and the final seed pins the generator state after exactly five
  // draws.
  UseSeed(0);
  std::vector<ActionKind> picks;
  for (int i = 0; i < 5; ++i) {
    member.facing = 1;
    member.ChooseRandomAction();
    picks.push_back(member.actionKind);
    EXPECT_EQ(member.facing, 0);
  }
  EXPECT_EQ(picks, (std::vector<ActionKind>{ActionKind::Sword, ActionKind::Fire, ActionKind::Ice,
                                            ActionKind::Gun, ActionKind::Gun}));
  EXPECT_EQ(Seed(), -512666775);
}

// Both ChooseAction and DecideAction drop any remaining shake offsets; TakeShakeOffset on an empty
// list gives 0.
TEST_F(PartyMemberTest, ChoosingStopsAShake) {
  member.record.actionWeights = {100, 0, 0, 0, 0, 0, 0};
  member.StartShake(4.0f);
  member.ChooseAction();
  EXPECT_TRUE(member.shakeOffsets.empty());
  member.StartShake(4.0f);
  member.TakeShakeOffset();
  member.DecideAction();
  EXPECT_TRUE(member.shakeOffsets.empty());
  EXPECT_EQ(member.TakeShakeOffset(), 0.0f);
}

TEST_F(PartyMemberTest, TheBeatRushPicksOneOfTheFiveAttacks) {
  for (int i = 0; i < 50; ++i) {
    member.ChooseRandomAction();
    EXPECT_GE(static_cast<int>(member.actionKind), 1);
    EXPECT_LE(static_cast<int>(member.actionKind), 5);
  }
}

TEST_F(PartyMemberTest, AwakeningAddsTheTitleRowWithFloors) {
  // Row 1: growth -5, skills -200, the rest +1.
  std::string row = platform::Utf8ToCp932("剣豪");
  // The first 6 columns are growth at −5, the next 5 are skills at −200, and the remaining 12 add
  // 1.
  for (int i = 0; i < 23; ++i) row += i < 6 ? ",-5" : (i < 11 ? ",-200" : ",1");
  folder_.WriteText("titles.csv",
                    "plain,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n" + row + "\n");
  const data::TitleTable titles("titles.csv");
  member.record.growth = {3, 3, 3, 3, 3, 3};
  member.record.swordSkill = 100;
  // The title index is kept in the flags above kTitleShift; here it selects row 1.
  member.record.flags = 1u << data::MemberRecord::kTitleShift;
  member.Awaken(titles);
  // Growth 3 − 5 stops at 0, skills stop at 1, and guts gains 1 to reach 101.
  EXPECT_EQ(member.record.growth[0], 0);
  EXPECT_EQ(member.record.swordSkill, 1);
  EXPECT_EQ(member.record.fireAffinity, 1);
  EXPECT_EQ(member.record.guts, 101);
  EXPECT_TRUE(member.record.IsAwakened());
}

TEST_F(PartyMemberTest, AwakeningBeyondTheTableChangesNothing) {
  folder_.WriteText("titles.csv", "plain,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
  const data::TitleTable titles("titles.csv");
  member.record.flags = 5u << data::MemberRecord::kTitleShift;
  const data::MemberRecord before = member.record;
  // Title 5 does not exist in a one-row table, so out_of_range is thrown before any field of the
  // record is changed.
  EXPECT_THROW(member.Awaken(titles), std::out_of_range);
  EXPECT_EQ(member.record, before);
}

TEST_F(PartyMemberTest, NoRescueWithOneOrTwoStandingAndNoDraw) {
  // With fewer than three members standing, TryRescue draws nothing and leaves the damage as it
  // was.
  for (int32_t living : {0, 1, 2}) {
    member.SetLivingCounter([living] { return living; });
    member.pendingDamage = 500;
    const int32_t before = Seed();
    EXPECT_EQ(member.TryRescue(), 0);
    EXPECT_EQ(Seed(), before);
    EXPECT_EQ(member.pendingDamage, 500);
  }
}

TEST_F(PartyMemberTest, WithThreeStandingARescueNeedsItsOneInSixteen) {
  member.SetLivingCounter([] { return 3; });
  member.pendingDamage = 500;
  // A draw of 5 out of 16 is not the winning 0, so the hit stays.
  UseSeed(SeedFor(16, 5));
  EXPECT_EQ(member.TryRescue(), 0);
  EXPECT_EQ(member.pendingDamage, 500);
}

}  // namespace
