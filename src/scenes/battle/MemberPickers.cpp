/*
 * Asks the player to choose a party member, using the Club singleton's party list and cursor. Each
 * picker's Open sets up the title box and rebuilds the club's list and cursor, so Open must run
 * before Update or Draw. Update returns 0 until decide and then a code for the chosen row.
 * ItemReceiverPicker adds an item box and a box with the highlighted member's equipment, rebuilt
 * only when the cursor moves. EquipTargetPicker equips the item and pops itself. NegotiationPicker
 * keeps its own cursor over a list of living members' party indices.
 */
#include "scenes/battle/MemberPickers.h"

#include "data/ItemTable.h"
#include "data/Roster.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "platform/Sjis.h"
#include "scenes/club/Club.h"
#include "scenes/club/PartyListWindow.h"

namespace scenes {

namespace {

constexpr float kPickerX = 160;
constexpr float kPickerY = 96;
constexpr float kItemBoxX = 256;
constexpr float kItemBoxY = 32;
constexpr int32_t kEquipmentGap = 32;

bool DecidePressed() { return engine::InputDevice::Instance()->pressedState.buttons[0] != 0; }

// An id without an item, or an item whose name is missing, adds nothing.
std::string ItemName(int32_t id) {
  const std::string* name = data::ItemTable::Instance()->GetName(id);
  return name ? *name : std::string();
}

}  // namespace

MemberPicker::MemberPicker() {
  x = 64;
  y = 32;
}

// Every Open calls this, so the constructor's position (64, 32) is always replaced by (160, 96)
// before the picker is drawn.
void MemberPicker::Ask(const std::string& question) {
  titleBox.Open(question);
  x = kPickerX;
  y = kPickerY;
}

void MemberPicker::Open(const interface::WindowArgument& argument) {
  Ask(std::get<std::string>(argument));
  Club& club = *Club::Instance();
  club.BuildPartyList();
  club.cursor = 0;
}

void MemberPicker::Draw() {
  titleBox.Draw();
  DrawPartyListWindow(x, y, Club::Instance()->cursor);
}

int MemberPicker::Update() {
  Club& club = *Club::Instance();
  const int members = static_cast<int>(data::Roster::Instance()->PartySize());
  MoveOverRows(club.cursor, members);
  // With nobody in the party decide counts as not pressed.
  if (!DecidePressed() || members == 0) return 0;
  interface::PlaySoundEvent(interface::DecideSoundEvent());
  // With the third member highlighted, the cursor is 2 and the code is 22.
  return club.cursor + kFirstMemberCode;
}

ItemReceiverPicker::ItemReceiverPicker() : question(SJIS("誰がもらいますか？")) {
  equipmentBox.wrapWidth = kEquipmentWrapWidth;
}

void ItemReceiverPicker::Open(const interface::WindowArgument& argument) {
  // Any argument that is not an int throws std::bad_variant_access.
  itemId = std::get<int>(argument);
  Ask(question);
  itemBox.Open(ItemName(itemId));
  itemBox.x = kItemBoxX;
  itemBox.y = kItemBoxY;
  Club& club = *Club::Instance();
  club.BuildPartyListWithNone();
  club.cursor = 0;
  equipmentBox.wrapWidth = kEquipmentWrapWidth;
  const engine::IntRect& list = club.partyListRect();
  // The list's rectangle is read only after BuildPartyListWithNone. The box sits 32 pixels right
  // of the list and level with its top. For example, a list whose right edge is 100 puts the box
  // at x = 160 + 132 = 292.
  equipmentBox.x = x + static_cast<float>(list.right + kEquipmentGap);
  equipmentBox.y = y + static_cast<float>(list.top);
  ShowEquipment();
}

void ItemReceiverPicker::ShowEquipment() {
  const Club& club = *Club::Instance();
  // On the "いらない" row the cursor equals the party size, so every slot shows only its label.
  const bool member =
      club.cursor >= 0 && static_cast<size_t>(club.cursor) < data::Roster::Instance()->PartySize();
  auto name = [&](int32_t data::MemberRecord::*slot) {
    return member ? ItemName(club.PartyMemberAt(static_cast<size_t>(club.cursor)).record.*slot)
                  : std::string();
  };
  const std::string text = SJIS("現在の装備") + SJIS("\r\n剣:") +
                           name(&data::MemberRecord::swordItem) + SJIS("\r\n銃:") +
                           name(&data::MemberRecord::gunItem) + SJIS("\r\n鎧:") +
                           name(&data::MemberRecord::armourItem) + SJIS("\r\n盾:") +
                           name(&data::MemberRecord::shieldItem);
  equipmentBox.Open(text);
}

void ItemReceiverPicker::Draw() {
  itemBox.Draw();
  equipmentBox.Draw();
  MemberPicker::Draw();
}

void ItemReceiverPicker::MoveCursor() {
  Club& club = *Club::Instance();
  // The members and the "いらない" row.
  if (MoveOverRows(club.cursor, static_cast<int>(data::Roster::Instance()->PartySize()) + 1))
    ShowEquipment();
}

int ItemReceiverPicker::Update() {
  MoveCursor();
  if (!DecidePressed()) return 0;
  interface::PlaySoundEvent(interface::DecideSoundEvent());
  // With three members, the "いらない" row has cursor 3 and gives 4.
  return Club::Instance()->cursor + 1;
}

int32_t ItemReceiverPicker::ReceiverOf(int code, size_t partySize) {
  // With a party of 3, code 2 gives index 1 and code 4 gives -1.
  if (code < 1 || static_cast<size_t>(code) > partySize) return -1;
  return code - 1;
}

EquipTargetPicker::EquipTargetPicker() { question = SJIS("誰が装備しますか？"); }

int EquipTargetPicker::Update() {
  MoveCursor();
  if (!DecidePressed()) return 0;
  interface::PlaySoundEvent(interface::DecideSoundEvent());
  Club& club = *Club::Instance();
  // Row + 1 is the decide code. On "いらない" ReceiverOf gives -1, so nothing is equipped, but the
  // window still closes.
  const int32_t receiver = ReceiverOf(club.cursor + 1, data::Roster::Instance()->PartySize());
  if (receiver >= 0) club.PartyMemberAt(static_cast<size_t>(receiver)).SetEquipment(itemId);
  interface::MenuSystem::Instance()->PopWindow();
  return -1;
}

void NegotiationPicker::Open(const interface::WindowArgument& argument) {
  cursor = 0;
  Ask(std::get<std::string>(argument));
  // The cursor indexes ids, not the party.
  Club::Instance()->BuildLivingMemberList(ids);
}

void NegotiationPicker::Draw() {
  titleBox.Draw();
  DrawPartyListWindow(x, y, cursor);
}

int NegotiationPicker::Update() {
  const int living = static_cast<int>(ids.size());
  MoveOverRows(cursor, living);
  // With nobody alive decide counts as not pressed.
  if (!DecidePressed() || living == 0) return 0;
  interface::PlaySoundEvent(interface::DecideSoundEvent());
  // With ids {0, 2}, cursor 1 names party index 2 and returns 22.
  return ids.at(static_cast<size_t>(cursor)) + kFirstMemberCode;
}

}  // namespace scenes
