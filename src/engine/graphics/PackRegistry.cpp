/*
 * Keeps one TexturePack per file name with a reference count. AddRef and GetPack both go through
 * LoadPack for a name not yet registered, and Release deletes the slot once its count reaches
 * zero.
 */
#include "engine/graphics/PackRegistry.h"

namespace engine {

void PackRegistry::AddRef(const std::string& name) {
  const auto found = slots_.find(name);
  if (found == slots_.end()) {
    LoadPack(name);
  } else {
    ++found->second.refCount;
  }
}

void PackRegistry::Release(const std::string& name) {
  const auto found = slots_.find(name);
  if (found == slots_.end()) return;
  if (--found->second.refCount > 0) return;
  // The textures are released before erase, since erasing the slot destroys the pack.
  found->second.pack->ReleaseTextures();
  slots_.erase(found);
}

TexturePack* PackRegistry::GetPack(std::string_view name) {
  const auto found = slots_.find(name);
  return found == slots_.end() ? LoadPack(name) : found->second.pack.get();
}

int PackRegistry::RefCount(const std::string& name) const {
  const auto found = slots_.find(name);
  return found == slots_.end() ? 0 : found->second.refCount;
}

TexturePack* PackRegistry::LoadPack(std::string_view name) {
  // The pointer returned stays valid until the slot is erased: map nodes do not move and the pack
  // is held by unique_ptr.
  PackSlot& slot = slots_[std::string(name)];
  slot.pack = std::make_unique<TexturePack>();
  slot.refCount = 1;
  // A pack that fails stays registered and empty.
  slot.pack->Load(std::string(name));
  return slot.pack.get();
}

}  // namespace engine
