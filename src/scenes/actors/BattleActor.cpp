/*
 * Shared shake and action-queue code for battle actors: a shake is filled from an amplitude and
 * drained one offset per draw, and only the front queued action runs or draws, deleted once it
 * reports done.
 */
#include "scenes/actors/BattleActor.h"

#include <utility>

namespace scenes {

void ShakeOffsets::Fill(float amplitude) {
  // In single precision: 4.0 gives 41 offsets, the last just above zero.
  count_ = 0;
  next_ = amplitude;
  // pop_front repeats this same float subtraction from the same start, so front() replays exactly
  // the values counted here.
  for (float a = amplitude; a > 0.0f;) {
    last_ = a;
    ++count_;
    const float next = a - kStep;
    if (!(next < a)) break;
    a = next;
  }
}

void BattleActor::StartShake(float amplitude) { shakeOffsets.Fill(amplitude); }

float BattleActor::TakeShakeOffset() {
  if (shakeOffsets.empty()) return 0.0f;
  const bool odd = shakeOffsets.size() % 2 == 1;
  const float s = shakeOffsets.front();
  shakeOffsets.pop_front();
  // With 41 offsets left the draws give +4.0, then -3.9, then +3.8, and so on.
  return odd ? s : -s;
}

void BattleActor::QueueAction(std::unique_ptr<BattleAction> action) {
  if (action) actions.push_back(std::move(action));
}

void BattleActor::DrawFrontAction() {
  if (!actions.empty()) actions.front()->Draw();
}

bool BattleActor::RunFrontAction() {
  if (actions.empty()) return true;
  if (actions.front()->Update(GetPosition()) != 0) actions.pop_front();
  return actions.empty();
}

}  // namespace scenes
