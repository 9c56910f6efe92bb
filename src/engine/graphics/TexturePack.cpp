#include "engine/graphics/TexturePack.h"

#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/Sjis.h"

namespace engine {

int TexturePack::Load(const std::string& fileName) {
  ReleaseTextures();
  ArchiveIndex& index = *ArchiveIndex::Instance();
  std::optional<std::vector<uint8_t>> file = index.LoadFile(fileName);
  // Told once per pack, however often it is loaded again.
  const std::string subject = "texture pack \"" + platform::Cp932ToUtf8(fileName) + "\"";
  if (!file) {
    // A damaged entry was told of by the index.
    if (!index.Knows(fileName)) index.TellOnce(fileName, subject, "not found");
    return kResultFail;
  }
  std::string error;
  if (LoadFromMemory(fileName, *file, &error) != kResultOk) {
    index.TellOnce(fileName, subject, "not loaded, " + error);
    return kResultFail;
  }
  return kResultOk;
}

int TexturePack::LoadFromMemory(const std::string& name, std::span<const uint8_t> file,
                                std::string* error) {
  ReleaseTextures();
  std::optional<std::vector<uint8_t>> body = DecodePackFile(file, error);
  if (!body || !ParseBody(std::move(*body), error)) return kResultFail;
  name_ = name;
  return kResultOk;
}

bool TexturePack::ParseBody(std::vector<uint8_t> body, std::string* error) {
  std::optional<PackBody> parsed = ParsePackBody(body, error);
  ReleaseTextures();
  if (!parsed) return false;
  body_ = std::move(body);
  for (SpriteDef& def : parsed->spriteDefs) {
    def.textureId = TextureNames::Resolve(def.textureName);
    spriteDefs_.insert_or_assign(def.name, std::move(def));
  }
  spriteIndex_.reserve(spriteDefs_.size());
  for (const auto& [name, def] : spriteDefs_) spriteIndex_.emplace(name, &def);
  for (const EmbeddedFileSpan& file : parsed->files) {
    embeddedFiles_.insert_or_assign(file.name, EmbeddedFile{file.size, body_.data() + file.offset});
  }
  return true;
}

namespace {

// By pack, then sprite; looked up without making a string, so a sprite drawn every frame costs
// nothing after the first time.
using MissingByPack = std::map<std::string, std::set<std::string, std::less<>>, std::less<>>;
MissingByPack& Missing() {
  static MissingByPack names;
  return names;
}

}  // namespace

std::set<std::string> TexturePack::MissingSprites() {
  std::set<std::string> out;
  for (const auto& [pack, sprites] : Missing()) {
    for (const std::string& sprite : sprites) {
      out.insert(std::string(pack).append("/").append(sprite));
    }
  }
  return out;
}

void TexturePack::ForgetMissingSprites() { Missing().clear(); }

const SpriteDef* TexturePack::FindSpriteDef(std::string_view spriteName) const {
  const auto found = spriteIndex_.find(spriteName);
  if (found != spriteIndex_.end()) return found->second;
  // An empty pack was told of already, as a file that could not be read.
  if (!spriteIndex_.empty()) {
    auto pack = Missing().find(name_);
    if (pack == Missing().end())
      pack = Missing().emplace(name_, std::set<std::string, std::less<>>()).first;
    if (!pack->second.contains(spriteName)) pack->second.emplace(spriteName);
  }
  return nullptr;
}

void TexturePack::EnsureTexture(const std::string& textureName) {
  const TextureId id = TextureNames::Resolve(textureName);
  if (id >= ensured_.size()) ensured_.resize(size_t{id} + 1);
  ensured_[id] = true;
  if (!createdTextures_.insert(textureName).second) return;
  const auto file = embeddedFiles_.find(textureName);
  if (file == embeddedFiles_.end()) return;  // the texture manager loads a file of that name
  const EmbeddedFile& bytes = file->second;
  TextureManager::Instance()->CreateTextureFromMemory(
      textureName, std::vector<uint8_t>(bytes.data, bytes.data + bytes.size), name_);
}

void TexturePack::PreloadSprite(std::string_view spriteName) {
  if (const SpriteDef* def = FindSpriteDef(spriteName)) EnsureTexture(def->textureName);
}

void TexturePack::ReleaseTextures() {
  // With the device gone the texture manager has released everything already.
  if (TextureManager::Exists()) {
    for (const std::string& textureName : createdTextures_) {
      TextureManager::Instance()->ReleaseTexture(textureName);
    }
  }
  Clear();
}

void TexturePack::Clear() {
  // The embedded files point into the body, so they go with it.
  embeddedFiles_.clear();
  spriteIndex_.clear();
  spriteDefs_.clear();
  ensured_.clear();
  createdTextures_.clear();
  body_ = {};
}

}  // namespace engine
