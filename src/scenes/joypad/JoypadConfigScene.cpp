/*
 * Runs a joypad setup in three steps. The first new button press becomes decide, and a later,
 * different press becomes cancel. After that, a press on the first entry of pressedState.buttons
 * ends the scene toward the title. Each step plays the decide sound, stores the button in GameData
 * and swaps the message text. The two text boxes are made in Enter and dropped in Leave, and Draw
 * checks both for null.
 */
#include "scenes/joypad/JoypadConfigScene.h"

#include <string>

#include "data/GameData.h"
#include "engine/input/InputDevice.h"
#include "platform/Sjis.h"
#include "scenes/SceneNames.h"

namespace scenes {

namespace {

// The lines of a message are joined by one backslash, where the text breaks.
const std::string& TitleText() {
  // Built once on the first call and shared after that.
  static const std::string text = SJIS("ジョイパッドの設定");
  return text;
}

const std::string& FirstMessage() {
  static const std::string text = SJIS(
      "ジョイパッドの設定をします\\Tolva Rineでは、ボタンを２つ使います。\\"
      "まずは決定ボタンを決めます\\"
      "ジョイパッドで、決定ボタンに振り分けるボタンを押してください。");
  return text;
}

const std::string& SecondMessage() {
  static const std::string text = SJIS(
      "決定ボタンは設定されました\\次にキャンセルボタンを設定します。\\"
      "ジョイパッドで、キャンセルボタンに振り分けるボタンを押してください。");
  return text;
}

const std::string& ThirdMessage() {
  static const std::string text = SJIS(
      "ジョイパッドのボタンは正しく設定されました\\"
      "ジョイパッドの決定ボタン又はキーボードのｚキーを押すと、タイトル画面に戻ります。");
  return text;
}

void PlayDecide() { data::GameData::Instance()->PlaySoundEvent(SJIS("決定ボタンを押した時")); }

}  // namespace

void JoypadConfigScene::Enter() {
  state = kWaitForDecide;
  titleBox = std::make_unique<interface::TextBox>();
  titleBox->Open(TitleText());
  titleBox->x = 64;
  titleBox->y = 32;
  messageBox = std::make_unique<interface::TextBox>();
  messageBox->Open(FirstMessage());
  messageBox->y = 96;
  // Centred once, on the first message.
  messageBox->x = static_cast<float>(320 - (messageBox->rect.right - messageBox->rect.left) / 2);
  nextSceneName = kTitleScene;
}

int JoypadConfigScene::Update() {
  engine::InputDevice& input = *engine::InputDevice::Instance();
  data::GameData& game = *data::GameData::Instance();
  switch (state) {
    case kWaitForDecide: {
      const int button = input.GetNewJoypadButton();
      if (button >= 0) {
        PlayDecide();
        messageBox->ShowText(SecondMessage());
        // The button is stored at once, so the next state can reject the same button.
        game.joypadDecide = button;
        state = kWaitForCancel;
      }
      return 0;
    }
    case kWaitForCancel: {
      const int button = input.GetNewJoypadButton();
      // Pressing the decide button again is ignored, so decide and cancel always end up as two
      // different buttons.
      if (button >= 0 && button != game.joypadDecide) {
        PlayDecide();
        messageBox->ShowText(ThirdMessage());
        game.joypadCancel = button;
        state = kWaitForConfirm;
      }
      return 0;
    }
    case kWaitForConfirm:
      if (input.pressedState.buttons[0]) {
        PlayDecide();
        return 1;
      }
      return 0;
    default:
      // Any other state leaves the scene running.
      return 0;
  }
}

void JoypadConfigScene::Draw() {
  if (titleBox) titleBox->Draw();
  if (messageBox) messageBox->Draw();
}

void JoypadConfigScene::Leave() {
  titleBox.reset();
  messageBox.reset();
}

}  // namespace scenes
