/*
 * Tests the hit actions against two RecordingActors that append "name: Call args" lines to a
 * shared log, so each test checks which calls reach the two actors and in what order. SetHit and
 * its variants store the damage in the target at once and return any rescue, while Bind only
 * stores. Update later plays the sound, adds the effects, applies the pending damage, and counts
 * the kill or spends the charge.
 */
#include "scenes/actors/HitActions.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ActionFixture.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/effects/TimingEffects.h"
#include "platform/Sjis.h"

namespace {

using data::ActionKind;
using Log = std::vector<std::string>;

// The names prefix every log line, so the expected strings can tell the two actors apart.
class HitActionTest : public test::ActionTest {
 protected:
  HitActionTest() {
    attacker.name = "attacker";
    target.name = "target";
  }
  test::RecordingActor attacker{&log};
  test::RecordingActor target{&log};
};

TEST_F(HitActionTest, EachKindCarriesItsCode) {
  EXPECT_EQ(scenes::SwordHitAction("").kind, ActionKind::Sword);
  EXPECT_EQ(scenes::GunHitAction().kind, ActionKind::Gun);
  EXPECT_EQ(scenes::FireHitAction().kind, ActionKind::Fire);
  EXPECT_EQ(scenes::IceHitAction().kind, ActionKind::Ice);
  EXPECT_EQ(scenes::ThunderHitAction().kind, ActionKind::Thunder);
  EXPECT_EQ(scenes::FinishingBlowAction("").kind, ActionKind::Sword);
}

// The logged 2 is the gun's kind code, followed by the amount.
TEST_F(HitActionTest, ANonLethalHitAsksForNoRescue) {
  scenes::GunHitAction hit;
  EXPECT_EQ(hit.SetHit(42, &attacker, &target), 0);
  EXPECT_EQ(log, (Log{"target: ReceiveHit 2 42"}));
  EXPECT_EQ(hit.amount, 42);
  EXPECT_EQ(hit.attacker, &attacker);
}

// With lethal set, SetHit asks the target to TryRescue after ReceiveHit and returns its answer, 1
// here. The 3 is the fire kind.
TEST_F(HitActionTest, ALethalHitReturnsTheRescue) {
  target.lethal = 1;
  target.rescue = 1;
  scenes::FireHitAction hit;
  EXPECT_EQ(hit.SetHit(5, &attacker, &target), 1);
  EXPECT_EQ(log, (Log{"target: ReceiveHit 3 5", "target: TryRescue"}));
}

// -100 / 3 is -33.33. The expected -33 shows truncation toward zero rather than rounding down to
// -34.
TEST_F(HitActionTest, AThirdOfMaxHpTruncates) {
  target.maxHp = -100;
  scenes::IceHitAction hit;
  hit.SetHitThirdOfMaxHp(&attacker, &target);
  EXPECT_EQ(hit.amount, -33);
}

// Flag 1 calls MarkDefeated before ReceiveHit, and flag 0 skips it.
TEST_F(HitActionTest, DefeatFirstMarksBeforeTheHit) {
  scenes::SwordHitAction hit("");
  hit.SetHitWithDefeat(7, &attacker, &target, 1);
  EXPECT_EQ(log, (Log{"target: MarkDefeated", "target: ReceiveHit 1 7"}));
  log.clear();
  scenes::SwordHitAction plain("");
  plain.SetHitWithDefeat(7, &attacker, &target, 0);
  EXPECT_EQ(log, (Log{"target: ReceiveHit 1 7"}));
}

TEST_F(HitActionTest, BindStoresOnly) {
  scenes::FinishingBlowAction blow("");
  EXPECT_EQ(blow.Bind(9, &attacker, &target), 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(blow.target, &target);
}

// Update finishes in one call, plays the sound event once and then clears it, and adds three
// effects in a fixed order.
TEST_F(HitActionTest, ACriticalHitAddsTheBlinkAndTheBannerBeforeTheMark) {
  attacker.lastRollCritical = 1;
  target.position = {100, 200};
  scenes::SwordHitAction hit(SJIS("斬る"));
  hit.SetHit(1, &attacker, &target);
  EXPECT_EQ(hit.Update(nullptr), 1);
  EXPECT_EQ(sounds, Log{SJIS("斬る")});
  EXPECT_TRUE(hit.soundEvent.empty());

  const auto& effects = interface::EffectManager::Instance()->active();
  ASSERT_EQ(effects.size(), 3u);
  auto next = effects.begin();
  const auto* blink = dynamic_cast<const interface::ScreenBlink*>((next++)->get());
  ASSERT_NE(blink, nullptr) << "first the blink";
  EXPECT_EQ(blink->colour, 0xFFFFFFFFu);
  EXPECT_EQ((std::array{blink->phase, blink->period, blink->blinks}), (std::array{0, 0, 1}));
  const auto* banner = dynamic_cast<const interface::ScaledTimedSpriteEffect*>((next++)->get());
  ASSERT_NE(banner, nullptr) << "then the banner";
  EXPECT_EQ(banner->pack, "effects2.qvt");
  EXPECT_EQ(banner->image, "excellent.png");
  EXPECT_EQ(banner->colour, 0xFFFFFFu);
  EXPECT_EQ(banner->scale, 1.0f);
  EXPECT_EQ(banner->frames, 30);
  EXPECT_EQ(banner->position.x, 100.0f);
  EXPECT_EQ(banner->position.y, 168.0f);  // 32 above the target
  const auto* mark = dynamic_cast<const interface::TimedSpriteEffect*>((next++)->get());
  ASSERT_NE(mark, nullptr) << "then the sword's mark";
  // A cast to TimedSpriteEffect would also accept the scaled subclass, so this check rules out a
  // second banner in the mark's place.
  EXPECT_EQ(dynamic_cast<const interface::ScaledTimedSpriteEffect*>(mark), nullptr);
  EXPECT_EQ(mark->pack, "effects.qvt");
  EXPECT_EQ(mark->image, SJIS("剣の軌跡.png"));
  EXPECT_EQ(mark->frames, 2);
  EXPECT_EQ(mark->position.y, 200.0f);
}

// log.clear drops the ReceiveHit made by SetHit, so only the work of Update is checked. A gun
// built without a sound plays none.
TEST_F(HitActionTest, APlainGunHitLeavesOnlyTheBulletMark) {
  scenes::GunHitAction hit;
  hit.SetHit(1, &attacker, &target);
  log.clear();
  EXPECT_EQ(hit.Update(nullptr), 1);
  EXPECT_EQ(ActiveEffects(), 1u);
  EXPECT_EQ(log, (Log{"target: ApplyPendingDamage"}));
  EXPECT_TRUE(sounds.empty());
}

// A shield of -1 makes the hitting actor spend its lastCharge of 30 after the damage is applied. A
// shield of 76 spends nothing.
TEST_F(HitActionTest, ASpellSpendsTheChargeUnlessTheShieldMakesItFree) {
  struct Case {
    int32_t shield;
    Log expected;
  };
  const Case cases[] = {
      {-1, {"target: ApplyPendingDamage", "attacker: SpendCharge 30"}},
      {76, {"target: ApplyPendingDamage"}},
  };
  for (const Case& c : cases) {
    log.clear();
    attacker.shield = c.shield;
    attacker.lastCharge = 30;
    scenes::ThunderHitAction hit;
    hit.Bind(1, &attacker, &target);
    hit.Update(nullptr);
    EXPECT_EQ(log, c.expected) << c.shield;
    EXPECT_EQ(ActiveEffects(), 0u);  // spells leave no mark
  }
}

// The last log entry decides the result. A kill counts only when hp is at or below 0, the target
// counts as a combatant and the hitting actor is non-null. A case with hp 1, combatant 0 or no
// hitting actor leaves the kill uncounted.
TEST_F(HitActionTest, AKillCountsOnlyForACombatantTargetAndAnAttacker) {
  struct Case {
    int64_t hp;
    int32_t combatant;
    bool withAttacker;
    bool counted;
  };
  const Case cases[] = {
      {0, 1, true, true},  {-5, 1, true, true},  {1, 1, true, false},
      {0, 0, true, false}, {0, 1, false, false},
  };
  for (const Case& c : cases) {
    log.clear();
    target.hp = c.hp;
    target.countsAsCombatant = c.combatant;
    scenes::SwordHitAction hit("");
    hit.Bind(1, c.withAttacker ? &attacker : nullptr, &target);
    hit.Update(nullptr);
    const bool counted = !log.empty() && log.back() == "attacker: CountKill";
    EXPECT_EQ(counted, c.counted) << c.hp << " " << c.combatant << " " << c.withAttacker;
  }
}

// Even though hp is 0 and the target counts as a combatant, Update only calls Kill. It makes no
// ApplyPendingDamage and no CountKill call, and it still leaves one effect and plays the sound.
TEST_F(HitActionTest, TheFinishingBlowKillsWithoutDamageOrKillCount) {
  target.hp = 0;
  target.countsAsCombatant = 1;
  scenes::FinishingBlowAction blow(SJIS("とどめ"));
  blow.Bind(100, &attacker, &target);
  EXPECT_EQ(blow.Update(nullptr), 1);
  EXPECT_EQ(log, (Log{"target: Kill"}));
  EXPECT_EQ(ActiveEffects(), 1u);
  EXPECT_EQ(sounds, Log{SJIS("とどめ")});
}

// SetHit returns 0, and Update ends at once without calling either actor.
TEST_F(HitActionTest, AHitWithoutATargetEndsQuietly) {
  scenes::SwordHitAction hit("");
  EXPECT_EQ(hit.SetHit(3, &attacker, nullptr), 0);
  EXPECT_EQ(hit.Update(nullptr), 1);
  EXPECT_TRUE(log.empty());
}

}  // namespace
