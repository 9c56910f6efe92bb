#pragma once

#include "engine/app/Shell.h"

namespace scenes {

// Creates the six scenes and registers each under its name.
void RegisterGameScenes(engine::SceneManager& manager);

// The whole game: its scenes and its services' shutdown order.
engine::ShellConfig GameShellConfig();

}  // namespace scenes
