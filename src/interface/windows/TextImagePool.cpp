#include "interface/windows/TextImagePool.h"

namespace interface {

std::unique_ptr<engine::TextImage> TextImagePool::Take(int width, int height) {
  // lower_bound finds the earliest of equal keys: a multimap inserts at the end of their range.
  const auto found = images_.lower_bound({width, height});
  if (found != images_.end() && found->first == std::pair{width, height}) {
    auto image = std::move(found->second);
    images_.erase(found);
    return image;
  }
  auto image = std::make_unique<engine::TextImage>();
  image->Create(width, height, 32);
  return image;
}

void TextImagePool::GiveBack(std::unique_ptr<engine::TextImage> image) {
  if (!image) return;
  const std::pair key{image->width(), image->height()};
  images_.emplace(key, std::move(image));
}

}  // namespace interface
