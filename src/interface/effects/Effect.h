#pragma once

#include <string>

#include "engine/RecycledBlocks.h"
#include "engine/graphics/Geometry.h"

namespace interface {

// A short-lived animation run by the effect manager, which owns it from Add (or Queue) until the
// update that reports it finished. Effects come and go every few frames, so they live in recycled
// blocks.
class Effect : public engine::RecycledAllocation {
 public:
  Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;
  virtual ~Effect() = default;

  // One frame; nonzero when finished.
  virtual int Update() = 0;
  // The image of the pack centred on position, layer 4, fully opaque.
  virtual void Draw();

  std::string image;       // sprite name inside the pack
  std::string pack;        // texture-pack file name
  std::string soundEvent;  // played once, then cleared
  engine::Vec2 position;
  engine::Vec2 velocity;
};

}  // namespace interface
