#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

// The game's millisecond clock: 32 bits wide, wrapping after about 49.7 days.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Milliseconds() = 0;
  virtual void Sleep(uint32_t ms) = 0;
};

// A clock that only moves when told to; Sleep advances it, so waiting loops end. Its time is
// atomic: the music worker reads it during a fade while the main thread moves it.
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint32_t start = 0) : now_(start) {}
  uint32_t Milliseconds() override { return now_.load(); }
  void Sleep(uint32_t ms) override {
    now_ += ms;
    ++sleeps_;
  }
  void Set(uint32_t ms) { now_ = ms; }
  void Advance(uint32_t ms) { now_ += ms; }
  int sleeps() const { return sleeps_; }

 private:
  std::atomic<uint32_t> now_;
  int sleeps_ = 0;
};

// The system clock unless a test installed its own (nullptr restores the system clock).
void SetClock(Clock* clock);
uint32_t TimeGetTime();
void SleepMs(uint32_t ms);

// a - b as a signed difference: correct across the 32-bit wrap.
constexpr int32_t TimeDiff(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }

}  // namespace platform
