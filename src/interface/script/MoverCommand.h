#pragma once

#include <deque>

#include "engine/graphics/Geometry.h"
#include "interface/script/ScriptCommand.h"

namespace interface {

// What a script may do to a battle figure. The battle implements it over its actor, since the
// interface layer does not see the battle's classes.
class ScriptActor {
 public:
  virtual ~ScriptActor() = default;
  virtual engine::Vec2 GetPosition() = 0;
  // The figure's position and home both become place, and it stops walking (walk counter 0).
  virtual void PlaceAt(engine::Vec2 place) = 0;
  virtual void StartShake(float amplitude) = 0;
};

// Walks a battle figure along a path, one point a frame. Never done; never owns its actor.
class MoverCommand : public ScriptCommand {
 public:
  explicit MoverCommand(ScriptActor* actor) : actor(actor) {}

  int Update() override;
  void Draw() override {}
  MoverCommand* AsMover() override { return this; }

  // Appends 20 points from the actor's position now towards target, stopping 5 % short of it.
  void MoveTo(const engine::Vec2& target);
  void Shake();

  ScriptActor* actor;
  std::deque<engine::Vec2> path;
};

}  // namespace interface
