#pragma once

#include <chrono>
#include <thread>

namespace test {

// How long a test waits for the game before it calls the wait failed: long enough for a loaded
// two-core machine under the sanitizers, and only ever reached when something is wrong.
inline constexpr std::chrono::seconds kGenerousWait{60};

// Checks condition every few milliseconds until it holds or the deadline passes; whether it held.
template <typename Condition>
[[nodiscard]] bool WaitUntil(Condition condition,
                             std::chrono::steady_clock::duration deadline = kGenerousWait) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace test
