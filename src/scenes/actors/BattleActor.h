#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/ActionKind.h"
#include "engine/RecycledBlocks.h"
#include "engine/graphics/Geometry.h"
#include "scenes/actors/BattleAction.h"

namespace scenes {

// The offsets of a shake, largest first, each 0.1 below the one before in single precision, the
// last just above zero. Kept as the next offset and the count, so a hit stores nothing.
class ShakeOffsets {
 public:
  static constexpr float kStep = 0.1f;

  // From amplitude down; a step too small to change a huge amplitude ends the fill instead of
  // counting for ever.
  void Fill(float amplitude);
  void clear() { count_ = 0; }
  void pop_front() {
    if (count_ == 0) return;
    --count_;
    next_ -= kStep;
  }
  [[nodiscard]] bool empty() const { return count_ == 0; }
  [[nodiscard]] size_t size() const { return count_; }
  // Only while not empty.
  [[nodiscard]] float front() const { return next_; }
  [[nodiscard]] float back() const { return last_; }

 private:
  float next_ = 0.0f;
  float last_ = 0.0f;
  size_t count_ = 0;
};

// Everything that fights: the party members and the monsters. The battle, the rushes, the actions
// and the script see actors only through this base.
class BattleActor {
 public:
  BattleActor() = default;
  BattleActor(const BattleActor&) = delete;
  BattleActor& operator=(const BattleActor&) = delete;

  // Clears the shake offsets and picks actionKind from the actor's weights.
  virtual void ChooseAction() = 0;
  // The damage this actor really takes from a hit of that kind (Sword to Thunder).
  virtual int64_t ModifyIncomingDamage(data::ActionKind kind, int64_t damage) = 0;
  virtual int64_t PhysicalDamage(BattleActor* target) = 0;
  virtual int64_t FireDamage(BattleActor* target) = 0;
  virtual int64_t IceDamage(BattleActor* target) = 0;
  virtual int64_t ThunderDamage(BattleActor* target) = 0;
  virtual void MarkDefeated() {}
  // The queued actions go with the actor.
  virtual ~BattleActor() = default;
  virtual engine::Vec2* GetPosition() { return &position; }
  // Character id of a member, monster number of an enemy.
  virtual int32_t GetNumber() = 0;
  virtual int64_t GetHp() = 0;
  virtual int64_t GetMaxHp() = 0;
  virtual int64_t GetSpeed() = 0;
  virtual int64_t GetGuardValue() = 0;
  virtual int64_t GetMagic() = 0;
  virtual void SpendCharge(int64_t /*amount*/) {}
  virtual void AddCharge(int64_t /*amount*/) {}
  // Lets pendingDamage take effect, with its shake, floating number and sounds.
  virtual void ApplyPendingDamage() = 0;
  // HP up to the maximum at most.
  virtual void Heal(int64_t amount) = 0;
  // HP up past the maximum.
  virtual void AddHp(int64_t amount) = 0;
  // Stores the modified damage as pendingDamage; nonzero when it would be lethal.
  virtual int ReceiveHit(data::ActionKind kind, int64_t damage) = 0;
  virtual void Kill() = 0;
  // Runs the front action for a frame; nonzero once the queue is empty.
  virtual int UpdateActions() = 0;
  virtual int32_t GetGunItem() { return -1; }
  virtual int32_t GetSwordItem() { return -1; }
  virtual int32_t GetArmourItem() { return -1; }
  virtual int32_t GetShieldItem() { return -1; }
  // The charge the chosen spell costs; its hit spends it.
  virtual int64_t GetLastChargeSpent() { return 0; }
  virtual void FinishingStrike(BattleActor* /*target*/) {}
  // Queues the actions of actionKind against the target.
  virtual void PerformAction(BattleActor* target) = 0;
  virtual void CountKill() = 0;
  // Asked after a lethal hit was stored: nonzero when a rescuer cancels it.
  virtual int TryRescue() = 0;
  // ChooseAction plus the actor's bookkeeping.
  virtual void DecideAction() = 0;
  virtual int WasCritical() { return lastRollCritical; }

  // Fills the shake offsets from amplitude down in steps of 0.1.
  void StartShake(float amplitude);
  // The next shake offset for a draw: added with an odd count left, subtracted with an even one,
  // so the figure jerks from side to side; 0 when not shaking.
  float TakeShakeOffset();

  void QueueAction(std::unique_ptr<BattleAction> action);
  void ClearActions() { actions.clear(); }
  // Draws the running action, if any.
  void DrawFrontAction();

  data::ActionKind actionKind = data::ActionKind::None;
  int32_t side = 0;  // 0 party member, 1 enemy
  int32_t countsAsCombatant = 0;
  int32_t lastRollCritical = 0;
  engine::Vec2 position;
  engine::Vec2 previousPosition;
  engine::Vec2 home;
  int32_t walkCounter = 0;
  ShakeOffsets shakeOffsets;
  // Refilled every turn: its nodes are recycled.
  engine::RecycledDeque<std::unique_ptr<BattleAction>> actions;
  int64_t pendingDamage = 0;  // negative heals
  int32_t noEffect = 0;

 protected:
  // The shared body of UpdateActions: the front action runs once and is deleted when finished;
  // true when the queue is empty afterwards (or was already).
  bool RunFrontAction();
};

}  // namespace scenes
