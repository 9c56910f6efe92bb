/*
 * Gives the monster its side of a fight. ChooseAction draws an action kind from the pattern
 * weights. ReceiveHit scales incoming damage by defence, resistance and affinities and only stores
 * it; ApplyPendingDamage later takes it off HP with a shake and a floating number. HP changes use
 * wrapping 64-bit arithmetic. PerformAction turns the chosen kind into queued actions: a lunge,
 * hit and return for a sword, a beam then its hit for a spell, or a flashing wait.
 */
#include "scenes/actors/Enemy.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "engine/text/TextImage.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/FloatingNumbers.h"
#include "interface/effects/TimingEffects.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/actors/BeamActions.h"
#include "scenes/actors/HitActions.h"
#include "scenes/actors/SupportActions.h"

namespace scenes {
namespace {

using data::ActionKind;

constexpr float kDamageShake = 4.0f;
constexpr float kLungeSpeed = 24.0f;
constexpr float kRescuerStandsOff = 32.0f;
constexpr float kBeamWidth = 1.0f;
constexpr float kArrivalShakeTime = 120.0f;
constexpr float kArrivalShakeStep = 1.0f;
constexpr float kBossArrivalShake = 10.0f;
constexpr float kStarArrivalShake = 5.0f;

// Multiplied first, then divided, truncating toward zero.
int64_t Percent(int64_t percent, int64_t value) { return data::WrapMul(percent, value) / 100; }

// Subtracts in unsigned arithmetic, so an overflow wraps around instead of being undefined
// behaviour.
int64_t Subtract(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}

// Floating numbers hold 32 bits; a larger hit shows the largest number instead of a wrapped one.
int ForDisplay(int64_t value) {
  constexpr int64_t kMax = std::numeric_limits<int>::max();
  if (value > kMax) return static_cast<int>(kMax);
  // The lower bound is -kMax, not the smallest int, so the clamp is symmetric.
  if (value < -kMax) return static_cast<int>(-kMax);
  return static_cast<int>(value);
}

void ShakeScreen(float amplitude) {
  auto shake = std::make_unique<interface::ScreenShakeEffect>();
  shake->amplitude = amplitude;
  shake->time = kArrivalShakeTime;
  shake->step = kArrivalShakeStep;
  interface::EffectManager::Instance()->Add(std::move(shake));
}

}  // namespace

void ScriptFigure::PlaceAt(engine::Vec2 place) {
  actor_.position = place;
  actor_.home = place;
  actor_.walkCounter = 0;
}

Enemy::Enemy() {
  side = 1;
  countsAsCombatant = 1;
}

Enemy::~Enemy() {
  // Cleared here rather than by the base destructor, so the queued actions (a wait's flash
  // captures this) go while the Enemy is still whole.
  ClearActions();
  // The pool may already be gone at shutdown; the label is then not returned.
  if (nameLabel && interface::TextImagePool::Exists()) {
    interface::TextImagePool::Instance()->GiveBack(std::move(nameLabel));
  }
}

void Enemy::ChooseAction() {
  shakeOffsets.clear();
  // 64 bits, so a weight of any size can be taken off the draw.
  int64_t r = engine::RandomGenerator::Instance()->NextBelow(100);
  constexpr std::array<ActionKind, 4> kKinds = {ActionKind::Sword, ActionKind::Fire,
                                                ActionKind::Ice, ActionKind::Thunder};
  // Weights are used up in order. With weights 30, 20, 0, 10, a roll of 45 passes Sword (45 - 30 =
  // 15) and lands on Fire. A roll of 65 leaves 15 after three weights, is not below 10, and
  // becomes Idle.
  for (size_t i = 0; i < kKinds.size(); ++i) {
    if (r < patternWeights[i]) {
      actionKind = kKinds[i];
      return;
    }
    r -= patternWeights[i];
  }
  actionKind = ActionKind::Idle;
}

int64_t Enemy::ModifyIncomingDamage(ActionKind kind, int64_t damage) {
  switch (kind) {
    case ActionKind::Sword:
    // Guns count as physical and are scaled by physicalDefence alone.
    case ActionKind::Gun:
      return Percent(physicalDefence, damage);
    case ActionKind::Fire:
      // Magic is scaled twice: with magicResistance 80 and fireAffinity 150, 100 damage becomes 80
      // and then 120.
      return Percent(fireAffinity, Percent(magicResistance, damage));
    case ActionKind::Ice:
      return Percent(iceAffinity, Percent(magicResistance, damage));
    case ActionKind::Thunder:
      return Percent(thunderAffinity, Percent(magicResistance, damage));
    default:
      return damage;
  }
}

int64_t Enemy::PhysicalDamage(BattleActor* /*target*/) { return record.attack; }
int64_t Enemy::Spell(BattleActor* /*target*/) { return record.magic; }
int64_t Enemy::FireDamage(BattleActor* target) { return Spell(target); }
int64_t Enemy::IceDamage(BattleActor* target) { return Spell(target); }
int64_t Enemy::ThunderDamage(BattleActor* target) { return Spell(target); }

int Enemy::ReceiveHit(ActionKind kind, int64_t damage) {
  pendingDamage = ModifyIncomingDamage(kind, damage);
  // Damage equal to the remaining HP already counts as lethal: 50 against 50 HP returns 1.
  return pendingDamage >= record.currentHp ? 1 : 0;
}

void Enemy::ShowNumber(int64_t value) {
  interface::SpawnFloatingNumber(ForDisplay(value), &position);
}

void Enemy::ApplyPendingDamage() {
  const int64_t p = pendingDamage;
  if (p > 0) {
    record.currentHp = Subtract(record.currentHp, p);
    StartShake(kDamageShake);
    // The number shows the loss as a negative value, and only for a combatant.
    if (countsAsCombatant != 0) ShowNumber(Subtract(0, p));
  }
  // Negative damage never heals a monster.
  if (record.currentHp < 0) record.currentHp = 0;
}

void Enemy::Heal(int64_t amount) {
  const int64_t raised = data::WrapAdd(record.currentHp, amount);
  record.currentHp = raised < record.hp ? raised : record.hp;
}

void Enemy::AddHp(int64_t amount) { record.currentHp = data::WrapAdd(record.currentHp, amount); }

void Enemy::Kill() {
  record.currentHp = 0;
  Vanish(0);
}

void Enemy::Revive() {
  record.currentHp = 1;
  defeated = 0;
}

void Enemy::PerformAction(BattleActor* target) {
  // Last turn's queue is dropped; without a target, nothing is queued this turn.
  ClearActions();
  const engine::Vec2 home = position;
  const float w = imageBox_.width;
  const engine::Vec2 beamFrom{home.x + w / 3.0f, home.y};
  switch (actionKind) {
    case ActionKind::Sword: {
      if (!target) return;
      engine::Vec2 aim = *target->GetPosition();
      auto hit = std::make_unique<SwordHitAction>(SJIS("敵の打撃攻撃"));
      // When SetHit returns nonzero, the stop moves a further kRescuerStandsOff to the left.
      // Example: home (100, 50), target at (300, 60), width 64 gives a stop at (268, 60), or at
      // (236, 60).
      if (hit->SetHit(PhysicalDamage(target), this, target) != 0) aim.x -= kRescuerStandsOff;
      // The image's middle stops half its width before the target.
      const engine::Vec2 stop{aim.x - w / 2.0f, aim.y};
      auto there = std::make_unique<MoveAction>();
      there->SetPath(&home, &stop, kLungeSpeed);
      auto back = std::make_unique<MoveAction>();
      back->SetPath(&stop, &home, kLungeSpeed);
      // Order matters, as only the front action runs: the lunge, then the hit, then the way back.
      QueueAction(std::move(there));
      QueueAction(std::move(hit));
      QueueAction(std::move(back));
      actionKind = ActionKind::Sword;
      break;
    }
    case ActionKind::Fire:
    case ActionKind::Ice:
    case ActionKind::Thunder: {
      if (!target) return;
      engine::Vec2 aim = *target->GetPosition();
      std::unique_ptr<HitAction> hit;
      int64_t amount = 0;
      if (actionKind == ActionKind::Fire) {
        hit = std::make_unique<FireHitAction>();
        amount = FireDamage(target);
      } else if (actionKind == ActionKind::Ice) {
        hit = std::make_unique<IceHitAction>();
        amount = IceDamage(target);
      } else {
        hit = std::make_unique<ThunderHitAction>();
        amount = ThunderDamage(target);
      }
      if (hit->SetHit(amount, this, target) != 0) aim.x -= kRescuerStandsOff;
      auto beam = std::make_unique<MagicBeamAction>();
      beam->Setup(&beamFrom, &aim, actionKind, kBeamWidth);
      // The beam flies first, and the hit waits behind it until the beam has shrunk into the
      // target.
      QueueAction(std::move(beam));
      QueueAction(std::move(hit));
      break;
    }
    case ActionKind::Idle: {
      auto wait = std::make_unique<WaitAction>();
      // The wait draws the enemy additively through this lambda; it captures this, so the wait
      // must not outlive the enemy.
      wait->flash = [this](int clipAtGround) { DrawFittedAdditive(clipAtGround); };
      QueueAction(std::move(wait));
      break;
    }
    default:
      break;
  }
}

BossEnemy::BossEnemy() { enemyKind = EnemyKind::Boss; }

// A boss shakes the screen with amplitude 10, a star enemy with 5, both for kArrivalShakeTime.
void BossEnemy::OnArrived() { ShakeScreen(kBossArrivalShake); }

StarEnemy::StarEnemy() { enemyKind = EnemyKind::Star; }

void StarEnemy::OnArrived() { ShakeScreen(kStarArrivalShake); }

}  // namespace scenes
