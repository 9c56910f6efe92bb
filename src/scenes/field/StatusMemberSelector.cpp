/*
 * Lets the player pick which party member's status pages to open, using the club's shared cursor.
 * Open rebuilds the club's party list and puts the cursor on the first member. Draw shows the list
 * with the pointer at that cursor. Update moves the cursor over the rows, opens page 1 on decide,
 * and pops this window on cancel.
 */
#include "scenes/field/StatusMemberSelector.h"

#include "data/Roster.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "scenes/club/Club.h"
#include "scenes/club/PartyListWindow.h"
#include "scenes/field/FieldWindows.h"

namespace scenes {

void StatusMemberSelector::Open(const interface::WindowArgument& /*argument*/) {
  x = 64;
  y = 48;
  Club& club = *Club::Instance();
  club.BuildPartyList();
  // Every opening starts at the first member, whatever member the status pages left the cursor on.
  club.cursor = 0;
}

void StatusMemberSelector::Draw() { DrawPartyListWindow(x, y, Club::Instance()->cursor); }

int StatusMemberSelector::Update() {
  Club& club = *Club::Instance();
  const int members = static_cast<int>(data::Roster::Instance()->PartySize());
  MoveOverRows(club.cursor, members);
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  // With nobody in the party decide counts as not pressed.
  if (pressed.buttons[0] && members > 0) {
    interface::PlaySoundEvent(interface::DecideSoundEvent());
    interface::MenuSystem::Instance()->OpenWindow(FieldWindows::Instance()->statusPage1,
                                                  std::monostate{});
  } else if (pressed.buttons[1]) {
    interface::MenuSystem::Instance()->PopWindow();
  }
  return 0;
}

}  // namespace scenes
