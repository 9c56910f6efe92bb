#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/TextureNames.h"

namespace engine {

// A texture pack (".qvt"): a 272-byte header (header size 264, a 260-byte signature field, the
// unpacked and packed sizes of the body) and the LZSS-packed body: the sprite definitions, then
// the embedded image files. Little-endian throughout.
inline constexpr uint32_t kPackHeaderSize = 264;
inline constexpr size_t kPackSignatureField = 4;
inline constexpr size_t kPackSignatureFieldSize = 260;
inline constexpr size_t kPackUnpackedField = 264;
inline constexpr size_t kPackPackedField = 268;
inline constexpr size_t kPackDataOffset = 272;

// Tool word, version and our 32-character notice; readers compare exactly these characters.
inline constexpr std::string_view kPackSignature =
    "QUORVANTILES 1.0.0.0 Tolvarine sprite and image pack.";
static_assert(kPackSignature.size() == 53);

inline constexpr size_t kSpriteDefRecordSize = 568;
inline constexpr size_t kSpriteNameSize = 256;
inline constexpr size_t kEmbeddedFileNameSize = 260;
inline constexpr size_t kEmbeddedFileHeaderSize = 4 + kEmbeddedFileNameSize;
inline constexpr size_t kBodyCountSize = 8;  // a count and a reserved word

// No pack comes near this; LZSS can't grow data more than 144 bytes out of 17, so an unpacked
// size above 9 times the packed one is a lie too.
inline constexpr uint32_t kMaxPackBodySize = 256u << 20;

// A named image of a pack, as its 568-byte record holds it.
struct SpriteDef {
  std::string name;         // the key, e.g. "title.png"
  std::string textureName;  // normally an embedded file's name
  float width = 0;          // the sprite's width in pixels
  float textureWidth = 0;
  float textureHeight = 0;
  float uLeft = 0, uRight = 0, vTop = 0, vBottom = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // relative to the draw position
  int srcX = 0, srcY = 0;                        // the sprite's top-left pixel in the texture
  TextureId textureId = kNoTexture;  // textureName's id, set when a pack takes the definition
};

// The sprite of the pixel rectangle (x, y, w, h) of a texture of texW x texH, drawn with its
// top-left corner offset by (left, top).
SpriteDef MakeSpriteDef(const std::string& name, const std::string& textureName, int x, int y,
                        int w, int h, float texW, float texH, int left, int top);

// An embedded file as a place in the body.
struct EmbeddedFileSpan {
  std::string name;
  size_t offset = 0;
  uint32_t size = 0;
};

struct PackBody {
  std::vector<SpriteDef> spriteDefs;  // in file order, duplicates included
  std::vector<EmbeddedFileSpan> files;
};

// The decoded body of a pack file, or nothing (with the reason in *error) when the header, the
// signature or the sizes are wrong. Only the bytes the stream decodes to are returned.
std::optional<std::vector<uint8_t>> DecodePackFile(std::span<const uint8_t> file,
                                                   std::string* error);

// The definitions and files of a body; nothing (with the reason in *error) when a count or a size
// runs past its end.
std::optional<PackBody> ParsePackBody(std::span<const uint8_t> body, std::string* error);

// Builds packs for the data tool and for test fixtures. Records keep the order they were added in,
// duplicates included (the reader keeps the last of a name).
class PackWriter {
 public:
  // Throw std::length_error for a name that doesn't fit its field or a body over the limit.
  void AddSprite(const SpriteDef& def);
  void AddFile(const std::string& cp932Name, std::span<const uint8_t> data);

  std::vector<uint8_t> BuildBody() const;
  // The whole file around BuildBody().
  std::vector<uint8_t> Build() const;

 private:
  std::vector<SpriteDef> sprites_;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files_;
};

// A pack file around any body, for the writer and for tests of damaged bodies.
std::vector<uint8_t> MakePackFile(std::span<const uint8_t> body);

}  // namespace engine
