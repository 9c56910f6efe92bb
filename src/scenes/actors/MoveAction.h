#pragma once

#include <deque>
#include <string>

#include "engine/graphics/Geometry.h"
#include "scenes/actors/BattleAction.h"

namespace scenes {

// The unit vector from `from` towards `to`; zero (never NaN) when the two are the same point.
engine::Vec2 UnitVector(engine::Vec2 from, engine::Vec2 to);

// Walks the actor through its path points at a fixed speed.
class MoveAction : public BattleAction {
 public:
  MoveAction() = default;
  explicit MoveAction(std::string sound) : soundEvent(std::move(sound)) {}

  // A straight move from start to end; the number of updates it will take.
  int SetPath(const engine::Vec2* start, const engine::Vec2* end, float newSpeed);
  // Aims the velocity at the next point; an empty path keeps the velocity.
  void AimAtNextPoint(float newSpeed);
  // The updates until the path is empty, without moving this action.
  int CountFrames() const;

  int Update(engine::Vec2* actorPosition) override;
  void Draw() override {}

  engine::Vec2 position;
  engine::Vec2 velocity;
  std::deque<engine::Vec2> path;
  std::string soundEvent;
  float speed = 0.0f;
};

}  // namespace scenes
