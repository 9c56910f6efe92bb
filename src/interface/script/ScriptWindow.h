#pragma once

#include "interface/script/ScriptPlayer.h"
#include "interface/windows/Window.h"

namespace interface {

// Plays the ending; when its script ends it asks the running scene for the credits. No content
// image of its own.
class ScriptWindow : public Window {
 public:
  // The argument is "file,label" (CP932), or a ScriptStart.
  void Open(const WindowArgument& argument) override;
  void Draw() override;
  // 1 once the script has ended, every window closed and "CREDIT" requested; else 0.
  int Update() override;

  ScriptPlayer player;
};

}  // namespace interface
