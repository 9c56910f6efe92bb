#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "data/TileMap.h"
#include "engine/app/Scene.h"
#include "scenes/people/SchoolCharacter.h"

namespace scenes {

// The hub between dungeons: the party walks the one-screen school, talks to its five people,
// enters the clubroom and goes down to the dungeons. Left only through the school's scene-change
// request, after a fade to black.
class SchoolScene : public engine::Scene {
 public:
  static constexpr int kWalking = 2;
  static constexpr int kFadingOut = 3;
  static constexpr int kFinished = 4;

  // Loads the school map and makes its five people.
  SchoolScene();
  ~SchoolScene() override;

  int Update() override;
  // Places the party below the clubroom door and starts the school's music.
  void Enter() override;
  void Leave() override {}
  void Draw() override;
  // After every completed step: the clubroom door and the way down. Always 0.
  virtual int CheckCellEvents();

  // One walking frame with the held axes: turn, step, the cell events and the decide press.
  int Walk(int32_t axisX, int32_t axisY);
  // The first person on the cell ahead of (x, y) in facing, turned to face the party; null when
  // the cell is empty or the position lies between cells.
  SchoolCharacter* FindNpcAhead(float x, float y, float facing);

  float fadeAlpha = 0;
  data::TileMap map;
  std::deque<std::unique_ptr<SchoolCharacter>> people;
};

// The progress that picks a school person's line: 1 + the bit length of the beaten-boss bits, at
// most 9.
int32_t TalkProgress(int32_t bossBits);

}  // namespace scenes
