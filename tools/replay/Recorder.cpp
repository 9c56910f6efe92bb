/*
 * Records a live GameRun into a Replay. Each call is forwarded to the run, and what the run did is
 * appended, with events stamped by the run's current frame count. Finish returns a copy that is
 * trimmed to the frames run and closed with a last check. The recorder holds the run by reference,
 * so the run must outlive it.
 */
#include "Recorder.h"

namespace replay {

Recorder::Recorder(GameRun& run) : run_(run) { replay_.seed = run.seed(); }

void Recorder::Push(const InputEvent& event) {
  InputEvent noted = event;
  // The stamp is the number of frames already run, which is the frame whose tick the event will
  // reach.
  noted.frame = run_.frame();
  run_.Push(noted);
  replay_.inputs.push_back(std::move(noted));
}

void Recorder::TakeWindowEvents() {
  for (InputEvent& event : run_.TakeWindowEvents()) replay_.inputs.push_back(std::move(event));
}

bool Recorder::RunFrame() {
  const bool ran = run_.RunFrame();
  // Window events are taken even from the pass in which the game quit; Finish drops those at or
  // past the end.
  TakeWindowEvents();
  if (!ran) return false;
  last_ = run_.Check();
  if (run_.frame() % kCheckEvery == 0) replay_.checkpoints.push_back(last_);
  return true;
}

bool Recorder::Restart(int32_t seed, std::string& error) {
  if (!run_.Restart(seed, error)) return false;
  replay_.restarts.push_back({run_.frame(), seed});
  return true;
}

void Recorder::MarkPicture(const std::string& name) {
  // The frame just run is frame() - 1; before any frame there is nothing to mark.
  if (run_.frame() > 0) replay_.pictures.push_back({run_.frame() - 1, name});
}

Replay Recorder::Finish() {
  TakeWindowEvents();
  Replay out = replay_;
  out.frameCount = run_.frame();
  // What arrived after the game had quit for good was never taken.
  std::erase_if(out.inputs, [&out](const InputEvent& e) { return e.frame >= out.frameCount; });
  if (out.frameCount > 0 &&
      (out.checkpoints.empty() || out.checkpoints.back().frame != last_.frame)) {
    out.checkpoints.push_back(last_);
  }
  return out;
}

}  // namespace replay
