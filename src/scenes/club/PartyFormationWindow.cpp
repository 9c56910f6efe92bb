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

namespace {

// The party on the right ends at the screen's right frame.
int32_t PartyNamesRight() {
  return interface::ContentRightOnScreen(PartyFormationWindow::kPartyListX);
}

// The club list on the left, with its frame, ends where the party's frame begins.
int32_t ClubNamesRight() {
  const float room = PartyFormationWindow::kPartyListX - 2 * interface::kFrameBorder -
                     PartyFormationWindow::kClubListX;
  return static_cast<int32_t>(room) - Club::kPointerColumn;
}

}  // namespace

void PartyFormationWindow::Open(const interface::WindowArgument& /*argument*/) {
  Club& club = *Club::Instance();
  club.cursor = 0;
  data::Roster::Instance()->DisbandParty(partyIds_);
  club.BuildPartyList(PartyNamesRight());
  (void)club.BuildClubList(ClubNamesRight());
}

void PartyFormationWindow::Draw() {
  const Club& club = *Club::Instance();
  const engine::Vec2 party{kPartyListX, kPartyListY};
  // The frame stands where the names do, without the pointer's column: it ends where a long name
  // is cut.
  engine::IntRect frame = club.partyListRect();
  frame.right = std::min(frame.right, PartyNamesRight());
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
