#include "platform/RenderDevice.h"

#include <algorithm>

namespace platform {

DeviceTexture::DeviceTexture(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), 0u) {}

void DeviceTexture::UnlockRect(int left, int top, int width, int height) {
  const int right = std::min(left + std::max(width, 0), width_);
  const int bottom = std::min(top + std::max(height, 0), height_);
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (right > left && bottom > top) UploadRect(left, top, right - left, bottom - top);
}

uint32_t* DeviceTexture::Lock(int& pitch) {
  Restore();
  pitch = width_;
  return pixels_.data();
}

void DeviceTexture::Write(int left, int top, int width, int height, const uint32_t* rows,
                          int pitch) {
  if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > width_ ||
      top + height > height_) {
    return;
  }
  if (dropped_) {
    UploadRows(left, top, width, height, rows, pitch);
    return;
  }
  for (int y = 0; y < height; ++y) {
    std::copy_n(rows + static_cast<size_t>(y) * pitch, width,
                pixels_.data() + static_cast<size_t>(top + y) * width_ + left);
  }
  UploadRect(left, top, width, height);
}

const std::vector<uint32_t>& DeviceTexture::pixels() const {
  Restore();
  return pixels_;
}

void DeviceTexture::DropCopy() {
  if (dropped_ || !CanDownload()) return;
  std::vector<uint32_t>().swap(pixels_);
  dropped_ = true;
}

void DeviceTexture::Restore() const {
  if (!dropped_) return;
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  Download(pixels_.data());
  dropped_ = false;
}

}  // namespace platform
