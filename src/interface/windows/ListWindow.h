#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/text/IntRect.h"
#include "engine/text/TextRun.h"
#include "interface/windows/Window.h"

namespace interface {

constexpr int kListImageSize = 512;
constexpr int kListRowHeight = 18;
constexpr int kListWrapWidth = 512;
// The sound every decide in a window plays.
const std::string& DecideSoundEvent();

// A vertical list of text rows with a pointer: the vertical axis moves it with wrap-around,
// decide asks the subclass what the row means, cancel what cancelling means.
class ListWindow : public Window {
 public:
  // The argument is the name of a window layout file; its rows are x, y and text.
  void Open(const WindowArgument& argument) override;
  void Draw() override;
  int Update() override;

  virtual int OnSelect() = 0;
  virtual int OnCancel() = 0;

  engine::IntRect rect;
  int cursor = 0;
  std::deque<std::string> rows;

 protected:
  void OpenLayout(const std::string& layoutFileName);
  // Clears the image (taken at size x size when none is held), the rows and the cursor.
  engine::TextImage& BeginRows(int size);
  // Renders the runs and sets the content rectangle to what they cover.
  void RenderRows(const std::vector<engine::TextRun>& runs);
  static engine::TextRun WhiteRun(const std::string& text, float x, float y);

 private:
  void MoveCursor(int step);
};

}  // namespace interface
