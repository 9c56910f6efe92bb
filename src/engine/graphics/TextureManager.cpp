/*
 * Keeps named textures in a map with reference counts. Image bytes are checked against their
 * header, decoded and colour-keyed, then split into device textures no larger than the maximum
 * size; blank textures are tiled the same way. Each insert into or erase from the map goes through
 * Changed(), which bumps version_ and so makes every remembered per-id lookup stale. BindTexture
 * and Find(TextureId) serve ids from those lookups and re-resolve only after such a change, with
 * binding falling back to the file-name part and loading the file on first use.
 */
#include "engine/graphics/TextureManager.h"

#include <algorithm>
#include <string>

#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHeader.h"
#include "platform/ImageDecode.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

// Pixels of exactly this value count as transparent; they have alpha 0 already.
constexpr uint32_t kColourKey = 0x00010203;
// Floor for the maximum tile sides: a device limit or override below 256 is raised to 256.
constexpr int kMinTileSide = 256;

// Rounds up for positive b: CeilDiv(600, 256) = 855 / 256 = 3.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

// Sides a blank texture may have.
bool BlankSizeAllowed(int width, int height) {
  return width > 0 && height > 0 && width <= platform::kMaxTextureSide &&
         height <= platform::kMaxTextureSide;
}

// Sends the rectangle at (left, top) of the image to the top-left of the blank texture, straight
// from the decoded rows: nothing locks an image's texture again, so no CPU copy is made.
void CopyInto(platform::DeviceTexture& texture, const platform::DecodedImage& image, int left,
              int top) {
  // Clamped to both the texture and the rest of the image: a 600-wide image, 256-wide tile and
  // left 512 give min(256, 88) = 88 columns; the row stride stays image.width.
  const int width = std::min(texture.width(), image.width - left);
  const int height = std::min(texture.height(), image.height - top);
  if (width > 0 && height > 0) {
    texture.Write(0, 0, width, height,
                  image.pixels.data() + static_cast<size_t>(top) * image.width + left, image.width);
  }
}

// Says once why an image was not made: the pack and the image inside it, or the image's own file.
void TellImage(const std::string& image, const std::string& pack, const std::string& reason) {
  std::string subject = "image \"" + platform::Cp932ToUtf8(image) + "\"";
  if (!pack.empty()) subject = "texture pack \"" + platform::Cp932ToUtf8(pack) + "\", " + subject;
  // The once-key given to TellOnce is the pack when there is one, otherwise the image's own name.
  ArchiveIndex::Instance()->TellOnce(pack.empty() ? image : pack, subject, reason);
}

}  // namespace

// Doubles until n or the platform side is reached; n above that side comes back unchanged through
// std::max. Examples: 300 gives 512, 256 gives 256, 0 gives 1.
int RoundUpToPowerOfTwo(int n) {
  int p = 1;
  while (p < n && p < platform::kMaxTextureSide) p *= 2;
  return std::max(p, n);
}

// Scans forward so a trail byte is never mistaken for a separator: "a\b:c.png" gives "c.png", and
// a path ending in a separator gives an empty string.
std::string FileNamePart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (platform::IsSjisLeadByte(c)) {
      ++i;  // the trail byte may be 0x5C and is no separator
    } else if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
    }
  }
  return path.substr(std::min(start, path.size()));
}

platform::RenderDevice* TextureManager::Device() const {
  return Graphics::Exists() ? Graphics::Instance()->device() : nullptr;
}

void TextureManager::SetMaxTextureSize(int width, int height) {
  // Positive sides below the tile floor become 256; zero or negative drops the override.
  maxWidthOverride_ = width > 0 ? std::max(width, kMinTileSide) : 0;
  maxHeightOverride_ = height > 0 ? std::max(height, kMinTileSide) : 0;
}

int TextureManager::MaxWidth() const {
  if (maxWidthOverride_ > 0) return maxWidthOverride_;
  platform::RenderDevice* device = Device();
  // With no device yet the platform's own maximum side is used.
  return device ? std::max(device->MaxTextureWidth(), kMinTileSide) : platform::kMaxTextureSide;
}

int TextureManager::MaxHeight() const {
  if (maxHeightOverride_ > 0) return maxHeightOverride_;
  platform::RenderDevice* device = Device();
  return device ? std::max(device->MaxTextureHeight(), kMinTileSide) : platform::kMaxTextureSide;
}

void TextureManager::SetTiling(TextureEntry& entry, int width, int height) const {
  entry.imageWidth = width;
  entry.imageHeight = height;
  // A 600 by 300 image with 256 by 256 maxima gets 3 by 2 tiles.
  entry.tilesX = CeilDiv(width, MaxWidth());
  entry.tilesY = CeilDiv(height, MaxHeight());
  // Clearing first drops any textures the entry held before, so a refill starts from null tiles.
  entry.tiles.clear();
  entry.tiles.resize(static_cast<size_t>(entry.tilesX) * entry.tilesY);
}

