#pragma once

#include <string>
#include <utility>

#include "interface/script/ScriptPlayer.h"
#include "interface/windows/Window.h"

namespace interface {

// Plays the ending; when its script ends it asks the running scene for the scene it was handed.
// No content image of its own.
class ScriptWindow : public Window {
 public:
  // The argument is "file,label" (CP932), or a ScriptStart.
  void Open(const WindowArgument& argument) override;
  void Draw() override;
  // 1 once the script has ended, every window closed and the next scene requested; else 0.
  int Update() override;

  // The scene the end of the script asks for; the opener hands it in, the window names none.
  void SetNextScene(std::string name) { nextScene_ = std::move(name); }

  ScriptPlayer player;

 private:
  std::string nextScene_;
};

}  // namespace interface
