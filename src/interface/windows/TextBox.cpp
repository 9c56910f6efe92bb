#include "interface/windows/TextBox.h"

#include "engine/files/TextReader.h"
#include "engine/input/InputDevice.h"
#include "engine/text/TextRun.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/WindowDrawing.h"

namespace interface {

namespace {

constexpr int kMessageWidth = 512;
constexpr int kMessageHeight = 128;
constexpr int kArrowDown = 3;

}  // namespace

TextBox::TextBox() {
  x = 32;
  y = 32;
}

void TextBox::Open(const WindowArgument& argument) {
  const std::string& text = std::get<std::string>(argument);
  TakeContent(kTextBoxImageSize, kTextBoxImageSize);
  ShowText(text);
}

int TextBox::ShowText(std::string_view text) {
  SetPages(text);
  return NextPage();
}

void TextBox::SetPages(std::string_view text) {
  // The text may be one of the pages themselves.
  const std::string copy(text);
  pages.clear();
  for (std::string_view piece : engine::CutFields(copy, ",")) pages.emplace_back(piece);
}

int TextBox::NextPage() {
  if (content) content->ClearAll();
  if (pages.empty()) return 0;
  engine::TextRun run;
  DecodeText(pages.front(), run.codes);
  pages.pop_front();
  // A box that was never opened has no image; its rectangle stays as it was.
  if (content) content->DrawRuns({run}, rect, wrapWidth);
  OnPageShown();
  return 1;
}

void TextBox::Draw() {
  const engine::Vec2 at{x, y};
  DrawWindowFrame(rect, kWindowLayer, nullptr, &at);
  if (content) content->Draw(kWindowLayer, nullptr, &at, 1.0f);
}

int TextBox::Update() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.buttons[0]) {
    PlaySoundEvent(DecideSoundEvent());
    if (NextPage()) return 0;
    MenuSystem::Instance()->PopWindow();
    return -1;
  }
  if (pressed.buttons[1]) {
    if (!NextPage()) MenuSystem::Instance()->PopWindow();
    return -1;
  }
  return 0;
}

MessageTextBox::MessageTextBox() {
  x = 64;
  y = 320;
}

void MessageTextBox::OnPageShown() {
  rect.right = kMessageWidth;
  rect.bottom = kMessageHeight;
}

void MessageTextBox::Draw() {
  TextBox::Draw();
  if (pages.empty()) return;
  const engine::Vec2 corner{x + static_cast<float>(rect.right - rect.left) - 1.0f,
                            y + static_cast<float>(rect.bottom - rect.top) - 1.0f};
  DrawCursorArrow(kArrowDown, &corner);
}

}  // namespace interface
