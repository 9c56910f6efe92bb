/*
 * Places the awake notice at 48, 64 and rebuilds it from the layout's label texts alone.
 */
#include "interface/windows/AwakeWindow.h"

namespace interface {

AwakeWindow::AwakeWindow() {
  x = 48;
  y = 64;
  LoadLayout(kLayoutFile);
}

void AwakeWindow::Build() {
  ClearContent();
  std::vector<engine::TextRun> runs;
  AppendLabelRuns(runs);
  Render(runs);
}

}  // namespace interface
