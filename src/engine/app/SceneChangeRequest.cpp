/*
 * Sets and clears the one scene-change request; a new request replaces any name still pending.
 */
#include "engine/app/SceneChangeRequest.h"

namespace engine {

SceneChangeRequest g_sceneChangeRequest;

void RequestSceneChange(const std::string& name) {
  g_sceneChangeRequest.sceneName = name;
  g_sceneChangeRequest.pending = 1;
}

// The name is cleared along with the flag, so an old name never comes back with a later request.
void ClearSceneChangeRequest() {
  g_sceneChangeRequest.pending = 0;
  g_sceneChangeRequest.sceneName.clear();
}

}  // namespace engine
