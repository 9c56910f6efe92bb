#include "engine/graphics/TextureNames.h"

#include <functional>
#include <map>
#include <vector>

namespace engine::TextureNames {
namespace {

struct Registry {
  std::map<std::string, TextureId, std::less<>> ids;
  std::vector<const std::string*> names;  // by id; the keys of ids
  std::vector<uint32_t> ranks;            // by id
  bool ranksStale = false;

  Registry() { Add(""); }

  TextureId Add(std::string_view name) {
    const auto id = static_cast<TextureId>(names.size());
    const auto it = ids.emplace(std::string(name), id).first;
    names.push_back(&it->first);
    ranks.push_back(0);
    ranksStale = true;
    return id;
  }
};

// Never destroyed: ids may be asked for while other statics go away at exit.
Registry& Get() {
  static Registry& registry = *new Registry;
  return registry;
}

}  // namespace

TextureId Resolve(std::string_view name) {
  if (name.empty()) return kNoTexture;
  Registry& registry = Get();
  const auto found = registry.ids.find(name);
  return found != registry.ids.end() ? found->second : registry.Add(name);
}

bool IsKnown(TextureId id) { return id < Get().names.size(); }

const std::string& Name(TextureId id) {
  const Registry& registry = Get();
  return *registry.names[id < registry.names.size() ? id : kNoTexture];
}

std::span<const uint32_t> Ranks() {
  Registry& registry = Get();
  if (registry.ranksStale) {
    // New names are rare after the first frames, so a full renumbering is cheap enough.
    uint32_t rank = 0;
    for (const auto& [name, id] : registry.ids) registry.ranks[id] = rank++;
    registry.ranksStale = false;
  }
  return registry.ranks;
}

}  // namespace engine::TextureNames
