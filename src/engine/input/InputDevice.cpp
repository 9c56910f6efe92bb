#include "engine/input/InputDevice.h"

namespace engine {

int InputDevice::Init(platform::Window* /*window*/) {
  disabled = 0;
  return 1;
}

void InputDevice::Poll() {}

}  // namespace engine
