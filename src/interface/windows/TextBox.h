#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/IntRect.h"
#include "engine/text/TextWithData.h"
#include "interface/windows/Window.h"

namespace interface {

constexpr int kTextBoxImageSize = 512;

// Shows a text page by page, a page per comma-separated piece; decide or cancel turns to the next
// page, and after the last one the box pops the menu system's top window. Data in a text, such as
// a name, is shown as it is: its commas cut no page and its backslashes break no line.
class TextBox : public Window {
 public:
  TextBox();

  // The argument is the text, words alone or with data.
  void Open(const WindowArgument& argument) override;
  void Draw() override;
  int Update() override;
  virtual void OnPageShown() {}

  // 1 when a page was shown.
  int ShowText(std::string_view text);
  int ShowText(const engine::TextWithData& text);
  void SetPages(std::string_view text);
  void SetPages(const engine::TextWithData& text);
  // 1 when a page was shown, 0 when none was left (the image stays blank).
  int NextPage();

  engine::IntRect rect;
  int wrapWidth = 512;
  std::deque<std::string> pages;
  // The data of each page, in step with pages (SetPages fills both, NextPage takes from both);
  // pages set by hand carry none.
  std::deque<std::vector<engine::Span>> pageData;
};

// The fixed 512 x 128 message window at the bottom of the screen.
class MessageTextBox : public TextBox {
 public:
  MessageTextBox();

  void Draw() override;
  void OnPageShown() override;
};

}  // namespace interface
