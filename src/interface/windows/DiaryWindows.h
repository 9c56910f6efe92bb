#pragma once

#include <cstdint>
#include <deque>

#include "interface/windows/ListWindow.h"
#include "interface/windows/TextBox.h"

namespace interface {

// The diaries found so far, one row each ("日記" and the number in full-width digits).
class DiaryListWindow : public ListWindow {
 public:
  DiaryListWindow();

  // No argument. The cursor is kept from the last opening, on a row.
  void Open(const WindowArgument& argument) override;
  // Opens the diary of the row.
  int OnSelect() override;
  int OnCancel() override { return PopWindowOnCancel(); }

  std::deque<int32_t> ids;  // the diary number of each row
};

// One diary, page by page, in a narrow column; cancel leaves every window at once.
class DiaryPageWindow : public TextBox {
 public:
  static constexpr int kWrapWidth = 320;
  static constexpr int kFirstPageBottom = 416;

  DiaryPageWindow();

  // The argument is the diary number; a number without a diary shows an empty page.
  void Open(const WindowArgument& argument) override;
  int Update() override;
};

}  // namespace interface
