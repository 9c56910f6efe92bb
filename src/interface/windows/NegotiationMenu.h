#pragma once

#include "interface/windows/ListWindow.h"

namespace interface {

// The options offered to a beaten monster; they cannot be cancelled.
class NegotiationMenu : public ListWindow {
 public:
  static constexpr const char* kLayoutFileName = "negotiation.txt";
  // What decide on row 0 returns; row n gives kFirstCode + n.
  static constexpr int kFirstCode = 8;

  NegotiationMenu();

  int OnSelect() override { return cursor + kFirstCode; }
  int OnCancel() override { return 0; }
};

}  // namespace interface
