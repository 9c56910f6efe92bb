#include "platform/RenderDevice.h"

namespace platform {

DeviceTexture::DeviceTexture(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

uint32_t* DeviceTexture::Lock(int& pitch) {
  pitch = width_;
  return pixels_.data();
}

}  // namespace platform
