#pragma once

#include "interface/windows/ListWindow.h"
#include "interface/windows/TextBox.h"
#include "interface/windows/Window.h"

namespace scenes {

// The club list with the club's cursor: the member to send away.
class DismissSelector : public interface::Window {
 public:
  DismissSelector();

  // The club list built afresh, the cursor on its first member.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  // Decide asks for confirmation, cancel closes. Always 0.
  int Update() override;
};

// Asks whether the chosen member really goes; the rows of "sure.txt": the first confirms, any
// other declines. Either way both windows close, back to the clubroom menu.
class DismissConfirm : public interface::ListWindow {
 public:
  static constexpr int kImageSize = 256;

  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  int OnSelect() override;
  // Cancel is ignored: a row must be chosen.
  int OnCancel() override { return 0; }

  interface::TextBox questionBox;
};

}  // namespace scenes
