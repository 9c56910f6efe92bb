#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/app/Scene.h"

namespace engine {

class SceneManager {
 public:
  SceneManager() = default;
  // Deletes every registered scene in name order, without calling Leave.
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // 1, taking the scene; 0 when the name is taken, and the scene then stays the caller's.
  int RegisterScene(const std::string& name, std::unique_ptr<Scene>&& scene);
  Scene* FindScene(const std::string& name) const;
  // 0 for an unregistered name; otherwise Leave on the old scene, Enter on the new one, and 1.
  int ChangeScene(const std::string& name);
  // 1 when the current scene's next-scene name is empty (quit); otherwise changes scene and gives
  // 0.
  int TakeTransition();
  // One frame; nonzero means the game is to quit.
  int Tick();

  Scene* current() const { return current_; }
  Scene* previous() const { return previous_; }

 private:
  Scene* current_ = nullptr;
  Scene* previous_ = nullptr;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
};

}  // namespace engine
