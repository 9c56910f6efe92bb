#include "interface/effects/PathEffect.h"

#include <algorithm>
#include <utility>

#include "interface/windows/TextBox.h"

namespace interface {

PathEffect::PathEffect() = default;
PathEffect::~PathEffect() = default;

void PathEffect::Setup(std::string packName, std::string imageName, std::string captionText,
                       engine::Vec2 start, std::deque<Waypoint>& source) {
  pack = std::move(packName);
  image = std::move(imageName);
  position = start;
  waypoints.clear();
  while (!source.empty()) {
    waypoints.push_back(source.front());
    source.pop_front();
  }
  AimNextWaypoint();
  if (!captionText.empty()) {
    caption = std::make_unique<TextBox>();
    caption->Open(WindowArgument(std::move(captionText)));
  }
}

void PathEffect::AimNextWaypoint() {
  if (waypoints.empty()) {
    // Nothing to fly to: stand still and end at the first update.
    framesLeft = 0;
    velocity = {};
    return;
  }
  const Waypoint& next = waypoints.front();
  // A leg shorter than one update would divide by zero; it is taken in one.
  const float frames = std::max(next.frames, 1.0f);
  framesLeft = static_cast<int>(frames);
  velocity = {(next.x - position.x) / frames, (next.y - position.y) / frames};
}

int PathEffect::Update() {
  position.x += velocity.x;
  position.y += velocity.y;
  framesLeft -= 1;
  if (framesLeft >= 1) return 0;
  if (!waypoints.empty()) waypoints.pop_front();
  if (waypoints.empty()) return 1;
  AimNextWaypoint();
  return 0;
}

void PathEffect::Draw() {
  Effect::Draw();
  if (caption) caption->Draw();
}

}  // namespace interface
