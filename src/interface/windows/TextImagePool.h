#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "engine/Singleton.h"
#include "engine/text/TextImage.h"

namespace interface {

// Text images kept for reuse by exact size, so opening a window does not make a new texture each
// time. Images handed out belong to the taker until given back.
class TextImagePool : public engine::Singleton<TextImagePool> {
 public:
  // A pooled image of exactly that size (the one pooled first), as it was left, or a new one.
  std::unique_ptr<engine::TextImage> Take(int width, int height);
  // Pools the image under its own size; null gives nothing.
  void GiveBack(std::unique_ptr<engine::TextImage> image);

  size_t Count() const { return images_.size(); }
  size_t Count(int width, int height) const { return images_.count({width, height}); }

 private:
  friend class engine::Singleton<TextImagePool>;
  TextImagePool() = default;
  ~TextImagePool() = default;

  // The whole size, not one cut to 16 bits a side, so no two sizes share a slot.
  std::multimap<std::pair<int, int>, std::unique_ptr<engine::TextImage>> images_;
};

}  // namespace interface
