#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "engine/RecycledBlocks.h"
#include "engine/graphics/Geometry.h"
#include "scenes/actors/BattleAction.h"
#include "scenes/actors/BattleActor.h"

namespace scenes {

// Twenty frames of gathering strength, then the charge goes up.
class ChargeAction : public BattleAction {
 public:
  ChargeAction();
  // The charge gained is twice the actor's magic.
  void SetActor(BattleActor* who);
  int Update(engine::Vec2* actorPosition) override;
  void Draw() override;

  std::string soundEvent;
  int counter = 20;
  int64_t amount = 100;
  BattleActor* actor = nullptr;
};

// Twenty frames behind the shield; the heal comes with the first.
class GuardAction : public BattleAction {
 public:
  GuardAction();
  // The heal is half the actor's guard value.
  void SetActor(BattleActor* who);
  int Update(engine::Vec2* actorPosition) override;
  void Draw() override;

  std::string soundEvent;
  int counter = 20;
  int64_t amount = 0;
  BattleActor* actor = nullptr;
};

// Flips a party member's facing. The member is seen through its facing flag only.
class TurnAroundAction : public BattleAction {
 public:
  explicit TurnAroundAction(int32_t* facingFlag = nullptr) : facing(facingFlag) {}
  int Update(engine::Vec2* actorPosition) override;
  void Draw() override {}

  int32_t* facing = nullptr;
};

// A volley: one bullet a frame at a random target point while more than twenty frames are left.
class RapidFireAction : public BattleAction {
 public:
  explicit RapidFireAction(std::string sound) : soundEvent(std::move(sound)) {}
  // The shooter is a party member; its facing flag tells which side the muzzle is on.
  void Setup(int frames, BattleActor* from, const int32_t* facingFlag,
             const std::deque<engine::Vec2>& points);
  int Update(engine::Vec2* actorPosition) override;
  void Draw() override {}

  std::string soundEvent;
  int framesLeft = 0;
  int delay = 0;
  engine::RecycledDeque<engine::Vec2> targetPoints;
  BattleActor* shooter = nullptr;
  const int32_t* shooterFacing = nullptr;
};

// An enemy's idle turn: twenty-one frames, flashing twice.
class WaitAction : public BattleAction {
 public:
  // Draws the enemy fitted and additive with the given argument (the enemy's own draw).
  using FlashDraw = std::function<void(int)>;

  int Update(engine::Vec2* actorPosition) override;
  void Draw() override;

  int counter = 0;
  FlashDraw flash;  // empty: no actor
};

}  // namespace scenes
