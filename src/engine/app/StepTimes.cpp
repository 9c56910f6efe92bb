/*
 * Times each start-up and teardown step. Each mark reports the time since the previous mark, or
 * since construction, and restarts the interval.
 */
#include "engine/app/StepTimes.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Report.h"

namespace engine {

// The environment is read once, here, so setting the variable later does not turn this object on.
StepTimes::StepTimes()
    : on_(std::getenv("TOLVARINE_STEP_TIMES") != nullptr),
      last_(std::chrono::steady_clock::now()) {}

void StepTimes::Mark(const char* step) {
  if (!on_) return;
  const auto now = std::chrono::steady_clock::now();
  char ms[32];
  std::snprintf(ms, sizeof ms, "%.2f ms",
                std::chrono::duration<double, std::milli>(now - last_).count());
  platform::Report(std::string("step ") + step, ms);
  last_ = now;
}

}  // namespace engine
