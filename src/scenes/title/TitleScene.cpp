/*
 * Shows the title picture and a menu rebuilt on each Enter: start, continue when a save file
 * exists, joypad set-up when more than one input device is present, and end. Update fades in, then
 * moves the cursor until the decide press, then fades out and returns 1. Choose runs as the
 * fade-out starts and sets nextSceneName; if continuing fails, it drops that entry and returns to
 * the menu. Enter takes a reference on the title pack and Leave releases it.
 */
#include "scenes/title/TitleScene.h"

#include "data/GameData.h"
#include "engine/graphics/DrawItem.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "platform/Sjis.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"

namespace scenes {

namespace {

constexpr const char* kPack = "title.qvt";
constexpr float kFadeStep = 0.05f;

const char* ImageOf(TitleMenuEntry entry) {
  switch (entry) {
    case TitleMenuEntry::kStart:
      return "menu_start.png";
    case TitleMenuEntry::kContinue:
      return "menu_continue.png";
    case TitleMenuEntry::kInitJoypad:
      return "menu_initjoypad.png";
    case TitleMenuEntry::kEnd:
      return "nemu_end.png";
  }
  return "";
}

// Gives the cursor's x for each entry; Draw puts the cursor on that entry's row.
float CursorXOf(TitleMenuEntry entry) {
  switch (entry) {
    case TitleMenuEntry::kStart:
      return 288;
    case TitleMenuEntry::kContinue:
      return 270;
    case TitleMenuEntry::kInitJoypad:
      return 248;
    case TitleMenuEntry::kEnd:
      return 290;
  }
  return 0;
}

}  // namespace

// The cursor moves to 1 only when the continue entry is added, so a game with a save starts on
// continue. Otherwise the cursor keeps its old value and Enter's wrap brings it back into range.
// With a save and one device, the menu is start, continue, end.
void TitleScene::BuildMenu(bool offerContinue) {
  menu.clear();
  menu.push_back(TitleMenuEntry::kStart);
  if (offerContinue) {
    menu.push_back(TitleMenuEntry::kContinue);
    cursor = 1;
  }
  if (engine::InputDevice::Instance()->deviceCount > 1) menu.push_back(TitleMenuEntry::kInitJoypad);
  menu.push_back(TitleMenuEntry::kEnd);
}

void TitleScene::Enter() {
  fadeAlpha = 1.0f;
  state = kFadeIn;
  engine::PackRegistry::Instance()->AddRef(kPack);
  data::GameData& game = *data::GameData::Instance();
  game.PlayBgm(SJIS("タイトル"));
  BuildMenu(game.HasSaveFile());
  // A menu that shrank since the last visit is never read past its end.
  UpdateMenuCursorWrap();
}

void TitleScene::UpdateMenuCursorWrap() {
  const int count = static_cast<int>(menu.size());
  // This wraps by one place only: -1 becomes the last entry and count becomes 0, which is all a
  // single press can cause.
  if (cursor < 0) cursor = count - 1;
  if (cursor >= count) cursor = 0;
}

bool TitleScene::UpdateMenuCursor() {
  engine::InputDevice& input = *engine::InputDevice::Instance();
  if (input.pressedState.y < 0) --cursor;
  if (input.pressedState.y > 0) ++cursor;
  UpdateMenuCursorWrap();
  return input.pressedState.buttons[0] != 0;
}

void TitleScene::Choose() {
  data::GameData& game = *data::GameData::Instance();
  // at() would throw on an out-of-range cursor, but UpdateMenuCursor wraps the cursor before
  // Choose is reached.
  switch (menu.at(static_cast<size_t>(cursor))) {
    case TitleMenuEntry::kStart:
      game.ResetForNewGame();
      nextSceneName = kNewGameScene;
      break;
    case TitleMenuEntry::kContinue:
      if (!game.ContinueGame()) {
        // Nothing to continue (the game data said why): stay on the menu, without the entry.
        BuildMenu(false);
        cursor = 0;
        // Update set kFadeOut just before calling Choose, and this puts the menu back.
        state = kMenu;
        return;
      }
      nextSceneName = kSchoolScene;
      break;
    case TitleMenuEntry::kInitJoypad:
      nextSceneName = kJoypadConfigScene;
      break;
    case TitleMenuEntry::kEnd:
      nextSceneName.clear();
      break;
  }
}

int TitleScene::Update() {
  switch (state) {
    case kFadeIn:
      fadeAlpha -= kFadeStep;
      if (fadeAlpha < 0) {
        fadeAlpha = 0;
        state = kMenu;
      }
      return 0;
    case kMenu:
      if (UpdateMenuCursor()) {
        state = kFadeOut;
        Choose();
      }
      return 0;
    case kFadeOut:
      fadeAlpha += kFadeStep;
      if (fadeAlpha > 1) {
        fadeAlpha = 1;
        state = kFinished;
        return 1;
      }
      return 0;
    case kFinished:
      return 1;
    default:
      return 0;
  }
}

void TitleScene::Draw() {
  if (state == kFinished) return;
  // The fill is drawn only while fading: fadeAlpha runs from 1 down to 0 when fading in and from 0
  // up to 1 when fading out.
  if (state == kFadeIn || state == kFadeOut) engine::DrawScreenFill(fadeAlpha, 0x000000);
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kPack);
  if (pack == nullptr) return;
  const engine::Vec2 title{320, 120};
  pack->DrawSprite("title.png", 1, 0, &title, nullptr, 1.0f);
  for (size_t i = 0; i < menu.size(); ++i) {
    // Entries are 32 pixels apart starting at y 320, so entry 2 sits at 384, and the cursor uses
    // the same rows.
    const engine::Vec2 at{320, 320 + 32 * static_cast<float>(i)};
    pack->DrawSprite(ImageOf(menu[i]), 1, 0, &at, nullptr, 1.0f);
  }
  if (cursor >= 0 && cursor < static_cast<int>(menu.size())) {
    const engine::Vec2 at{CursorXOf(menu[static_cast<size_t>(cursor)]),
                          320 + 32 * static_cast<float>(cursor)};
    pack->DrawSprite("cursor.png", 1, 0, &at, nullptr, 1.0f);
  }
}

void TitleScene::Leave() {
  engine::PackRegistry::Instance()->Release(kPack);
  data::GameData::Instance()->PlayBgm("");
}

}  // namespace scenes
