#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Singleton.h"
#include "engine/graphics/TexturePack.h"

namespace engine {

// The loaded texture packs by file name, with reference counts. A pack that fails to load stays
// registered, empty, so its sprites draw nothing and it is not looked for again every frame.
class PackRegistry : public Singleton<PackRegistry> {
 public:
  struct PackSlot {
    std::unique_ptr<TexturePack> pack;
    int refCount = 0;
  };

  // Loads the pack when it is not registered, else counts one more reference.
  void AddRef(const std::string& name);
  // One reference less; the last one releases the pack's textures and deletes it. An unregistered
  // name does nothing.
  void Release(const std::string& name);
  void ReleaseByName(const std::string& name) { Release(name); }
  // The registered pack, without a new reference; a pack not yet registered is loaded with one
  // reference that no one owns, so it stays until a Release of its name.
  TexturePack* GetPack(std::string_view name);
  // Deletes every pack without releasing textures (they go with the texture manager).
  void DeleteAll() { slots_.clear(); }

  // The count of a registered pack, 0 for any other name.
  int RefCount(const std::string& name) const;
  bool IsRegistered(const std::string& name) const { return slots_.contains(name); }

 private:
  friend class Singleton<PackRegistry>;
  PackRegistry() = default;
  ~PackRegistry() = default;

  TexturePack* LoadPack(std::string_view name);

  // Transparent, so the draws' lookups by literal build no string.
  std::map<std::string, PackSlot, std::less<>> slots_;
};

}  // namespace engine
