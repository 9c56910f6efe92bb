/*
 * Routes the game's time and sleeps through one replaceable Clock, by default one backed by the
 * steady clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

class SystemClock : public Clock {
 public:
  uint32_t Milliseconds() override {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Cutting to 32 bits gives the wrap that TimeDiff handles.
    return static_cast<uint32_t>(ms.count());
  }
  void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

SystemClock g_systemClock;
// Never null: SetClock puts the system clock back in place of nullptr.
Clock* g_clock = &g_systemClock;

}  // namespace

void SetClock(Clock* clock) { g_clock = clock ? clock : &g_systemClock; }
uint32_t TimeGetTime() { return g_clock->Milliseconds(); }
void SleepMs(uint32_t ms) { g_clock->Sleep(ms); }

}  // namespace platform
