/*
 * Fills the choice menu with one row per label. On selection, it stores the cursor row in the menu
 * system and closes itself.
 */
#include "interface/windows/ChoiceMenu.h"

#include <vector>

#include "interface/menus/MenuSystem.h"

namespace interface {

void ChoiceMenu::Open(const WindowArgument& argument) {
  const auto& labels = std::get<std::deque<std::string>>(argument);
  BeginRows(kChoiceImageSize);
  std::vector<engine::TextRun> runs;
  for (size_t i = 0; i < labels.size(); ++i) {
    runs.push_back(WhiteRun(labels[i], 0.0f, static_cast<float>(kListRowHeight * i)));
    rows.push_back(labels[i]);
  }
  RenderRows(runs);
}

int ChoiceMenu::OnSelect() {
  MenuSystem* menus = MenuSystem::Instance();
  // The row is stored before the pop, so the script player reads it on its next update.
  menus->chosenRow = cursor;
  menus->PopWindow();
  return 1;
}

}  // namespace interface
