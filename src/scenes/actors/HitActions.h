#pragma once

#include <cstdint>
#include <string>

#include "data/ActionKind.h"
#include "scenes/actors/BattleAction.h"
#include "scenes/actors/BattleActor.h"

namespace scenes {

// A blow landing on the target: the damage stored by the set-up takes effect at the update.
class HitAction : public BattleAction {
 public:
  // Stores the hit in the target; nonzero when it was lethal and a rescuer cancelled it.
  int SetHit(int64_t hitAmount, BattleActor* from, BattleActor* to);
  int SetHitThirdOfMaxHp(BattleActor* from, BattleActor* to);
  int SetHitWithDefeat(int64_t hitAmount, BattleActor* from, BattleActor* to, int defeatFirst);
  // Only remembers the three; the finishing blow acts in its update.
  int Bind(int64_t hitAmount, BattleActor* from, BattleActor* to);

  int Update(engine::Vec2* actorPosition) override;
  void Draw() override {}

  std::string soundEvent;
  int64_t amount = 0;
  data::ActionKind kind = data::ActionKind::None;
  BattleActor* attacker = nullptr;
  BattleActor* target = nullptr;

 protected:
  explicit HitAction(data::ActionKind hitKind, std::string sound = {})
      : soundEvent(std::move(sound)), kind(hitKind) {}

 private:
  int StoreInTarget();
  void AddCriticalEffects();
  void AddKindEffect();
};

class SwordHitAction : public HitAction {
 public:
  explicit SwordHitAction(std::string sound)
      : HitAction(data::ActionKind::Sword, std::move(sound)) {}
};

class GunHitAction : public HitAction {
 public:
  GunHitAction() : HitAction(data::ActionKind::Gun) {}
};

class FireHitAction : public HitAction {
 public:
  FireHitAction() : HitAction(data::ActionKind::Fire) {}
};

class IceHitAction : public HitAction {
 public:
  IceHitAction() : HitAction(data::ActionKind::Ice) {}
};

class ThunderHitAction : public HitAction {
 public:
  ThunderHitAction() : HitAction(data::ActionKind::Thunder) {}
};

// Kills the target outright: no pending damage, no kill counted.
class FinishingBlowAction : public HitAction {
 public:
  explicit FinishingBlowAction(std::string sound)
      : HitAction(data::ActionKind::Sword, std::move(sound)) {}

  int Update(engine::Vec2* actorPosition) override;
};

}  // namespace scenes
