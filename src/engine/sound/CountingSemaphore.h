#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

// Counts free buffers between a music worker and its output. Releases beyond the maximum are
// ignored, and every wait has a time-out and a stop test so that a closing stream is never stuck
// in it.
class CountingSemaphore {
 public:
  CountingSemaphore(int initial, int maximum) : count_(initial), maximum_(maximum) {}

  void Release() {
    {
      std::lock_guard lock(mutex_);
      if (count_ < maximum_) ++count_;
    }
    ready_.notify_one();
  }

  // Takes one, waiting at most the time-out; false when none came or stop() said so first.
  template <class Stop>
  bool AcquireFor(std::chrono::milliseconds timeout, Stop stop) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [&] { return count_ > 0 || stop(); })) return false;
    if (count_ == 0) return false;  // stopped
    --count_;
    return true;
  }

  bool AcquireFor(std::chrono::milliseconds timeout) {
    return AcquireFor(timeout, [] { return false; });
  }

  // Wakes the waiter to test its stop condition again; whatever made it true was set before.
  void Wake() {
    { std::lock_guard lock(mutex_); }
    ready_.notify_all();
  }

  // Every buffer free again, as for a fresh output.
  void Fill() {
    std::lock_guard lock(mutex_);
    count_ = maximum_;
  }

  int count() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  int count_;
  const int maximum_;
};

}  // namespace engine
