#pragma once

#include <deque>

#include "engine/app/Scene.h"

namespace scenes {

// The entries of the title menu.
enum class TitleMenuEntry : int { kStart = 1, kContinue = 2, kInitJoypad = 3, kEnd = 4 };

// The title picture and its menu: a new game, the saved game, the joypad set-up or the end.
class TitleScene final : public engine::Scene {
 public:
  enum State { kFadeIn = 1, kMenu = 2, kFadeOut = 3, kFinished = 4 };

  int Update() override;
  void Enter() override;
  void Leave() override;
  void Draw() override;

  // Moves the cursor by the vertical press and wraps it; true on the decide press.
  bool UpdateMenuCursor();

  int cursor = 0;
  float fadeAlpha = 0;
  std::deque<TitleMenuEntry> menu;

 private:
  void UpdateMenuCursorWrap();
  void BuildMenu(bool offerContinue);
  void Choose();
};

}  // namespace scenes
