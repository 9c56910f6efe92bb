/*
 * Keeps the stack of open menu windows and opens the shared windows with their arguments. Opening
 * a window calls its Open with the argument and then pushes it. Popping closes the window it takes
 * off. Updates reach only the top window, while every stacked window is drawn, bottom first.
 */
#include "interface/menus/MenuSystem.h"

namespace interface {

namespace {

constexpr float kChoiceMenuX = 32;
constexpr float kChoiceMenuY = 32;

}  // namespace

MenuSystem::MenuSystem() {
  choiceMenu.x = kChoiceMenuX;
  choiceMenu.y = kChoiceMenuY;
}

void MenuSystem::OpenWindow(Window& window, const WindowArgument& argument) {
  window.Open(argument);
  PushWindow(window);
}

void MenuSystem::PushWindow(Window& window) { stack_.push_back(&window); }

void MenuSystem::PopWindow() {
  if (stack_.empty()) return;
  Window* top = stack_.back();
  stack_.pop_back();
  top->Close();
}

// Pops until the stack is empty, so the windows close top first, and a window stacked twice is
// closed twice.
void MenuSystem::CloseAll() {
  while (!stack_.empty()) PopWindow();
}

Window* MenuSystem::SecondFromTop() const {
  return stack_.size() < 2 ? nullptr : stack_[stack_.size() - 2];
}

Window* MenuSystem::TopWindow() const { return stack_.empty() ? nullptr : stack_.back(); }

void MenuSystem::DrawWindows() {
  // By index: a Draw may not change the stack, but an index stays valid if it does.
  for (size_t i = 0; i < stack_.size(); ++i) stack_[i]->Draw();
}

int MenuSystem::UpdateTopWindow() {
  Window* top = TopWindow();
  return top ? top->Update() : static_cast<int>(WindowCode::Stay);
}

void MenuSystem::OpenMessage(const std::string& text) { OpenWindow(messageBox, text); }

void MenuSystem::OpenMonsterRecord() { OpenWindow(monsterRecordWindow, 0); }

void MenuSystem::OpenDrumWindow(const std::string& text, int32_t monster, int32_t previousMask) {
  if (!DrumWindow::ShowsMonster(monster)) {
    OpenMessage("");
    return;
  }
  // Setup takes the place of Open, so the drum window is pushed without a WindowArgument.
  drumWindow.Setup(text, monster, previousMask);
  PushWindow(drumWindow);
}

void MenuSystem::OpenChoiceMenu(const std::deque<std::string>& labels) {
  OpenWindow(choiceMenu, labels);
}

void MenuSystem::OpenScriptWindow(const std::string& fileAndLabel, const std::string& nextScene) {
  scriptWindow.SetNextScene(nextScene);
  OpenWindow(scriptWindow, fileAndLabel);
}

// The diary list takes no argument, hence the empty monostate.
void MenuSystem::OpenDiaryList() { OpenWindow(diaryList, std::monostate{}); }

}  // namespace interface
