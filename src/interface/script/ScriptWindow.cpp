/*
 * Runs the ending script inside a menu window; when the script ends, the window requests the scene
 * it was handed and closes every open window.
 */
#include "interface/script/ScriptWindow.h"

#include <string>
#include <variant>

#include "engine/app/SceneChangeRequest.h"
#include "interface/menus/MenuSystem.h"

namespace interface {

void ScriptWindow::Open(const WindowArgument& argument) {
  if (const auto* start = std::get_if<ScriptStart>(&argument)) {
    // With an empty label only the file is passed, so play starts at the first line.
    player.StartEnding(start->label.empty() ? start->file : start->file + "," + start->label);
    return;
  }
  player.StartEnding(std::get<std::string>(argument));
}

void ScriptWindow::Draw() { player.Draw(); }

int ScriptWindow::Update() {
  if (player.Update() != 1) return 0;
  engine::RequestSceneChange(nextScene_);
  MenuSystem::Instance()->CloseAll();
  return 1;
}

}  // namespace interface