bool TextureManager::FillFromImage(TextureEntry& entry, const std::vector<uint8_t>& bytes,
                                   const std::string& pack) {
  platform::RenderDevice* device = Device();
  // Without a device nothing is told, so the same image can be tried again later.
  if (!device) return false;
  auto refuse = [&entry, &pack](const std::string& why) {
    TellImage(entry.name, pack, "not loaded, " + why);
    return false;
  };
  const std::optional<ImageSize> size = ReadImageSize(bytes.data(), bytes.size());
  if (!size) return refuse("it is no PNG or BMP image");
  std::string error;
  std::optional<platform::DecodedImage> image = platform::DecodeImage(
      size->format, bytes.data(), bytes.size(), platform::kMaxTextureSide, &error);
  if (!image) return refuse(error);
  // A header that disagrees with its own picture is not trusted for anything.
  if (image->width != size->width || image->height != size->height) {
    return refuse("its picture disagrees with its header");
  }
  // Colour-keyed pixels become all zero so they match the alpha-0 value the key already has.
  std::replace(image->pixels.begin(), image->pixels.end(), kColourKey, 0u);

  SetTiling(entry, image->width, image->height);
  const bool single = entry.tiles.size() == 1;
  for (int ty = 0; ty < entry.tilesY; ++ty) {
    for (int tx = 0; tx < entry.tilesX; ++tx) {
      // One tile is rounded up to powers of two; split images use whole maximum-size tiles.
      std::unique_ptr<platform::DeviceTexture> texture =
          single ? device->CreateTexture(RoundUpToPowerOfTwo(image->width),
                                         RoundUpToPowerOfTwo(image->height))
                 : device->CreateTexture(MaxWidth(), MaxHeight());
      // One failed tile leaves the whole entry unusable rather than partly filled; this failure is
      // not told.
      if (!texture) {
        entry.tiles.clear();
        return false;
      }
      // Tile (tx, ty) copies the image from (tx * MaxWidth(), ty * MaxHeight()); edge tiles get
      // only what is left.
      CopyInto(*texture, *image, tx * MaxWidth(), ty * MaxHeight());
      TextureTile& tile = entry.tiles[static_cast<size_t>(ty) * entry.tilesX + tx];
      // Each tile overwrites the level-0 sizes, so the entry ends with the last tile's.
      tile.width = entry.level0Width = texture->width();
      tile.height = entry.level0Height = texture->height();
      tile.texture = std::move(texture);
    }
  }
  return true;
}

int TextureManager::CreateTextureFromMemory(const std::string& name,
                                            const std::vector<uint8_t>& bytes,
                                            const std::string& pack) {
  // try_emplace inserts only for a new name; only then does the map change and the version move.
  auto [it, created] = entries_.try_emplace(name);
  if (created) Changed();
  TextureEntry& entry = it->second;
  if (!created) {
    // A second pack with the same image shares the first one's texture.
    ++entry.refCount;
    // An existing unusable entry keeps its extra reference and is filled again from these bytes.
    if (entry.usable()) return 1;
  } else {
    entry.name = name;
    entry.refCount = 1;
  }
  // A new entry whose fill fails stays in the map, unusable, holding its one reference.
  return FillFromImage(entry, bytes, pack) ? 1 : 0;
}

bool TextureManager::FillBlank(TextureEntry& entry, int width, int height) {
  // The device is not tested here; both callers return before calling when there is none.
  platform::RenderDevice* device = Device();
  SetTiling(entry, width, height);
  const bool single = entry.tiles.size() == 1;
  // A single tile asks for the exact size first; split images use whole maximum-size tiles.
  const int tileWidth = single ? width : MaxWidth();
  const int tileHeight = single ? height : MaxHeight();
  for (TextureTile& tile : entry.tiles) {
    std::unique_ptr<platform::DeviceTexture> texture = device->CreateTexture(tileWidth, tileHeight);
    if (!texture) {
      texture =
          device->CreateTexture(RoundUpToPowerOfTwo(tileWidth), RoundUpToPowerOfTwo(tileHeight));
    }
    // Earlier tiles stay filled on failure; CreateBlankTexture erases the entry and RemakeBlank
    // discards its temporary one.
    if (!texture) return false;
    tile.width = entry.level0Width = texture->width();
    tile.height = entry.level0Height = texture->height();
    tile.texture = std::move(texture);
  }
  return true;
}

