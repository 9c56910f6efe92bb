#pragma once

#include <string>

#include "GameRun.h"
#include "ReplayFile.h"

namespace replay {

// Writes down a run as it is played: the input it is given and the window's own events, with a
// check of the game every kCheckEvery frames and after the last.
class Recorder {
 public:
  static constexpr int32_t kCheckEvery = 30;

  explicit Recorder(GameRun& run);

  // Gives the game an event for the next frame and notes it.
  void Push(const InputEvent& event);
  // One frame of the run; false once the game has quit.
  bool RunFrame();
  // Starts the game again after it quit; false with the reason in error.
  [[nodiscard]] bool Restart(int32_t seed, std::string& error);
  // Marks the frame just run for a golden picture.
  void MarkPicture(const std::string& name);
  // The replay of everything run so far.
  Replay Finish();

  GameRun& run() { return run_; }

 private:
  void TakeWindowEvents();

  GameRun& run_;
  Replay replay_;
  Checkpoint last_;
};

}  // namespace replay
