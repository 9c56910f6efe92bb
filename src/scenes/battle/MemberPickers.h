#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/IntRect.h"
#include "interface/windows/TextBox.h"
#include "interface/windows/Window.h"

namespace scenes {

// A question in a title box above the party's names with a pointer, the club's cursor. Decide
// gives the cursor + 20; cancel does nothing here or in any picker.
class MemberPicker : public interface::Window {
 public:
  static constexpr int kFirstMemberCode = 20;

  MemberPicker();

  // The argument is the question.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  int Update() override;

  engine::IntRect rect;
  interface::TextBox titleBox;

 protected:
  // The title box shows the question and the picker moves under it.
  void Ask(const std::string& question);
};

// Who receives a reward item, with the highlighted member's equipment beside the list and a last
// row "いらない". Decide gives row + 1: 1 to the party count for a member, party count + 1 for
// "いらない".
class ItemReceiverPicker : public MemberPicker {
 public:
  static constexpr int kEquipmentWrapWidth = 160;

  ItemReceiverPicker();

  // The argument is the item id.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  int Update() override;

  // The party index a decide code names, or -1 for "いらない": every code above the party count
  // is "いらない", whatever the party's size.
  static int32_t ReceiverOf(int code, size_t partySize);

  interface::TextBox itemBox;
  interface::TextBox equipmentBox;
  std::string question;
  int32_t itemId = 0;

 protected:
  // The vertical axis over the members and "いらない"; the equipment follows the cursor.
  void MoveCursor();
  void ShowEquipment();
};

// Who equips an item from a treasure box; it equips it and closes itself (-1).
class EquipTargetPicker : public ItemReceiverPicker {
 public:
  EquipTargetPicker();

  int Update() override;
};

// Which living member deals the finishing blow; decide gives the party index + 20.
class NegotiationPicker : public MemberPicker {
 public:
  // The argument is the question.
  void Open(const interface::WindowArgument& argument) override;
  void Draw() override;
  int Update() override;

  int32_t cursor = 0;        // a row of ids
  std::vector<int32_t> ids;  // party indices of the living members, in list order
};

}  // namespace scenes
