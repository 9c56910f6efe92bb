#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

// Counts free buffers between a music worker and its output. Releases beyond the maximum are
// ignored, and every wait has a time-out so that a closing stream is never stuck in it.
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

  bool AcquireFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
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
