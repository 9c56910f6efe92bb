#include "scenes/club/ClubroomMenu.h"

#include <string>

#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/files/TableReports.h"
#include "interface/menus/MenuSystem.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubroomWindows.h"

namespace scenes {
namespace {

constexpr float kMenuX = 32;
constexpr float kMenuY = 32;

interface::MenuSystem& Menus() {
  return *interface::MenuSystem::Instance();
}

}  // namespace

void PlacePartyInClubroom() {
  Club::Instance()->PlaceAt(kClubroomSpot.x, kClubroomSpot.y, kClubroomSpot.facing);
}

ClubroomMenu::ClubroomMenu() {
  x = kMenuX;
  y = kMenuY;
}

const std::map<std::string, ClubroomMenu::Choice>& ClubroomMenu::Choices() {
  static const std::map<std::string, Choice> choices = {
      {SJIS("部員募集"), &ClubroomMenu::Recruit},
      {SJIS("退部させる"), &ClubroomMenu::Dismiss},
      {SJIS("パーティーを組む"), &ClubroomMenu::FormParty},
      {SJIS("セーブ"), &ClubroomMenu::Save},
      {SJIS("終了"), &ClubroomMenu::Quit},
  };
  return choices;
}

void ClubroomMenu::Open(const interface::WindowArgument& argument) {
  ListWindow::Open(argument);
  // A damaged layout gives rows that choose nothing, which the player could not tell.
  const std::string& layout = std::get<std::string>(argument);
  for (size_t row = 0; row < rows.size(); ++row) {
    if (!Choices().contains(rows[row])) {
      engine::ReportTableRow(layout, row + 1, rows[row],
                             "names no choice of the clubroom menu; it does nothing");
    }
  }
}

int ClubroomMenu::OnSelect() {
  // A layout without rows leaves nothing under the pointer.
  if (cursor < 0 || static_cast<size_t>(cursor) >= rows.size()) return 0;
  const auto found = Choices().find(rows[static_cast<size_t>(cursor)]);
  if (found != Choices().end()) (this->*found->second)();
  return 0;
}

int ClubroomMenu::OnCancel() {
  PlacePartyInClubroom();
  Menus().CloseAll();
  return 0;
}

void ClubroomMenu::Recruit() {
  const data::Roster& roster = *data::Roster::Instance();
  if (roster.PartySize() + roster.ClubSize() < data::Roster::kMaxMembers) {
    Menus().OpenWindow(ClubroomWindows::Instance()->recruitWindow, {});
  } else {
    Menus().OpenMessage(SJIS("これ以上部員は増やせません"));
  }
}

void ClubroomMenu::Dismiss() {
  if (data::Roster::Instance()->ClubSize() == 0) {
    Menus().OpenMessage(SJIS("部室に残っている部員はいません"));
  } else {
    Menus().OpenWindow(ClubroomWindows::Instance()->dismissSelector, {});
  }
}

void ClubroomMenu::FormParty() {
  Menus().OpenWindow(ClubroomWindows::Instance()->partyFormationWindow, {});
}

void ClubroomMenu::Save() {
  // The menu stays and shows nothing either way; a failed save has told why on stderr.
  (void)data::GameData::Instance()->SaveGame();
}

void ClubroomMenu::Quit() {
  // The school leaves with an empty next scene, which ends the game.
  engine::RequestSceneChange("");
  Menus().CloseAll();
}

}  // namespace scenes
