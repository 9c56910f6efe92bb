#include "interface/effects/Effect.h"

#include "engine/graphics/PackRegistry.h"

namespace interface {

void Effect::Draw() {
  // Looked up by name every frame: a pack released meanwhile is simply loaded again.
  engine::TexturePack* found = engine::PackRegistry::Instance()->GetPack(pack);
  if (found) found->DrawSprite(image, 4, 0, &position, nullptr, 1.0f);
}

}  // namespace interface
