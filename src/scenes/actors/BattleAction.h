#pragma once

#include "engine/RecycledBlocks.h"
#include "engine/graphics/Geometry.h"

namespace scenes {

// A small timed step an actor queues (a move, a hit, a spell); only the front one of an actor's
// queue runs and draws. A fight makes and drops them every turn, so they live in recycled blocks.
class BattleAction : public engine::RecycledAllocation {
 public:
  BattleAction() = default;
  BattleAction(const BattleAction&) = delete;
  BattleAction& operator=(const BattleAction&) = delete;
  virtual ~BattleAction() = default;

  // One frame, moving the actor through position; nonzero when finished.
  virtual int Update(engine::Vec2* position) = 0;
  virtual void Draw() = 0;
};

}  // namespace scenes
