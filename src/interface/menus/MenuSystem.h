#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/Singleton.h"
#include "interface/script/ScriptWindow.h"
#include "interface/windows/ChoiceMenu.h"
#include "interface/windows/DiaryWindows.h"
#include "interface/windows/MonsterBookWindows.h"
#include "interface/windows/TextBox.h"
#include "interface/windows/Window.h"

namespace interface {

// What Update returns to whoever updates the menu system's stack.
enum class WindowCode : int {
  Stay = 0,
  Closed = -1,  // the window closed itself, or a text box turned a page on cancel
  Done = 1,     // a choice was made, or a script ended
  Escape = 5,   // escape chosen in the command menu of a dungeon
};

// Owns the windows of the school and dungeon scenes, each built once and reused, and the stack of
// the open ones: the bottom window at the front, the top at the back. Only the top window gets
// input; every stacked window is drawn, bottom first.
class MenuSystem : public engine::Singleton<MenuSystem> {
 public:
  // Open, then push. The same window may stand on the stack more than once.
  void OpenWindow(Window& window, const WindowArgument& argument);
  void PushWindow(Window& window);
  // Nothing when the stack is empty; else closes the top window and removes it.
  void PopWindow();
  void CloseAll();

  // The window just below the top one; null with fewer than two open.
  Window* SecondFromTop() const;
  // Null when none is open.
  Window* TopWindow() const;
  size_t OpenCount() const { return stack_.size(); }
  bool AnyOpen() const { return !stack_.empty(); }

  void DrawWindows();
  // Update of the top window only and its result; 0 when none is open.
  [[nodiscard]] int UpdateTopWindow();

  void OpenMessage(const std::string& text);
  // The monster book's list; the field command menu opens it only while some monster is known.
  void OpenMonsterRecord();
  // The drum window set up with the fact's sentence, the monster and its bits before the fact.
  // A monster outside the book (no fact was found) shows an empty message box instead, which
  // closes on the first press.
  void OpenDrumWindow(const std::string& text, int32_t monster, int32_t previousMask);
  void OpenChoiceMenu(const std::deque<std::string>& labels);
  // fileAndLabel is "file,label" (CP932); the script's end asks the running scene for nextScene.
  void OpenScriptWindow(const std::string& fileAndLabel, const std::string& nextScene);
  void OpenDiaryList();

  // The menu windows of every layer keep one order: command menu, status pages 1 and 2, status
  // member selector, equip target picker, message box, clubroom menu, recruit window, party
  // formation window, dismiss selector and confirmation, monster record and detail windows, drum
  // window, floor and dungeon select menus, (stack), diary list and page, script window, choice
  // menu. The scenes' windows live with their features (the field windows, the clubroom's windows,
  // the dungeon menus), in the same order.
  MessageTextBox messageBox;
  MonsterRecordWindow monsterRecordWindow;
  MonsterDetailWindow monsterDetailWindow;
  DrumWindow drumWindow;
  DiaryListWindow diaryList;
  DiaryPageWindow diaryPage;
  ScriptWindow scriptWindow;
  ChoiceMenu choiceMenu;
  // The row of the last choice, read by the script player.
  int32_t chosenRow = 0;

 private:
  friend class engine::Singleton<MenuSystem>;
  MenuSystem();
  ~MenuSystem() = default;

  // Not owning: every window here is a member above or belongs to whoever pushed it.
  std::deque<Window*> stack_;
};

}  // namespace interface
