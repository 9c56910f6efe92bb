#include "engine/app/SceneChangeRequest.h"

namespace engine {

// Built in this order before the game starts: the dungeon request's name, then the school
// request's.
SceneChangeRequest g_dungeonSceneRequest;
SceneChangeRequest g_schoolSceneRequest;

void RequestSchoolSceneChange(const std::string& name) {
  g_schoolSceneRequest.sceneName = name;
  g_schoolSceneRequest.pending = 1;
}

void RequestDungeonSceneChange(const std::string& name) {
  g_dungeonSceneRequest.sceneName = name;
  g_dungeonSceneRequest.pending = 1;
}

}  // namespace engine
