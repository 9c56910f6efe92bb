#pragma once

#include "engine/app/Shell.h"

namespace scenes {

// Lets the layers below reach GameData where they may not include it: effects play their
// sound events through its sound list.
void ConnectGameServices();

// Creates the six scenes and registers each under its name.
void RegisterGameScenes(engine::SceneManager& manager);

// The whole game: its scenes and its services' shutdown order.
engine::ShellConfig GameShellConfig();

}  // namespace scenes
