#pragma once

#include <cstdint>

#include "engine/Singleton.h"

namespace engine {

// When the next frame is due, in milliseconds of the game clock.
class FrameTimer : public Singleton<FrameTimer> {
 public:
  static constexpr uint32_t kFrameMs = 33;
  uint32_t value;

 private:
  friend class Singleton<FrameTimer>;
  FrameTimer();
};

}  // namespace engine
