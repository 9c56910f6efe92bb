// Compressed files (the saves' and settings' form) and the LZSS stream inside every archive entry
// and texture pack: decoded against the plain ring-buffer decoder, and encoded and decoded back.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/files/ByteReader.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"
#include "engine/files/LzssReference.h"

namespace {

// The game's decoder and the reference agree on every stream and every output size.
void DecodeBothWays(std::span<const uint8_t> packed, size_t capacity) {
  std::vector<uint8_t> out(capacity, 0xEE);
  std::vector<uint8_t> expected(capacity, 0xEE);
  const size_t written = engine::LzssDecodeInto(packed, out);
  const size_t reference = test::LzssReferenceDecodeInto(packed, expected);
  fuzz::Check(written == reference, "the decoder writes as many bytes as the reference");
  // Prefilled alike, so a byte written past the end shows too.
  fuzz::Check(out == expected, "the decoder writes the reference's bytes and no others");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes = fuzz::BytesOf(data, size);

  std::string error;
  const auto payload =
      engine::DecodeCompressedFile(bytes, engine::LzssCodec::kMaxSavePayload, &error);
  if (payload) {
    const auto unpacked = engine::ByteReader(bytes).U32(engine::kCompressedUnpackedSizeOffset);
    fuzz::Check(unpacked && payload->size() == *unpacked, "a payload has its header's size");
  }

  // Every byte string is a stream: all of it decoded, and decoding cut short by a small output.
  DecodeBothWays(bytes, engine::kLzssMaxExpansion * size);
  DecodeBothWays(bytes, size > 0 ? data[0] : 0);

  engine::LzssCodec codec;
  const std::vector<uint8_t> packed = codec.Encode(bytes);
  fuzz::Check(packed.size() <= engine::LzssMaxPackedSize(size), "the encoder stays in its bound");
  fuzz::Check(engine::LzssDecode(static_cast<uint32_t>(size), packed) ==
                  std::vector<uint8_t>(bytes.begin(), bytes.end()),
              "what is encoded decodes back");
  const std::vector<uint8_t> file = engine::MakeCompressedFile(codec, "game.dat", bytes);
  const auto back = engine::DecodeCompressedFile(file, engine::LzssCodec::kMaxSavePayload);
  fuzz::Check(back && std::equal(back->begin(), back->end(), bytes.begin(), bytes.end()),
              "a compressed file gives back its payload");
  return 0;
}
