#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/MemberRecord.h"

namespace data {

// The payloads of "game.cfg" and "game.dat": a 264-byte header (a word, then a zero-padded
// signature text), then little-endian int32 values without gaps.

// The save versions that are read, newest first; only the first is written.
enum class SaveVersion { V1006, V1005, V1004, V1003, Unversioned };

inline constexpr size_t kSaveHeaderSize = 264;
inline constexpr size_t kSignatureOffset = 4;
inline constexpr int32_t kConfigHeaderWord = 264;
inline constexpr int32_t kSaveHeaderWord = 0;
inline constexpr size_t kConfigPayloadSize = kSaveHeaderSize + 8;
// The front of every save signature, which tells a save file of any version.
inline constexpr size_t kSaveProbeSize = 39;

// The signature texts, without their terminating NUL.
std::string ConfigSignature();
std::string SaveSignature(SaveVersion version);

// Appends a header: word at offset 0, the signature at 4, zeros up to 264 bytes.
void AppendSaveHeader(std::vector<uint8_t>& out, int32_t word, std::string_view signature);

// Whether the header carries exactly this signature, its NUL included; false for a payload
// shorter than minSize (a foreign file).
bool HeaderHasSignature(std::span<const uint8_t> payload, std::string_view signature,
                        size_t minSize = kSaveHeaderSize);
// The version whose signature the header carries, tried newest first.
std::optional<SaveVersion> MatchSaveVersion(std::span<const uint8_t> payload);
// Whether the header begins like a save of any version.
bool HasSaveProbe(std::span<const uint8_t> payload);

// The 17-byte tail of the three newest versions, 14 bytes in 1.0.0.3 (a one-byte diary), 10 in
// the unversioned form (no depth bits either).
size_t TailSize(SaveVersion version);
MemberRecordForm RecordFormOf(SaveVersion version);

// Builds a payload.
class PayloadWriter {
 public:
  void I32(int32_t value);
  void U8(uint8_t value);
  void Append(std::span<const uint8_t> bytes);

  std::vector<uint8_t> bytes;
};

// Takes values off the front of what is not read yet. A read that would run past the end takes
// nothing and says so.
class PayloadReader {
 public:
  PayloadReader(std::span<const uint8_t> bytes, size_t offset);

  [[nodiscard]] bool I32(int32_t& value);
  [[nodiscard]] bool U8(uint8_t& value);
  // The next size bytes.
  [[nodiscard]] bool Bytes(size_t size, std::span<const uint8_t>& bytes);
  // Whether count entries of entrySize bytes each remain (counted in 64 bits).
  bool Holds(int64_t count, size_t entrySize) const;
  std::span<const uint8_t> Rest() const { return bytes_.subspan(offset_); }

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_;
};

}  // namespace data
