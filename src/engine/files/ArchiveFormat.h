#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A data archive: a 32-byte header (entry count, then zeros), the directory of 272-byte entries
// (name zero-padded to 260 bytes, offset of the item, zeros) and the items, each a 36-byte header
// (unpacked size at 16, packed size at 20) followed by its LZSS stream. Little-endian throughout.
inline constexpr size_t kArchiveHeaderSize = 32;
inline constexpr size_t kArchiveEntrySize = 272;
inline constexpr size_t kArchiveNameSize = 260;
inline constexpr size_t kArchiveEntryOffsetField = 260;
inline constexpr size_t kArchiveItemHeaderSize = 36;
inline constexpr size_t kArchiveItemUnpackedField = 16;
inline constexpr size_t kArchiveItemPackedField = 20;

// No game file comes near this; a larger unpacked size is a damaged item.
inline constexpr uint32_t kMaxArchiveEntrySize = 256u << 20;

struct ArchiveDirectoryEntry {
  std::string name;  // CP932, exact bytes
  uint32_t offset = 0;
};

struct ArchiveItemSizes {
  uint32_t unpacked = 0;
  uint32_t packed = 0;
};

// One open archive file; every read is checked against the file's size first.
class ArchiveFile {
 public:
  explicit ArchiveFile(const std::filesystem::path& path);
  bool IsOpen() const { return open_; }
  uint64_t size() const { return size_; }

  // The directory in file order. Nothing (with the reason in *error) when the header is missing
  // or the count can't fit the file; entries whose item header or packed bytes run past the end
  // are left out, each with a line naming it in *skipped and its name in *lostNames.
  [[nodiscard]] std::optional<std::vector<ArchiveDirectoryEntry>> ReadDirectory(
      std::string* error, std::vector<std::string>* skipped,
      std::vector<std::string>* lostNames = nullptr);

  // The sizes in the item header at offset, or nothing (with the reason in *error) when the
  // header or the packed bytes run past the end.
  [[nodiscard]] std::optional<ArchiveItemSizes> ReadItemSizes(uint32_t offset, std::string* error);

  // The decoded item at offset, or nothing (with the reason in *error) when its header or packed
  // bytes run past the end or its unpacked size is over maxUnpacked.
  [[nodiscard]] std::optional<std::vector<uint8_t>> ReadItem(uint32_t offset, uint32_t maxUnpacked,
                                                             std::string* error);

 private:
  [[nodiscard]] std::optional<std::vector<uint8_t>> ReadAt(uint64_t offset, uint64_t count);

  std::ifstream stream_;
  uint64_t size_ = 0;
  bool open_ = false;
};

// Builds archives for the data tool and for test fixtures. Entries keep the order they were
// added in, duplicates included (the reader takes the first of a name).
class ArchiveWriter {
 public:
  // Throws std::length_error for a name of more than 259 bytes.
  void Add(const std::string& cp932Name, std::span<const uint8_t> data);
  // The whole archive; throws std::length_error when it would pass 4 GiB.
  std::vector<uint8_t> Build() const;

 private:
  struct Item {
    std::string name;
    uint32_t unpackedSize;
    std::vector<uint8_t> packed;
  };
  std::vector<Item> items_;
};

}  // namespace engine
