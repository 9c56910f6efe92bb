/*
 * Hit actions store a blow in the target when set up and apply it when updated. A set-up binds
 * amount, attacker and target and passes the hit to the target's ReceiveHit, which may lead to a
 * rescue; the one-frame Update then plays the sound, applies the pending damage, adds the
 * critical, sword, gun or spell-charge effects and counts the kill. The finishing blow skips all
 * of that and kills the target.
 */
#include "scenes/actors/HitActions.h"

#include <memory>

#include "interface/effects/EffectManager.h"
#include "interface/effects/SpriteEffects.h"
#include "interface/effects/TimingEffects.h"
#include "platform/Sjis.h"
#include "scenes/actors/ActionSound.h"

namespace scenes {
namespace {

// This shield makes spells cost nothing.
constexpr int32_t kFreeSpellShield = 76;
constexpr float kBannerRise = 32.0f;
constexpr int kMarkFrames = 2;

void AddMark(const std::string& image, BattleActor* at) {
  auto mark = std::make_unique<interface::TimedSpriteEffect>();
  mark->Setup("effects.qvt", image, at->GetPosition(), kMarkFrames, 0xFFFFFFFFu);
  interface::EffectManager::Instance()->Add(std::move(mark));
}

bool IsSpell(data::ActionKind kind) {
  return kind == data::ActionKind::Fire || kind == data::ActionKind::Ice ||
         kind == data::ActionKind::Thunder;
}

}  // namespace

int HitAction::StoreInTarget() {
  if (!target) return 0;
  // A hit the target does not take returns 0 without asking for a rescue.
  if (target->ReceiveHit(kind, amount) == 0) return 0;
  return target->TryRescue();
}

int HitAction::SetHit(int64_t hitAmount, BattleActor* from, BattleActor* to) {
  Bind(hitAmount, from, to);
  return StoreInTarget();
}

int HitAction::SetHitThirdOfMaxHp(BattleActor* from, BattleActor* to) {
  // A target with 90 max HP takes 30; no target means an amount of 0.
  return SetHit(to ? to->GetMaxHp() / 3 : 0, from, to);
}

int HitAction::SetHitWithDefeat(int64_t hitAmount, BattleActor* from, BattleActor* to,
                                int defeatFirst) {
  Bind(hitAmount, from, to);
  // Marked before the hit is stored, so the target already counts as beaten when it receives it.
  if (defeatFirst != 0 && target) target->MarkDefeated();
  return StoreInTarget();
}

int HitAction::Bind(int64_t hitAmount, BattleActor* from, BattleActor* to) {
  amount = hitAmount;
  attacker = from;
  target = to;
  return 0;
}

void HitAction::AddCriticalEffects() {
  auto blink = std::make_unique<interface::ScreenBlink>();
  blink->colour = 0xFFFFFFFFu;
  blink->phase = 0;
  blink->period = 0;
  blink->blinks = 1;
  interface::EffectManager::Instance()->Add(std::move(blink));

  // Dereferences target, so it runs only after Update's null check.
  engine::Vec2 above = *target->GetPosition();
  above.y -= kBannerRise;
  auto banner = std::make_unique<interface::ScaledTimedSpriteEffect>();
  banner->Setup("effects2.qvt", "excellent.png", 0xFFFFFFu, 1.0f, 1, &above);
  interface::EffectManager::Instance()->Add(std::move(banner));
}

void HitAction::AddKindEffect() {
  if (kind == data::ActionKind::Sword) {
    AddMark(SJIS("剣の軌跡.png"), target);
  } else if (kind == data::ActionKind::Gun) {
    AddMark(SJIS("弾丸の跡.png"), target);
  } else if (IsSpell(kind) && attacker && attacker->GetShieldItem() != kFreeSpellShield) {
    // Spells deduct the attacker's last spent charge once more.
    attacker->SpendCharge(attacker->GetLastChargeSpent());
  }
}

int HitAction::Update(engine::Vec2* /*actorPosition*/) {
  PlaySoundOnce(soundEvent);
  // The sound plays even without a target; every path returns 1, so the action lasts one frame.
  if (!target) return 1;
  target->ApplyPendingDamage();
  if (attacker && attacker->WasCritical() != 0) AddCriticalEffects();
  AddKindEffect();
  // A kill counts only when the target is down, is a combatant and an attacker is bound.
  if (target->GetHp() <= 0 && target->countsAsCombatant != 0 && attacker) attacker->CountKill();
  return 1;
}

int FinishingBlowAction::Update(engine::Vec2* /*actorPosition*/) {
  PlaySoundOnce(soundEvent);
  if (!target) return 1;
  target->Kill();
  AddMark(SJIS("剣の軌跡.png"), target);
  return 1;
}

}  // namespace scenes
