#pragma once

#include <string>

namespace engine {

// One game screen. The scene manager owns it, switches to it by name and drives it once per frame.
class Scene {
 public:
  virtual ~Scene() = default;
  // Nonzero when the scene wants to leave; its next-scene name then says where (empty: quit).
  virtual int Update() = 0;
  virtual void Enter() = 0;
  virtual void Leave() = 0;
  // Queues this frame's drawing.
  virtual void Draw() = 0;
  virtual std::string GetNextSceneName() { return nextSceneName; }

  int state = 1;
  std::string nextSceneName;
};

}  // namespace engine
