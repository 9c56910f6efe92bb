#include "scenes/actors/MoveAction.h"

#include <cmath>

#include "scenes/actors/ActionSound.h"

namespace scenes {

engine::Vec2 UnitVector(engine::Vec2 from, engine::Vec2 to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0f) return {};
  return {dx / length, dy / length};
}

namespace {

engine::Vec2 AimedVelocity(engine::Vec2 from, engine::Vec2 to, float speed) {
  const engine::Vec2 unit = UnitVector(from, to);
  return {unit.x * speed, unit.y * speed};
}

// One frame of stepping towards *front; true when it was reached, front then being the next
// point. A step too small to move the point any more (or a NaN) counts as arriving, so a move
// always ends.
bool Step(engine::Vec2& position, engine::Vec2& velocity, const engine::Vec2*& front,
          const engine::Vec2* end, float speed) {
  const engine::Vec2 before = position;
  position.x += velocity.x;
  position.y += velocity.y;
  if (front == end) return false;
  const engine::Vec2 target = *front;
  const float toward = velocity.x * (target.x - position.x) + velocity.y * (target.y - position.y);
  const bool stuck = position.x == before.x && position.y == before.y;
  if (toward > 0.0f && !stuck) return false;
  position = target;
  ++front;
  if (front != end) velocity = AimedVelocity(position, *front, speed);
  return true;
}

}  // namespace

int MoveAction::SetPath(const engine::Vec2* start, const engine::Vec2* end, float newSpeed) {
  speed = newSpeed;
  path.assign(1, *end);
  position = *start;
  AimAtNextPoint(newSpeed);
  return CountFrames();
}

void MoveAction::AimAtNextPoint(float newSpeed) {
  if (!path.empty()) velocity = AimedVelocity(position, path.front(), newSpeed);
}

int MoveAction::CountFrames() const {
  // Walked over the path in place: counting copies nothing.
  engine::Vec2 p = position;
  engine::Vec2 v = velocity;
  const engine::Vec2* front = path.cbegin();
  int frames = 0;
  while (front != path.cend()) {
    Step(p, v, front, path.cend(), speed);
    ++frames;
  }
  return frames;
}

int MoveAction::Update(engine::Vec2* actorPosition) {
  PlaySoundOnce(soundEvent);
  const engine::Vec2* front = path.cbegin();
  if (Step(position, velocity, front, path.cend(), speed)) path.pop_front();
  if (actorPosition) *actorPosition = position;
  return path.empty() ? 1 : 0;
}

}  // namespace scenes
