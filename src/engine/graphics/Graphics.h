#pragma once

#include "engine/Singleton.h"

namespace platform {
class Window;
}

namespace engine {

// The render device and its draw queues. Only the frame loop's entry points exist so far.
class Graphics : public Singleton<Graphics> {
 public:
  // 1 on success; anything else ends start-up.
  int Init(platform::Window* window, int windowed);
  void RenderFrame(int present);
  void ResetFrameQueues();

 private:
  friend class Singleton<Graphics>;
  Graphics() = default;
  ~Graphics() = default;

  platform::Window* window_ = nullptr;
  int windowed_ = 0;
};

}  // namespace engine
