/*
 * Reads and writes texture pack files. DecodePackFile checks the fixed header and unpacks the LZSS
 * body; ParsePackBody then splits that body into sprite records and embedded file spans, whose
 * offsets count from the start of the same body. PackWriter keeps records in memory in the order
 * they were added, BuildBody lays them out in the order the parser reads them, and MakePackFile
 * wraps any body in the header. ReadSpriteDef and WriteSpriteDef share the record offsets set
 * here.
 */
#include "engine/graphics/PackFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "engine/files/ByteReader.h"
#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"

namespace engine {
namespace {

// Offsets inside a sprite record.
constexpr size_t kDefTextureName = 256;
constexpr size_t kDefWidth = 512;
constexpr size_t kDefTextureWidth = 520;
constexpr size_t kDefTextureHeight = 524;
constexpr size_t kDefUv = 528;
constexpr size_t kDefRect = 544;
constexpr size_t kDefSource = 560;

// The value is dereferenced unchecked: the caller must already know the record lies inside the
// reader, as ParsePackBody does for all records at once.
float F32(const ByteReader& reader, size_t offset) {
  return std::bit_cast<float>(*reader.U32(offset));
}
int I32(const ByteReader& reader, size_t offset) {
  return static_cast<int32_t>(*reader.U32(offset));
}

SpriteDef ReadSpriteDef(const ByteReader& reader, size_t at) {
  SpriteDef def;
  // The name takes bytes 0 to 255 of the record and the texture name bytes 256 to 511.
  def.name = *reader.FixedString(at, kSpriteNameSize);
  def.textureName = *reader.FixedString(at + kDefTextureName, kSpriteNameSize);
  def.width = F32(reader, at + kDefWidth);
  def.textureWidth = F32(reader, at + kDefTextureWidth);
  def.textureHeight = F32(reader, at + kDefTextureHeight);
  def.uLeft = F32(reader, at + kDefUv);
  def.uRight = F32(reader, at + kDefUv + 4);
  def.vTop = F32(reader, at + kDefUv + 8);
  def.vBottom = F32(reader, at + kDefUv + 12);
  def.left = I32(reader, at + kDefRect);
  def.top = I32(reader, at + kDefRect + 4);
  def.right = I32(reader, at + kDefRect + 8);
  def.bottom = I32(reader, at + kDefRect + 12);
  def.srcX = I32(reader, at + kDefSource);
  def.srcY = I32(reader, at + kDefSource + 4);
  return def;
}

void PutF32(uint8_t* p, float value) { PutU32(p, std::bit_cast<uint32_t>(value)); }
void PutI32(uint8_t* p, int value) { PutU32(p, static_cast<uint32_t>(value)); }

void WriteSpriteDef(uint8_t* p, const SpriteDef& def) {
  // The record is zeroed by BuildBody and AddSprite keeps each name under 256 bytes, so at least
  // one zero byte ends each name field.
  std::memcpy(p, def.name.data(), def.name.size());
  std::memcpy(p + kDefTextureName, def.textureName.data(), def.textureName.size());
  PutF32(p + kDefWidth, def.width);
  PutF32(p + kDefTextureWidth, def.textureWidth);
  PutF32(p + kDefTextureHeight, def.textureHeight);
  const float uv[] = {def.uLeft, def.uRight, def.vTop, def.vBottom};
  for (size_t i = 0; i < 4; ++i) PutF32(p + kDefUv + 4 * i, uv[i]);
  const int rect[] = {def.left, def.top, def.right, def.bottom, def.srcX, def.srcY};
  // The six ints run from offset 544 to 567 without a gap, covering both the rectangle (544) and
  // the source corner (kDefSource, 560), up to the end of the 568-byte record.
  for (size_t i = 0; i < 6; ++i) PutI32(p + kDefRect + 4 * i, rect[i]);
}

}  // namespace

std::optional<std::vector<uint8_t>> DecodePackFile(std::span<const uint8_t> file,
                                                   std::string* error) {
  const ByteReader reader(file);
  if (!reader.Has(0, kPackDataOffset)) return Fail(error, "shorter than the pack header");
  if (*reader.U32(0) != kPackHeaderSize) return Fail(error, "wrong header size");
  // Only the 53 characters of the signature are compared; the rest of the 260-byte field is not
  // read.
  if (std::memcmp(file.data() + kPackSignatureField, kPackSignature.data(),
                  kPackSignature.size()) != 0) {
    return Fail(error, "wrong signature");
  }
  const uint32_t unpacked = *reader.U32(kPackUnpackedField);
  const uint32_t packed = *reader.U32(kPackPackedField);
  const auto data = reader.Bytes(kPackDataOffset, packed);
  if (!data) return Fail(error, "its packed body runs past the end of the file");
  if (unpacked > kMaxPackBodySize || !LzssSizesPlausible(unpacked, packed)) {
    return Fail(error, "unpacked size " + std::to_string(unpacked) + " can't come from " +
                           std::to_string(packed) + " packed bytes");
  }
  std::vector<uint8_t> body(unpacked);
  // The body is cut to what the stream decoded to: a header claiming 1000 bytes whose stream
  // yields 800 gives 800 bytes.
  body.resize(LzssDecodeInto(*data, body));
  return body;
}

std::optional<PackBody> ParsePackBody(std::span<const uint8_t> body, std::string* error) {
  const ByteReader reader(body);
  PackBody out;
  if (!reader.Has(0, kBodyCountSize)) return Fail(error, "no sprite count");
  const auto nDefs = reader.U32(0);
  // Worked in 64 bits so a huge count cannot wrap: 0xFFFFFFFF records of 568 bytes is about
  // 2.4e12, which still compares correctly against the body size.
  const uint64_t defsSize = uint64_t{*nDefs} * kSpriteDefRecordSize;
  // The subtraction cannot wrap, since the count check above proved the body holds at least eight
  // bytes.
  if (defsSize > body.size() - kBodyCountSize) {
    return Fail(error, std::to_string(*nDefs) + " sprite definitions can't fit the body");
  }
  out.spriteDefs.reserve(*nDefs);
  size_t at = kBodyCountSize;
  for (uint32_t i = 0; i < *nDefs; ++i, at += kSpriteDefRecordSize) {
    out.spriteDefs.push_back(ReadSpriteDef(reader, at));
  }

  if (!reader.Has(at, kBodyCountSize)) return Fail(error, "no file count");
  const auto nFiles = reader.U32(at);
  at += kBodyCountSize;
  // Nothing is reserved for the files, since their count comes from the data; each file is
  // bounds-checked before it is added.
  for (uint32_t i = 0; i < *nFiles; ++i) {
    if (!reader.Has(at, kEmbeddedFileHeaderSize)) {
      return Fail(error,
                  "file " + std::to_string(i) + " of " + std::to_string(*nFiles) + " is missing");
    }
    const uint32_t size = *reader.U32(at);
    const size_t dataAt = at + kEmbeddedFileHeaderSize;
    if (!reader.Has(dataAt, size))
      return Fail(error, "file " + std::to_string(i) + " runs past the end");
    // Each file header is a 4-byte size and then its 260-byte name; the span records where the
    // data starts, not a copy.
    out.files.push_back({*reader.FixedString(at + 4, kEmbeddedFileNameSize), dataAt, size});
    at = dataAt + size;
  }
  return out;
}

void PackWriter::AddSprite(const SpriteDef& def) {
  // The limit is strict so a zero byte still ends the name inside its 256-byte field.
  if (def.name.size() >= kSpriteNameSize || def.textureName.size() >= kSpriteNameSize) {
    throw std::length_error("sprite name too long: " + def.name);
  }
  sprites_.push_back(def);
}

void PackWriter::AddFile(const std::string& cp932Name, std::span<const uint8_t> data) {
  if (cp932Name.size() >= kEmbeddedFileNameSize)
    throw std::length_error("file name too long: " + cp932Name);
  if (data.size() > kMaxPackBodySize) throw std::length_error("file too large: " + cp932Name);
  files_.emplace_back(cp932Name, std::vector<uint8_t>(data.begin(), data.end()));
}

std::vector<uint8_t> PackWriter::BuildBody() const {
  // Summed in 64 bits before anything is allocated: one sprite and one 100-byte file give 16 + 568
  // + 264 + 100 = 948 bytes.
  uint64_t total = 2 * kBodyCountSize + uint64_t{sprites_.size()} * kSpriteDefRecordSize;
  for (const auto& file : files_) total += kEmbeddedFileHeaderSize + file.second.size();
  if (total > kMaxPackBodySize) throw std::length_error("pack body would pass the size limit");

  std::vector<uint8_t> body(static_cast<size_t>(total), 0);
  // Only the count is written; the reserved word beside it stays zero from the allocation.
  PutU32(body.data(), static_cast<uint32_t>(sprites_.size()));
  size_t at = kBodyCountSize;
  for (const SpriteDef& def : sprites_) {
    WriteSpriteDef(&body[at], def);
    at += kSpriteDefRecordSize;
  }
  PutU32(&body[at], static_cast<uint32_t>(files_.size()));
  at += kBodyCountSize;
  for (const auto& [name, data] : files_) {
    PutU32(&body[at], static_cast<uint32_t>(data.size()));
    std::memcpy(&body[at + 4], name.data(), name.size());
    std::copy(data.begin(), data.end(),
              body.begin() + static_cast<long>(at + kEmbeddedFileHeaderSize));
    at += kEmbeddedFileHeaderSize + data.size();
  }
  return body;
}

std::vector<uint8_t> PackWriter::Build() const { return MakePackFile(BuildBody()); }

std::vector<uint8_t> MakePackFile(std::span<const uint8_t> body) {
  const std::vector<uint8_t> packed = LzssCodec().Encode(body);
  // The header fields are written into a zeroed buffer, so the rest of the signature field stays
  // zero.
  std::vector<uint8_t> file(kPackDataOffset + packed.size(), 0);
  PutU32(file.data(), kPackHeaderSize);
  std::memcpy(&file[kPackSignatureField], kPackSignature.data(), kPackSignature.size());
  PutU32(&file[kPackUnpackedField], static_cast<uint32_t>(body.size()));
  PutU32(&file[kPackPackedField], static_cast<uint32_t>(packed.size()));
  std::copy(packed.begin(), packed.end(), file.begin() + kPackDataOffset);
  return file;
}

// A sprite cut from a 128-wide texture at x = 32 with w = 16 gets uLeft 32/128 = 0.25 and uRight
// 48/128 = 0.375, and with left = -8 a right of 8.
SpriteDef MakeSpriteDef(const std::string& name, const std::string& textureName, int x, int y,
                        int w, int h, float texW, float texH, int left, int top) {
  SpriteDef def;
  def.name = name;
  def.textureName = textureName;
  def.width = static_cast<float>(w);
  def.textureWidth = texW;
  def.textureHeight = texH;
  def.uLeft = static_cast<float>(x) / texW;
  def.uRight = static_cast<float>(x + w) / texW;
  def.vTop = static_cast<float>(y) / texH;
  def.vBottom = static_cast<float>(y + h) / texH;
  def.left = left;
  def.top = top;
  def.right = left + w;
  def.bottom = top + h;
  def.srcX = x;
  def.srcY = y;
  return def;
}

}  // namespace engine
