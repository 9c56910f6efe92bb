/*
 * Lists the diaries found so far and shows one of them page by page. The list window reads the
 * game data's diary bitmask and builds its rows and its ids together, so row k belongs to diary
 * ids[k]. Choosing a row opens the menu system's diary page window with that diary number. The
 * page window loads that diary's text, splits it into pages and shows them one at a time. Decide
 * moves to the next page and leaves after the last one; cancel closes every window.
 */
#include "interface/windows/DiaryWindows.h"

#include "data/GameData.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/FullWidthNumber.h"
#include "platform/Sjis.h"

namespace interface {

namespace {

constexpr float kDiaryWindowX = 32;
constexpr float kDiaryWindowY = 32;

}  // namespace

DiaryListWindow::DiaryListWindow() {
  x = kDiaryWindowX;
  y = kDiaryWindowY;
}

void DiaryListWindow::Open(const WindowArgument& /*argument*/) {
  rows.clear();
  ids.clear();
  TakeContent(kListImageSize, kListImageSize).ClearAll();
  // Unsigned, so a set bit 31 ends the walk too.
  const auto bits = static_cast<uint32_t>(data::GameData::Instance()->diaryBits);
  // Bit n-1 stands for diary n, and the walk stops once no higher bit is left. For example, bits
  // 0b1010 give rows for diaries 2 and 4, and the loop ends at n = 5 because bits >> 4 is then 0.
  for (int32_t n = 1; n <= 32 && (bits >> (n - 1)) != 0; ++n) {
    if (((bits >> (n - 1)) & 1u) == 0) continue;
    rows.push_back(SJIS("日記") + FullWidthNumber(n));
    ids.push_back(n);
  }
  // The cursor is clamped before typewriting, because the list may have shrunk since it was last
  // open.
  ClampCursor();
  TypewriteRows();
}

int DiaryListWindow::OnSelect() {
  // ListWindow::Update calls this only when there is at least one row, and the cursor was clamped
  // in Open, so the at() lookup finds an entry.
  MenuSystem::Instance()->OpenWindow(MenuSystem::Instance()->diaryPage, ids.at(cursor));
  return 0;
}

DiaryPageWindow::DiaryPageWindow() {
  x = kDiaryWindowX;
  y = kDiaryWindowY;
  wrapWidth = kWrapWidth;
}

void DiaryPageWindow::Open(const WindowArgument& argument) {
  const char* text = data::GameData::Instance()->diaries().Get(std::get<int>(argument));
  TakeContent(kTextBoxImageSize, kTextBoxImageSize);
  pages.clear();
  SetPages(text ? text : "");
  NextPage();
  // This comes after the first NextPage, so this bottom replaces any bottom that call left.
  rect.bottom = kFirstPageBottom;
}

int DiaryPageWindow::Update() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.buttons[0]) {
    PlaySoundEvent(DecideSoundEvent());
    // NextPage returns false once no page is left, so the last decide returns to the list.
    if (!NextPage()) MenuSystem::Instance()->PopWindow();
    return -1;
  }
  if (pressed.buttons[1]) {
    MenuSystem::Instance()->CloseAll();
    return -1;
  }
  return 0;
}

}  // namespace interface
