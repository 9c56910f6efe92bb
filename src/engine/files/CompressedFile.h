#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class LzssCodec;

// A compressed file: a 296-byte header (the name, zero-padded to 260 bytes, then the unpacked and
// packed sizes, then zeros) followed by the packed LZSS stream.
inline constexpr size_t kCompressedHeaderSize = 296;
inline constexpr size_t kCompressedNameSize = 260;
inline constexpr size_t kCompressedUnpackedSizeOffset = 260;
inline constexpr size_t kCompressedPackedSizeOffset = 264;

// The whole file for payload under name (cut to 259 bytes so it stays zero-terminated).
std::vector<uint8_t> MakeCompressedFile(LzssCodec& codec, const std::string& name,
                                        std::span<const uint8_t> payload);

// The payload of a compressed file, or nothing (with the reason in *error) when the file is
// shorter than its header, its packed size runs past the end or its unpacked size exceeds
// maxUnpacked.
[[nodiscard]] std::optional<std::vector<uint8_t>> DecodeCompressedFile(
    std::span<const uint8_t> file, uint32_t maxUnpacked, std::string* error = nullptr);

}  // namespace engine
