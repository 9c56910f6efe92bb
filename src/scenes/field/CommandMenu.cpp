/*
 * Runs the 2 x 2 command window. Open only records whether escape is allowed, so the cursor
 * carries over between openings. Draw places the command image and its frame at (x, y) and puts
 * the pointer at the cursor's offset from there. Update moves the cursor and handles cancel and
 * decide. On decide, Decide opens the chosen command's window or a message.
 */
#include "scenes/field/CommandMenu.h"

#include <array>
#include <string>

#include "data/GameData.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Sjis.h"
#include "scenes/field/FieldWindows.h"

namespace scenes {

namespace {

// Looked up every frame, so built once.
const std::string kWindowPack = "wnd.qvt";
const std::string kCommandImage = "w_command.png";
// Where the pointer of each command stands from the menu's centre.
constexpr std::array<engine::Vec2, 4> kPointerOffsets = {
    engine::Vec2{-92, -16}, engine::Vec2{-92, 16}, engine::Vec2{36, -16}, engine::Vec2{36, 16}};
// The other command of the same row, and of the same column.
constexpr int32_t kOtherColumn = 2;
constexpr int32_t kOtherRow = 1;

}  // namespace

CommandMenu::CommandMenu() {
  x = 128;
  y = 64;
}

void CommandMenu::Open(const interface::WindowArgument& argument) {
  // std::get throws if the argument holds something other than an int.
  escapeAllowed = std::get<int>(argument);
}

void CommandMenu::Draw() {
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kWindowPack);
  // Without the window pack, nothing is drawn this frame.
  if (!pack) return;
  const engine::Vec2 centre{x, y};
  // The frame is skipped when the pack has no definition for the image, but the image itself is
  // still drawn.
  if (const engine::SpriteDef* image = pack->FindSpriteDef(kCommandImage)) {
    const engine::IntRect pixels{image->left, image->top, image->right, image->bottom};
    interface::DrawWindowFrame(pixels, interface::kWindowLayer, &centre, nullptr);
  }
  pack->DrawSprite(kCommandImage, interface::kWindowLayer, 0, &centre, nullptr, 1.0f);
  // at throws if cursor is ever set outside 0 to 3.
  const engine::Vec2& offset = kPointerOffsets.at(static_cast<size_t>(cursor));
  const engine::Vec2 pointer{x + offset.x, y + offset.y};
  interface::DrawPointer(&pointer, nullptr);
}

int CommandMenu::Update() {
  const engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
  // A horizontal press wins when both axes are pressed in the same frame.
  if (pressed.x != 0) {
    // The direction doesn't matter with only two columns: Status 0 becomes Diaries 2 and
    // MonsterBook 1 becomes Escape 3, matching the left and right pointer offsets.
    cursor ^= kOtherColumn;
  } else if (pressed.y != 0) {
    // Flips the row: Status 0 becomes MonsterBook 1 and Diaries 2 becomes Escape 3.
    cursor ^= kOtherRow;
  }
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  // Cancel is checked before decide, so pressing both closes the menu.
  if (pressed.buttons[1]) {
    menus.PopWindow();
    return 0;
  }
  if (!pressed.buttons[0]) return 0;
  interface::PlaySoundEvent(interface::DecideSoundEvent());
  // When escape isn't allowed, choosing Escape falls through to Decide, whose default case shows a
  // message instead.
  if (cursor == Escape && escapeAllowed) return static_cast<int>(interface::WindowCode::Escape);
  Decide();
  return 0;
}

void CommandMenu::Decide() {
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  const data::GameData& game = *data::GameData::Instance();
  switch (cursor) {
    case Status:
      FieldWindows::Instance()->OpenStatusSelector();
      break;
    case MonsterBook:
      if (game.monsterKnowledge.empty()) {
        menus.OpenMessage(SJIS("記録されているモンスターはいません"));
      } else {
        menus.OpenMonsterRecord();
      }
      break;
    case Diaries:
      if (game.diaryBits == 0) {
        menus.OpenMessage(SJIS("まだ日記を拾っていない…"));
      } else {
        menus.OpenDiaryList();
      }
      break;
    // Only Escape reaches this case, and only when escapeAllowed is 0.
    default:
      menus.OpenMessage(SJIS("どこに脱出するのですか？"));
      break;
  }
}

}  // namespace scenes
