#pragma once

#include <cstdint>
#include <string>

#include "data/ActionKind.h"
#include "engine/graphics/Geometry.h"
#include "scenes/actors/BattleAction.h"

namespace scenes {

// Something travelling from the attacker to the target: a spell's beam or a bullet.
class FlightAction : public BattleAction {
 public:
  // The kind picks the sound and the colour; other kinds are silent and keep the colour.
  void Setup(const engine::Vec2* start, const engine::Vec2* end, data::ActionKind kind,
             float beamWidth);

  std::string soundEvent;
  engine::Vec2 from;
  engine::Vec2 current;
  engine::Vec2 to;
  float tail = 0.0f;
  float head = 0.0f;
  uint32_t colour = 0;  // ARGB
  float progress = 0.0f;
  float width = 1.0f;
};

// Grows from the caster to the target in ten frames, then shrinks into the target in ten more.
class MagicBeamAction : public FlightAction {
 public:
  int Update(engine::Vec2* actorPosition) override;
  // The beam's segments plus freshly drawn sparks at its ends.
  void Draw() override;

  // The point at a fraction of the way from `from` to `to`.
  engine::Vec2 Along(float fraction) const;
};

class BulletAction : public FlightAction {
 public:
  int Update(engine::Vec2* actorPosition) override;
  void Draw() override;
};

}  // namespace scenes
