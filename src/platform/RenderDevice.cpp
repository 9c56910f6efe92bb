/*
 * Keeps a texture's CPU copy in one of three states and moves between them: Restore makes a held
 * copy, from zeros or by download, and Write either patches a held copy or sends rows straight to
 * the device and marks the copy dropped.
 */
#include "platform/RenderDevice.h"

#include <algorithm>

namespace platform {

DeviceTexture::DeviceTexture(int width, int height) : width_(width), height_(height) {}

void DeviceTexture::UnlockRect(int left, int top, int width, int height) {
  // Clips to the texture: left -2 and width 5 on a texture 4 wide give right = min(3, 4) = 3 and
  // left 0, so three columns are sent.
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
  // A device that cannot read back keeps every copy.
  if (copy_ == Copy::Blank && !CanDownload()) Restore();
  // A copy that is not held stays unheld, so a later read downloads it; a held one is patched and
  // its rectangle sent.
  if (copy_ != Copy::Held) {
    UploadRows(left, top, width, height, rows, pitch);
    copy_ = Copy::Dropped;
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

void DeviceTexture::Restore() const {
  if (copy_ == Copy::Held) return;
  const size_t size = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (copy_ == Copy::Blank) {
    pixels_.assign(size, 0u);
  } else {
    pixels_.resize(size);
    Download(pixels_.data());
  }
  copy_ = Copy::Held;
}

}  // namespace platform
