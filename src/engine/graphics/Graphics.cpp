#include "engine/graphics/Graphics.h"

namespace engine {

int Graphics::Init(platform::Window* window, int windowed) {
  window_ = window;
  windowed_ = windowed;
  return 1;
}

void Graphics::RenderFrame(int /*present*/) {}

void Graphics::ResetFrameQueues() {}

}  // namespace engine
