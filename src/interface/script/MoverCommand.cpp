#include "interface/script/MoverCommand.h"

namespace interface {

namespace {

constexpr float kPathStep = 0.05f;
constexpr float kShakeAmplitude = 8.0f;

}  // namespace

int MoverCommand::Update() {
  if (actor && !path.empty()) {
    actor->PlaceAt(path.front());
    path.pop_front();
  }
  return 0;
}

void MoverCommand::MoveTo(const engine::Vec2& target) {
  if (!actor) return;
  const engine::Vec2 from = actor->GetPosition();
  // A float sum, as the walk's length depends on it: t passes 1 just after 0.95.
  for (float t = 0.0f; t <= 1.0f; t += kPathStep) {
    path.push_back({from.x + (target.x - from.x) * t, from.y + (target.y - from.y) * t});
  }
}

void MoverCommand::Shake() {
  if (actor) actor->StartShake(kShakeAmplitude);
}

}  // namespace interface
