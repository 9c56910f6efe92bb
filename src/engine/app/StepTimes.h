#pragma once

#include <chrono>

namespace engine {

// Milliseconds of each step of start-up and teardown, one line a step on stderr, when the
// environment holds TOLVARINE_STEP_TIMES (the start-up benchmarks set it); silent otherwise.
class StepTimes {
 public:
  StepTimes();
  // Reports the time since the last mark (or since this began) under the step's name.
  void Mark(const char* step);

 private:
  bool on_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
