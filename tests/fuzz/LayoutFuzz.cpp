// Window layout files: read into entries, then laid out by the windows that read them. The input
// is every layout file at once: a page of labels, a list of rows and the clubroom menu, the two
// status pages of a party member and the level-up window, each opened, pressed, drawn and closed.

#include <cstdint>
#include <deque>
#include <string>

#include "FuzzSupport.h"
#include "data/Roster.h"
#include "engine/files/TextReader.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/AwakeWindow.h"
#include "interface/windows/ListWindow.h"
#include "scenes/actors/PartyMember.h"
#include "scenes/battle/LevelUpWindow.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubroomWindows.h"
#include "scenes/field/FieldWindows.h"
#include "scenes/field/MemberStatusPages.h"

namespace {

constexpr const char* kLayoutFiles[] = {
    interface::AwakeWindow::kLayoutFile,    "clubroomwnd.txt",
    scenes::LevelUpWindow::kLayoutFile,     scenes::MemberStatusPage1::kLayoutFile,
    scenes::MemberStatusPage2::kLayoutFile,
};

class RowList : public interface::ListWindow {
 public:
  int OnSelect() override { return 1; }
  int OnCancel() override { return -1; }
};

void CheckCursor(const interface::ListWindow& list) {
  fuzz::Check(list.rows.empty()
                  ? list.cursor == 0
                  : list.cursor >= 0 && static_cast<size_t>(list.cursor) < list.rows.size(),
              "the pointer stays on a row");
}

// Presses keys one frame each on the top window of the menu system, drawing every frame.
void PressThrough(std::initializer_list<fuzz::Keys> presses) {
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  for (const fuzz::Keys& keys : presses) {
    if (!menus.AnyOpen()) return;
    fuzz::Press(keys);
    fuzz::Tick([&] {
      (void)menus.UpdateTopWindow();
      menus.DrawWindows();
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  for (const char* name : kLayoutFiles) fuzz::WriteLoose(name, fuzz::BytesOf(data, size));
  std::deque<engine::LayoutEntry> entries;
  engine::LoadLayoutTable(interface::AwakeWindow::kLayoutFile, entries);

  {
    interface::AwakeWindow page;
    fuzz::Check(page.layout.size() == entries.size(), "a page has the file's entries");
    page.Open(0);
    page.Draw();
    page.Close();
  }
  {
    RowList list;
    list.Open(std::string(interface::AwakeWindow::kLayoutFile));
    fuzz::Check(list.rows.size() == entries.size(), "a list has a row per entry");
    for (const int y : {-1, 1, 1, 0}) {
      fuzz::Press({.y = y});
      (void)list.Update();
      CheckCursor(list);
    }
    fuzz::Press({.decide = true});
    (void)list.Update();
    list.Draw();
    list.Close();
  }

  // A party of a plain member and an awakened one, as the clubroom shows them.
  data::Roster& roster = *data::Roster::Instance();
  roster.AddPartyMember(fuzz::SampleMember(1, "山田", "太郎", 0));
  roster.AddPartyMember(
      fuzz::SampleMember(2, "佐藤", "花子", data::MemberRecord::kAwakenedFlag | 1u << 8));
  scenes::FieldWindows& windows = *scenes::FieldWindows::Instance();
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  scenes::ClubroomWindows& clubroom = *scenes::ClubroomWindows::Instance();
  clubroom.OpenClubroomMenu();
  PressThrough({{.y = 1}, {.y = -1}, {.y = -1}, {}});
  CheckCursor(clubroom.clubroomMenu);
  menus.CloseAll();

  fuzz::Tick([&] { menus.OpenWindow(windows.statusPage1, {}); });
  PressThrough(
      {{.x = 1}, {.decide = true}, {.x = -1}, {.x = 1}, {.cancel = true}, {.cancel = true}});
  menus.CloseAll();

  scenes::LevelUpWindow levelUp;
  for (const auto& member : scenes::Club::Instance()->party()) {
    member->record.lastLevelsGained = 2;
    member->record.lastIncrements = {12, 3, -4, 5, 2147483647, 0};
    levelUp.Open(*member);
    for (int press = 0; press < scenes::LevelUpWindow::kGainCount + 1; ++press) {
      levelUp.Draw();
      fuzz::Press({.decide = true});
      (void)levelUp.Update();
    }
  }
  levelUp.Close();
  return 0;
}
