/*
 * Builds and parses the compressed-file layout: MakeCompressedFile packs a payload with the given
 * encoder behind a 296-byte header, and DecodeCompressedFile checks that header before handing the
 * packed bytes to LzssDecode.
 */
#include "engine/files/CompressedFile.h"

#include <algorithm>
#include <cstring>

#include "engine/files/ByteReader.h"
#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"

namespace engine {
std::vector<uint8_t> MakeCompressedFile(LzssCodec& codec, const std::string& name,
                                        std::span<const uint8_t> payload) {
  const std::vector<uint8_t> packed = codec.Encode(payload);
  // Zero-filled, so the name padding and the header bytes after the two sizes are zero, and byte
  // 259 always ends the name.
  std::vector<uint8_t> file(kCompressedHeaderSize + packed.size(), 0);
  std::memcpy(file.data(), name.data(), std::min(name.size(), kCompressedNameSize - 1));
  PutU32(&file[kCompressedUnpackedSizeOffset], static_cast<uint32_t>(payload.size()));
  PutU32(&file[kCompressedPackedSizeOffset], static_cast<uint32_t>(packed.size()));
  std::copy(packed.begin(), packed.end(), file.begin() + kCompressedHeaderSize);
  return file;
}

std::optional<std::vector<uint8_t>> DecodeCompressedFile(std::span<const uint8_t> file,
                                                         uint32_t maxUnpacked, std::string* error) {
  const ByteReader reader(file);
  if (!reader.Has(0, kCompressedHeaderSize)) {
    return Fail(error,
                "shorter than the " + std::to_string(kCompressedHeaderSize) + "-byte header");
  }
  // Dereferencing is sound here: the header check above covers both size fields.
  const uint32_t unpacked = *reader.U32(kCompressedUnpackedSizeOffset);
  const uint32_t packedSize = *reader.U32(kCompressedPackedSizeOffset);
  if (unpacked > maxUnpacked) {
    return Fail(error, "unpacked size " + std::to_string(unpacked) + " is over the limit of " +
                           std::to_string(maxUnpacked));
  }
  // Checked before LzssDecode allocates anything: for example 1000 bytes unpacked from 100 packed
  // is refused, since 9 × 100 is only 900.
  if (!LzssSizesPlausible(unpacked, packedSize)) {
    return Fail(error, "unpacked size " + std::to_string(unpacked) + " can't come from " +
                           std::to_string(packedSize) + " packed bytes");
  }
  // Bytes after the packed stream are ignored; a stream that ends early leaves the rest of the
  // payload zero.
  const auto packed = reader.Bytes(kCompressedHeaderSize, packedSize);
  if (!packed) {
    return Fail(error, "packed size " + std::to_string(packedSize) + " runs past the end of the " +
                           std::to_string(file.size()) + "-byte file");
  }
  return LzssDecode(unpacked, *packed);
}

}  // namespace engine
