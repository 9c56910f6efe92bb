#pragma once

#include "engine/Singleton.h"

namespace platform {
class Window;
}

namespace engine {

// Sound effect output. Only start-up's entry point exists so far.
class SoundSystem : public Singleton<SoundSystem> {
 public:
  // 0 on success, otherwise an error code; the shell ignores the result.
  int Init(platform::Window* window, int mode);

 private:
  friend class Singleton<SoundSystem>;
  SoundSystem() = default;
  ~SoundSystem() = default;
};

}  // namespace engine
