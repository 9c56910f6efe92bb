#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Singleton.h"
#include "engine/graphics/TextureNames.h"
#include "platform/RenderDevice.h"

namespace engine {

// One device texture of a texture entry. Lock and Unlock its texture to change its pixels.
struct TextureTile {
  std::unique_ptr<platform::DeviceTexture> texture;
  int width = 0;
  int height = 0;
};

struct TextureEntry {
  std::string name;  // as requested; for a file load possibly with folders
  int refCount = 0;
  std::vector<TextureTile> tiles;  // row by row: index = row * tilesX + column
  int tilesX = 0;
  int tilesY = 0;
  int imageWidth = 0;
  int imageHeight = 0;
  int level0Width = 0;  // the (last) tile texture's size, rounded up to powers of two for images
  int level0Height = 0;

  // False for an entry whose image could not be made; such an entry binds nothing.
  bool usable() const { return !tiles.empty() && tiles.front().texture != nullptr; }
};

// Every texture of the game under a name, with reference counts. Images larger than the device's
// limit are split into tiles; the renderer draws tile 0.
class TextureManager : public Singleton<TextureManager> {
 public:
  // A PNG or BMP image in memory under name. A new entry starts with one reference; an existing
  // one gains a reference (each successful creator releases once) and keeps its texture. An image
  // that cannot be made is told of once, named inside pack when it comes from one.
  int CreateTextureFromMemory(const std::string& name, const std::vector<uint8_t>& bytes,
                              const std::string& pack = {});
  // A transparent black texture of that size; an existing name only gains a reference.
  int CreateBlankTexture(const std::string& name, int width, int height);
  // The entry's textures made anew, transparent black, at another size; false, with the entry as it
  // was, when there is no such entry or the device cannot make them.
  bool RemakeBlank(const std::string& name, int width, int height);
  // Whether an image of that size takes one texture, not tiles.
  bool FitsOneTile(int width, int height) const {
    return width <= MaxWidth() && height <= MaxHeight();
  }
  // Loads a file through the archive index under its bare file name; 1 when the texture exists
  // afterwards, 0 when the file is found nowhere.
  int LoadTexture(const std::string& fileName);
  // One reference less; the last one frees the texture. An unknown name does nothing.
  void ReleaseTexture(const std::string& name);
  // Sets the renderer's texture: none for an empty name (returns null), tile 0 of a known entry, or
  // of a file loaded on first use. Null, with the bound texture left as it was, when the name gives
  // no usable texture. A file that was not found is not looked for again.
  TextureEntry* BindTexture(const std::string& name);
  // The same by the name's id; what a name resolves to is remembered until an entry is made or
  // freed, so a frame's binds compare no names.
  TextureEntry* BindTexture(TextureId texture);
  void ReleaseAll();

  // The entry under exactly that name, without binding or loading.
  TextureEntry* Find(const std::string& name);
  TextureEntry* Find(TextureId texture);
  size_t size() const { return entries_.size(); }
  // Tiles against this maximum instead of the device's (0, 0 restores it).
  void SetMaxTextureSize(int width, int height);

 private:
  friend class Singleton<TextureManager>;
  TextureManager() = default;
  ~TextureManager() = default;

  platform::RenderDevice* Device() const;
  int MaxWidth() const;
  int MaxHeight() const;
  bool FillFromImage(TextureEntry& entry, const std::vector<uint8_t>& bytes,
                     const std::string& pack);
  bool FillBlank(TextureEntry& entry, int width, int height);
  void SetTiling(TextureEntry& entry, int width, int height) const;
  TextureEntry* Resolve(const std::string& name);
  // Every change of the map makes the remembered lookups stale.
  void Changed() { ++version_; }

  // What an id last resolved to, for binding (file names looked up by their file-name part and
  // loaded on first use) and exactly; valid while its version is the map's.
  struct IdLookup {
    TextureEntry* bound = nullptr;
    TextureEntry* exact = nullptr;
    uint64_t boundVersion = 0;
    uint64_t exactVersion = 0;
  };
  IdLookup& Lookup(TextureId texture);

  std::map<std::string, TextureEntry> entries_;
  std::vector<IdLookup> lookups_;
  uint64_t version_ = 1;
  std::set<std::string> missingFiles_;
  int maxWidthOverride_ = 0;
  int maxHeightOverride_ = 0;
};

// The side a texture of n pixels gets: the next power of two (the device pads images to it).
int RoundUpToPowerOfTwo(int n);

// The file-name part of a CP932 path: what follows the last folder separator or drive colon.
std::string FileNamePart(const std::string& path);

}  // namespace engine
