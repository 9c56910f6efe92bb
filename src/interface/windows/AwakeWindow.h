#pragma once

#include "interface/windows/LayoutPage.h"

namespace interface {

// The fixed notice a beat rush shows while a member may awaken: the texts of "awake.txt" only.
// Made, placed and owned by the rush.
class AwakeWindow : public LayoutPage {
 public:
  static constexpr const char* kLayoutFile = "awake.txt";

  AwakeWindow();

  void Build() override;
  // Never closes itself.
  int Update() override { return 0; }
  void Notify(int* /*argument*/) override { Build(); }
};

}  // namespace interface
