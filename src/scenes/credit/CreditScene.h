#pragma once

#include <deque>
#include <string>

#include "engine/app/Scene.h"

namespace scenes {

// The staff pictures after an ending, each fading in and out; the last one waits for a press,
// fades out slowly and the game returns to the title.
class CreditScene final : public engine::Scene {
 public:
  enum State { kSequence = 0, kWaitForPress = 1, kFadeOut = 2 };

  int Update() override;
  void Enter() override;
  void Leave() override;
  void Draw() override;

  // Moves the fade on; 1 once the last picture is fully shown.
  int AdvanceFade();

  int angle = 0;  // degrees; the picture's alpha is its sine
  std::deque<std::string> queue;
  std::string current;
};

}  // namespace scenes
