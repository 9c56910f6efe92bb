#pragma once

#include <memory>

#include "engine/app/Scene.h"
#include "interface/windows/TextBox.h"

namespace scenes {

// Chooses which joypad buttons decide and cancel. There is no cancel: the scene is left by
// setting both buttons and confirming.
class JoypadConfigScene final : public engine::Scene {
 public:
  enum State { kWaitForDecide = 2, kWaitForCancel = 3, kWaitForConfirm = 4 };

  int Update() override;
  void Enter() override;
  void Leave() override;
  void Draw() override;

  std::unique_ptr<interface::TextBox> titleBox;
  std::unique_ptr<interface::TextBox> messageBox;
};

}  // namespace scenes
