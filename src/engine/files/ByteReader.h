#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// Little-endian reads from a bounded block of bytes; every read checks offset and size first.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }
  bool Has(size_t offset, size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  [[nodiscard]] std::optional<uint16_t> U16(size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    const uint8_t* p = bytes_.data() + offset;
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  // True when the four bytes at offset are the chunk tag.
  bool Tag(size_t offset, const char (&tag)[5]) const {
    return Has(offset, 4) &&
           std::equal(tag, tag + 4, bytes_.begin() + static_cast<ptrdiff_t>(offset));
  }
  [[nodiscard]] std::optional<uint32_t> U32(size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    const uint8_t* p = bytes_.data() + offset;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  // The zero-terminated text in a field of count bytes (the whole field when it has no zero).
  [[nodiscard]] std::optional<std::string> FixedString(size_t offset, size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    const char* p = reinterpret_cast<const char*>(bytes_.data() + offset);
    size_t length = 0;
    while (length < count && p[length] != 0) ++length;
    return std::string(p, length);
  }
  [[nodiscard]] std::optional<std::span<const uint8_t>> Bytes(size_t offset, size_t count) const {
    if (!Has(offset, count)) return std::nullopt;
    return bytes_.subspan(offset, count);
  }

 private:
  std::span<const uint8_t> bytes_;
};

// Little-endian writes for the project's own writers.
inline void PutU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// Stores why a parse failed, for the caller's message, and gives the empty result.
inline std::nullopt_t Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return std::nullopt;
}

}  // namespace engine
