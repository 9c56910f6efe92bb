#include "scenes/club/PartyFormationWindow.h"

#include <algorithm>

#include "data/Roster.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/WindowDrawing.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubCursor.h"
#include "scenes/club/ClubroomMenu.h"

namespace scenes {

void PartyFormationWindow::Open(const interface::WindowArgument& /*argument*/) {
  Club& club = *Club::Instance();
  club.cursor = 0;
  data::Roster::Instance()->DisbandParty(partyIds_);
  club.BuildPartyList();
  (void)club.BuildClubList();
}

void PartyFormationWindow::Draw() {
  const Club& club = *Club::Instance();
  const engine::Vec2 party{kPartyListX, kPartyListY};
  // The frame stands where the names do, without the pointer's column: it ends at the image's
  // edge, where a long name is cut.
  engine::IntRect frame = club.partyListRect();
  frame.right = std::min(frame.right, club.partyListImage().width());
  interface::DrawWindowFrame(frame, interface::kWindowLayer, nullptr, &party);
  club.DrawPartyList(interface::kWindowLayer, party, 1.0f);
  club.DrawClubList(interface::kWindowLayer, {kClubListX, kClubListY}, 1.0f);
}

int PartyFormationWindow::Update() {
  MoveClubCursor();
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  if (pressed.buttons[0]) {
    Choose();
  } else if (pressed.buttons[1]) {
    SendBack();
  }
  return 0;
}

void PartyFormationWindow::Choose() {
  // With nobody under the pointer (the club list emptied before the party is full) there is no
  // one to choose.
  if (!ClubCursorOnMember()) return;
  interface::PlaySoundEvent(interface::DecideSoundEvent());
  if (Club::Instance()->JoinSelected() == 1) {
    PlacePartyInClubroom();
    interface::MenuSystem::Instance()->CloseAll();
  }
}

void PartyFormationWindow::SendBack() {
  Club& club = *Club::Instance();
  if (club.LeaveLast() == 1) {
    data::Roster::Instance()->JoinByIds(partyIds_);
    interface::MenuSystem::Instance()->PopWindow();
  }
}

}  // namespace scenes
