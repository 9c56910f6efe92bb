/*
 * Base for vertical pointer lists. Rows come either from a layout file (OpenLayout, which calls
 * BeginRows and RenderRows) or from a subclass that fills rows and calls TypewriteRows. Each
 * frame, Update reads the pressed state, moves the cursor with wrap-around, and hands decide to
 * OnSelect (after the decide sound) or cancel to OnCancel. Draw widens the content rectangle 16
 * pixels to the left for the frame and puts the pointer at row cursor.
 */
#include "interface/windows/ListWindow.h"

#include <iostream>

#include "engine/files/ArchiveIndex.h"
#include "engine/files/TextReader.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"

namespace interface {

const std::string& DecideSoundEvent() { return SJIS("決定ボタンを押した時"); }

void ListWindow::Open(const WindowArgument& argument) {
  OpenLayout(std::get<std::string>(argument));
}

void ListWindow::OpenLayout(const std::string& layoutFileName) {
  BeginRows(kListImageSize);
  std::deque<engine::LayoutEntry> entries;
  // A layout found without rows the reader has told of.
  if (!engine::LoadLayoutTable(layoutFileName, entries)) {
    engine::ArchiveIndex::Instance()->TellOnce(
        layoutFileName, "list window",
        "layout \"" + platform::Cp932ToUtf8(layoutFileName) + "\" is missing");
  }
  std::vector<engine::TextRun> runs;
  for (const engine::LayoutEntry& entry : entries) {
    runs.push_back(WhiteRun(entry.text, entry.x, entry.y));
    // There is one row per entry in file order, so the cursor's index names the entry's text.
    rows.push_back(entry.text);
  }
  RenderRows(runs);
}

engine::TextImage& ListWindow::BeginRows(int size) {
  engine::TextImage& image = TakeContent(size, size);
  image.ClearAll();
  rows.clear();
  // Layout lists always start on row 0. Typewritten lists instead keep their cursor and call
  // ClampCursor.
  cursor = 0;
  return image;
}

void ListWindow::RenderRows(const std::vector<engine::TextRun>& runs) {
  if (content) content->DrawRuns(runs, rect, kListWrapWidth);
}

engine::TextRun ListWindow::WhiteRun(const std::string& text, float x, float y) {
  engine::TextRun run;
  run.fontHeight = engine::kTextFontHeight;
  run.x = x;
  run.y = y;
  run.color = 0xFFFFFF;
  DecodeText(text, run.codes);
  return run;
}

void ListWindow::TypewriteRows() {
  std::string text;
  for (const std::string& row : rows) {
    if (!text.empty()) text += "\r\n";
    text += row;
  }
  if (content) content->Typewrite(text, engine::kTextFontHeight);
  rect = engine::TextImage::MeasureTextBlock(text, engine::kTextFontHeight);
  // Room is added for the pointer column.
  rect.right += kPointerColumn;
}

void ListWindow::ClampCursor() {
  const int count = static_cast<int>(rows.size());
  // The upper clamp runs first, so an empty list gives -1 and then 0. For example, 3 rows with
  // cursor 5 give 2.
  if (cursor >= count) cursor = count - 1;
  if (cursor < 0) cursor = 0;
}

void ListWindow::Draw() {
  const engine::Vec2 at{x, y};
  // The frame starts 16 pixels left of the content so the pointer sits inside it.
  const engine::IntRect framed{rect.left - 16, rect.top, rect.right, rect.bottom};
  DrawWindowFrame(framed, kWindowLayer, nullptr, &at);
  const engine::Vec2 pointer{x + static_cast<float>(rect.left) - 16.0f,
                             y + static_cast<float>(rect.top + kListRowHeight * cursor)};
  DrawPointer(nullptr, &pointer);
  if (content) content->Draw(kWindowLayer, nullptr, &at, 1.0f);
}

void ListWindow::MoveCursor(int step) {
  // An empty list has no row to move to; the pointer stays on 0.
  const int count = static_cast<int>(rows.size());
  if (count == 0) return;
  cursor += step;
  // The cursor wraps in both directions: stepping up from 0 goes to count - 1, and stepping down
  // past the end goes to 0.
  if (cursor < 0) cursor = count - 1;
  if (cursor >= count) cursor = 0;
}

int ListWindow::Update() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.y < 0)
    MoveCursor(-1);
  else if (pressed.y > 0)
    MoveCursor(+1);
  // With no rows decide counts as not pressed.
  if (pressed.buttons[0] && !rows.empty()) {
    PlaySoundEvent(DecideSoundEvent());
    return OnSelect();
  }
  // Cancel is checked after decide, so a frame with both pressed on a non-empty list only selects.
  if (pressed.buttons[1]) return OnCancel();
  return 0;
}

int PopWindowOnCancel() {
  MenuSystem::Instance()->PopWindow();
  return 0;
}

}  // namespace interface
