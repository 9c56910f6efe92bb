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
// Where the pointer stands left of the rows of a typewritten list.
constexpr int kPointerColumn = 16;
// The sound every decide in a window plays.
const std::string& DecideSoundEvent();

// A vertical list of text rows with a pointer: the vertical axis moves it with wrap-around,
// decide asks the subclass what the row means, cancel what cancelling means. A list with no rows
// ignores decide, so no OnSelect ever sees a cursor without its row.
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
  // Writes the rows into the content image in one pass, one line each, and sets the content
  // rectangle to what they cover, widened by 16 pixels on the right.
  void TypewriteRows();
  // Keeps a cursor kept from an earlier opening on a row (0 with no rows).
  void ClampCursor();

 private:
  void MoveCursor(int step);
};

// The cancel of the lists that lead back to the window below: pops the top window, 0.
int PopWindowOnCancel();

}  // namespace interface
