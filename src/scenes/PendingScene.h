#pragma once

#include "engine/app/Scene.h"

namespace scenes {

// Stands in for a scene whose screen is not built yet: draws nothing and never asks to leave.
class PendingScene final : public engine::Scene {
 public:
  int Update() override { return 0; }
  void Enter() override {}
  void Leave() override {}
  void Draw() override {}
};

}  // namespace scenes
