#pragma once

#include <string>

namespace engine {

// A mailbox through which windows and battles deep inside a scene ask it to change scene.
struct SceneChangeRequest {
  std::string sceneName;
  int pending = 0;
};

extern SceneChangeRequest g_schoolSceneRequest;
extern SceneChangeRequest g_dungeonSceneRequest;

void RequestSchoolSceneChange(const std::string& name);
void RequestDungeonSceneChange(const std::string& name);

}  // namespace engine
