#pragma once

#include "engine/Singleton.h"

namespace platform {
class Window;
}

namespace engine {

// Keyboard and joypads, read once per frame. Only the frame loop's entry points exist so far.
class InputDevice : public Singleton<InputDevice> {
 public:
  // 1 on success, 0 on failure; the shell ignores the result.
  int Init(platform::Window* window);
  void Poll();

  // Nonzero while the window is inactive.
  int disabled = 0;

 private:
  friend class Singleton<InputDevice>;
  InputDevice() = default;
  ~InputDevice() = default;
};

}  // namespace engine
