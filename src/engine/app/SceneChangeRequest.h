#pragma once

#include <string>

namespace engine {

// The one request through which windows and battles deep inside the running scene ask it to
// change to the scene registered under sceneName. Only the running scene reads it; each scene
// that reads it clears it when it enters, and only through ClearSceneChangeRequest.
struct SceneChangeRequest {
  std::string sceneName;
  int pending = 0;
};

extern SceneChangeRequest g_sceneChangeRequest;

void RequestSceneChange(const std::string& name);
void ClearSceneChangeRequest();

}  // namespace engine