int TextureManager::CreateBlankTexture(const std::string& name, int width, int height) {
  if (!Device()) return 0;
  // An existing name gains a reference before the size is checked, whatever size is asked.
  if (TextureEntry* existing = Find(name)) {
    ++existing->refCount;
    return 1;
  }
  if (!BlankSizeAllowed(width, height)) return 0;
  TextureEntry& entry = entries_[name];
  Changed();
  entry.name = name;
  entry.refCount = 1;
  if (FillBlank(entry, width, height)) return 1;
  // The failed entry is removed again, and that second map change moves the version once more.
  entries_.erase(name);
  Changed();
  return 0;
}

bool TextureManager::RemakeBlank(const std::string& name, int width, int height) {
  TextureEntry* entry = Find(name);
  if (!entry || !Device() || !BlankSizeAllowed(width, height)) return false;
  // Built aside so a failure leaves the entry untouched; assigning into the same map node keeps
  // cached pointers valid, so no Changed() is needed.
  TextureEntry remade;
  if (!FillBlank(remade, width, height)) return false;
  remade.name = std::move(entry->name);
  remade.refCount = entry->refCount;
  *entry = std::move(remade);
  return true;
}

int TextureManager::LoadTexture(const std::string& fileName) {
  const std::string key = FileNamePart(fileName);
  if (TextureEntry* existing = Find(key)) {
    ++existing->refCount;
    return 1;
  }
  ArchiveIndex* archive = ArchiveIndex::Instance();
  std::optional<std::vector<uint8_t>> bytes = archive->LoadFile(key);
  // The full path is tried only when the bare name is not found and differs from it.
  if (!bytes && key != fileName) bytes = archive->LoadFile(fileName);
  if (!bytes) return 0;
  TextureEntry& entry = entries_[key];
  Changed();
  // The map key is the bare file name, but the entry keeps the path as requested.
  entry.name = fileName;
  entry.refCount = 1;
  // A file that is no image leaves an entry without a texture, which binds nothing.
  FillFromImage(entry, *bytes, {});
  return 1;
}

void TextureManager::ReleaseTexture(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return;
  // Any count at or below zero erases the entry.
  if (--it->second.refCount <= 0) {
    entries_.erase(it);
    Changed();
  }
}

TextureEntry* TextureManager::Resolve(const std::string& name) {
  TextureEntry* entry = Find(name);
  if (entry) return entry;
  // Looked up by the bare file name first, so a name with folders is not counted again.
  const std::string key = FileNamePart(name);
  entry = Find(key);
  // Misses are remembered by bare name, so a file is looked for once until ReleaseAll.
  if (!entry && !missingFiles_.contains(key)) {
    if (LoadTexture(name) == 0) missingFiles_.insert(key);
    entry = Find(key);
  }
  return entry;
}

TextureManager::IdLookup& TextureManager::Lookup(TextureId texture) {
  // Grows to id + 1 with slots whose versions are 0; version_ starts at 1, so a new slot always
  // resolves first.
  if (texture >= lookups_.size()) lookups_.resize(size_t{texture} + 1);
  return lookups_[texture];
}

TextureEntry* TextureManager::BindTexture(const std::string& name) {
  return BindTexture(TextureNames::Resolve(name));
}

TextureEntry* TextureManager::BindTexture(TextureId texture) {
  platform::RenderDevice* device = Device();
  // The empty name unbinds the device's texture.
  if (texture == kNoTexture) {
    if (device) device->SetTexture(nullptr);
    return nullptr;
  }
  if (!TextureNames::IsKnown(texture)) return nullptr;
  IdLookup& lookup = Lookup(texture);
  if (lookup.boundVersion != version_) {
    TextureEntry* entry = Resolve(TextureNames::Name(texture));
    // Resolving may load a file, which grows the table and changes the version.
    IdLookup& fresh = Lookup(texture);
    fresh.bound = entry;
    fresh.boundVersion = version_;
  }
  TextureEntry* entry = Lookup(texture).bound;
  // Returning before SetTexture leaves whatever texture was bound before.
  if (!entry || !entry->usable() || !device) return nullptr;
  // Only tile 0 is bound, even for a split image.
  device->SetTexture(entry->tiles.front().texture.get());
  return entry;
}

void TextureManager::ReleaseAll() {
  entries_.clear();
  // Clearing the misses lets files not found before be looked for again.
  missingFiles_.clear();
  Changed();
}

TextureEntry* TextureManager::Find(const std::string& name) {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

TextureEntry* TextureManager::Find(TextureId texture) {
  if (texture == kNoTexture || !TextureNames::IsKnown(texture)) return nullptr;
  IdLookup& lookup = Lookup(texture);
  // Unlike binding, this lookup takes the exact name only and never loads a file.
  if (lookup.exactVersion != version_) {
    lookup.exact = Find(TextureNames::Name(texture));
    lookup.exactVersion = version_;
  }
  return lookup.exact;
}

}  // namespace engine
