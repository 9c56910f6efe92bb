#pragma once

#include "interface/windows/ListWindow.h"

namespace interface {

constexpr int kChoiceImageSize = 256;

// The labels a script offers as a choice; it cannot be cancelled.
class ChoiceMenu : public ListWindow {
 public:
  // The argument is the list of labels, one row each.
  void Open(const WindowArgument& argument) override;
  // Stores the row in the menu system's chosen row and pops the top window; 1.
  int OnSelect() override;
  int OnCancel() override { return 0; }
};

}  // namespace interface
