#include "scenes/club/ClubroomMenu.h"

#include <string>

#include "data/GameData.h"
#include "data/Roster.h"
#include "engine/app/SceneChangeRequest.h"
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

int ClubroomMenu::OnSelect() {
  // A layout without rows leaves nothing under the pointer.
  if (cursor < 0 || static_cast<size_t>(cursor) >= rows.size()) return 0;
  const std::string& row = rows[static_cast<size_t>(cursor)];
  if (row == SJIS("部員募集")) {
    Recruit();
  } else if (row == SJIS("退部させる")) {
    Dismiss();
  } else if (row == SJIS("パーティーを組む")) {
    Menus().OpenWindow(ClubroomWindows::Instance()->partyFormationWindow, {});
  } else if (row == SJIS("セーブ")) {
    Save();
  } else if (row == SJIS("終了")) {
    Quit();
  }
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
