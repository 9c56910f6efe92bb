#pragma once

#include <deque>
#include <memory>
#include <string>

#include "engine/graphics/Geometry.h"
#include "interface/effects/Effect.h"

namespace interface {

class TextBox;

// One leg of a path: where it ends and how many updates it takes (at least 1).
struct Waypoint {
  float x = 0;
  float y = 0;
  float frames = 1;
};

// A sprite flying along waypoints (a boss ally joining), with an optional caption box.
class PathEffect : public Effect {
 public:
  PathEffect();
  ~PathEffect() override;

  // Takes every waypoint of source, which ends empty; an empty caption text shows no box.
  void Setup(std::string packName, std::string imageName, std::string captionText,
             engine::Vec2 start, std::deque<Waypoint>& source);
  int Update() override;
  void Draw() override;

  int framesLeft = 0;
  std::deque<Waypoint> waypoints;
  std::unique_ptr<TextBox> caption;  // drawn, never updated

 private:
  void AimNextWaypoint();
};

}  // namespace interface
