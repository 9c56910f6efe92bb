/*
 * Runs dismissal as two stacked windows. The selector shows the club list with the club's cursor,
 * and decide pushes the confirmation. The confirmation's first row removes the member at that
 * cursor, and then both windows pop.
 */
#include "scenes/club/DismissWindows.h"

#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubCursor.h"
#include "scenes/club/ClubroomWindows.h"

namespace scenes {
namespace {

constexpr float kSelectorX = 256;
constexpr float kSelectorY = 48;
constexpr float kConfirmX = 320;
constexpr float kConfirmY = 160;
constexpr int kConfirmRow = 0;

interface::MenuSystem& Menus() {
  return *interface::MenuSystem::Instance();
}

}  // namespace

DismissSelector::DismissSelector() {
  x = kSelectorX;
  y = kSelectorY;
}

void DismissSelector::Open(const interface::WindowArgument& /*argument*/) {
  Club& club = *Club::Instance();
  // The names stand right of the pointer's column; a long one ends at the screen's right frame.
  (void)club.BuildClubList(interface::ContentRightOnScreen(x) - Club::kPointerColumn);
  club.cursor = 0;
}

void DismissSelector::Draw() {
  Club::Instance()->DrawClubList(interface::kWindowLayer, {x, y}, 1.0f);
}

int DismissSelector::Update() {
  MoveClubCursor();
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.buttons[0]) {
    // Decide plays its sound before the confirmation opens over the selector.
    interface::PlaySoundEvent(interface::DecideSoundEvent());
    Menus().OpenWindow(ClubroomWindows::Instance()->dismissConfirm, {});
  } else if (pressed.buttons[1]) {
    Menus().PopWindow();
  }
  return 0;
}

void DismissConfirm::Open(const interface::WindowArgument& /*argument*/) {
  x = kConfirmX;
  y = kConfirmY;
  TakeContent(kImageSize, kImageSize);
  // The box keeps its own place at the top left.
  questionBox.Open(SJIS("本当に退部させますか？"));
  OpenLayout("sure.txt");
  cursor = 0;
}

void DismissConfirm::Draw() {
  questionBox.Draw();
  ListWindow::Draw();
}

int DismissConfirm::OnSelect() {
  if (cursor == kConfirmRow) Club::Instance()->RemoveClubMemberAtCursor();
  // The first pop closes this confirmation and the second closes the selector beneath it.
  Menus().PopWindow();
  Menus().PopWindow();
  return 0;
}

}  // namespace scenes
