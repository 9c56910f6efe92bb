// Texture packs: the header and packed body, the sprite definitions and embedded files, and the
// pack the game keeps of them. The input serves as a whole pack file and as a body by itself.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/graphics/PackFormat.h"
#include "engine/graphics/TexturePack.h"

namespace {

void ParseBody(const std::vector<uint8_t>& body) {
  std::string error;
  const auto parsed = engine::ParsePackBody(body, &error);
  if (!parsed) return;
  for (const engine::EmbeddedFileSpan& file : parsed->files) {
    fuzz::Check(file.offset <= body.size() && file.size <= body.size() - file.offset,
                "an embedded file lies inside the body");
  }
  for (const engine::SpriteDef& def : parsed->spriteDefs) {
    fuzz::Check(def.name.size() <= engine::kSpriteNameSize &&
                    def.textureName.size() <= engine::kSpriteNameSize,
                "a sprite's names stay in their fields");
  }
}

// What the game keeps: the definitions by name, the files pointing into the body it holds.
void KeepPack(std::vector<uint8_t> body) {
  engine::TexturePack pack;
  if (!pack.ParseBody(std::move(body))) return;
  for (const auto& [name, def] : pack.spriteDefs()) {
    fuzz::Check(pack.FindSpriteDef(name) == &def, "every sprite is found by its name");
    pack.PreloadSprite(name);
  }
  for (const auto& [name, file] : pack.embeddedFiles()) {
    // Read through, so a file reaching past the body shows.
    uint32_t sum = 0;
    for (uint32_t i = 0; i < file.size; ++i) sum += file.data[i];
    (void)sum;
  }
  pack.ReleaseTextures();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  if (auto body = engine::DecodePackFile(bytes, &error)) {
    fuzz::Check(body->size() <= engine::kMaxPackBodySize, "a body stays under the limit");
    ParseBody(*body);
    KeepPack(std::move(*body));
  }
  ParseBody(bytes);
  KeepPack(bytes);

  engine::TexturePack pack;
  (void)pack.LoadFromMemory("fuzz.qvt", bytes, &error);
  return 0;
}
