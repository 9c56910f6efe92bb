/*
 * Reads and writes the data archive. Opening a file checks that it is a regular file and records
 * its size. Every later read goes through ReadAt, which checks bounds against that size.
 * ReadDirectory reads the entry count, then the directory, then checks each entry's item header
 * through ReadItemSizes. ReadItem repeats that check, applies the size limits and LZSS-decodes the
 * packed bytes. The writer encodes each item as it is added; Build then lays out the header,
 * directory and items.
 */
#include "engine/files/ArchiveFormat.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/files/ByteReader.h"
#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"
#include "platform/Sjis.h"

namespace engine {
ArchiveFile::ArchiveFile(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload turns a missing or unreadable path into a closed archive instead of an
  // exception.
  if (!std::filesystem::is_regular_file(path, error)) return;
  stream_.open(path, std::ios::binary);
  if (!stream_) return;
  stream_.seekg(0, std::ios::end);
  const auto end = stream_.tellg();
  // tellg gives -1 on failure, which would otherwise become a huge size.
  if (end < 0) return;
  size_ = static_cast<uint64_t>(end);
  open_ = true;
}

std::optional<std::vector<uint8_t>> ArchiveFile::ReadAt(uint64_t offset, uint64_t count) {
  // Written as count > size_ - offset so that offset + count cannot wrap. With size 100, offset 90
  // and count 20: 20 > 10, so the read is refused.
  if (!open_ || offset > size_ || count > size_ - offset) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  // A previous short read leaves eof or fail set, and seekg would then fail too.
  stream_.clear();
  stream_.seekg(static_cast<std::streamoff>(offset));
  stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  if (stream_.gcount() != static_cast<std::streamsize>(count)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<ArchiveDirectoryEntry>> ArchiveFile::ReadDirectory(
    std::string* error, std::vector<std::string>* skipped, std::vector<std::string>* lostNames) {
  const auto header = ReadAt(0, kArchiveHeaderSize);
  if (!header) return Fail(error, "shorter than the archive header");
  const uint32_t count = *ByteReader(*header).U32(0);
  // Computed in 64 bits: 2^32 - 1 entries of 272 bytes cannot overflow. The header read passed, so
  // size_ is at least 32 and the subtraction cannot wrap. For example, 3 entries need 816 bytes,
  // so the file must be at least 848 bytes long.
  const uint64_t directorySize = uint64_t{count} * kArchiveEntrySize;
  if (directorySize > size_ - kArchiveHeaderSize) {
    return Fail(error, "its " + std::to_string(count) + " entries can't fit the " +
                           std::to_string(size_) + "-byte file");
  }
  const auto directory = ReadAt(kArchiveHeaderSize, directorySize);
  if (!directory) return Fail(error, "its directory can't be read");
  const ByteReader reader(*directory);
  std::vector<ArchiveDirectoryEntry> entries;
  // The check above bounds count by the file size, so this cannot ask for more than the file could
  // describe.
  entries.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * kArchiveEntrySize;
    ArchiveDirectoryEntry entry{*reader.FixedString(at, kArchiveNameSize),
                                *reader.U32(at + kArchiveEntryOffsetField)};
    // An archive cut short loses its last items; each is told here, once, by its name.
    std::string why;
    if (!ReadItemSizes(entry.offset, &why)) {
      if (skipped) {
        skipped->push_back("entry " + std::to_string(i) + " \"" +
                           platform::Cp932ToUtf8(entry.name) + "\" left out, " + why);
      }
      // The name is moved only after the skipped line has used it.
      if (lostNames) lostNames->push_back(std::move(entry.name));
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<ArchiveItemSizes> ArchiveFile::ReadItemSizes(uint32_t offset, std::string* error) {
  const auto header = ReadAt(offset, kArchiveItemHeaderSize);
  if (!header) return Fail(error, "its header lies past the end of the archive");
  const ByteReader reader(*header);
  const ArchiveItemSizes sizes{*reader.U32(kArchiveItemUnpackedField),
                               *reader.U32(kArchiveItemPackedField)};
  // ReadAt above succeeded, so dataStart is at most size_ and the subtraction below cannot wrap.
  const uint64_t dataStart = uint64_t{offset} + kArchiveItemHeaderSize;
  if (sizes.packed > size_ - dataStart)
    return Fail(error, "its packed data runs past the end of the archive");
  return sizes;
}

std::optional<std::vector<uint8_t>> ArchiveFile::ReadItem(uint32_t offset, uint32_t maxUnpacked,
                                                          std::string* error) {
  const auto sizes = ReadItemSizes(offset, error);
  if (!sizes) return std::nullopt;
  // The limit is checked before anything is read or allocated, so a damaged size costs nothing.
  if (sizes->unpacked > maxUnpacked) {
    return Fail(error, "unpacked size " + std::to_string(sizes->unpacked) + " is over the limit");
  }
  if (!LzssSizesPlausible(sizes->unpacked, sizes->packed)) {
    return Fail(error, "unpacked size " + std::to_string(sizes->unpacked) + " can't come from " +
                           std::to_string(sizes->packed) + " packed bytes");
  }
  const auto packed = ReadAt(uint64_t{offset} + kArchiveItemHeaderSize, sizes->packed);
  if (!packed) return Fail(error, "its packed data can't be read");
  return LzssDecode(sizes->unpacked, *packed);
}

void ArchiveWriter::Add(const std::string& cp932Name, std::span<const uint8_t> data) {
  // At most 259 bytes leaves at least one zero in the 260-byte field. A 260-byte name is refused.
  if (cp932Name.size() >= kArchiveNameSize)
    throw std::length_error("archive entry name too long: " + cp932Name);
  // This limit also keeps the size_t size within the uint32_t it is cast to below.
  if (data.size() > kMaxArchiveEntrySize)
    throw std::length_error("archive entry too large: " + cp932Name);
  LzssCodec codec;
  // Encoding happens here, so Build only copies the bytes into place.
  items_.push_back({cp932Name, static_cast<uint32_t>(data.size()), codec.Encode(data)});
}

std::vector<uint8_t> ArchiveWriter::Build() const {
  // Summed in 64 bits, then held to 32, because every offset in the format is a uint32_t.
  uint64_t total = kArchiveHeaderSize + uint64_t{items_.size()} * kArchiveEntrySize;
  for (const Item& item : items_) total += kArchiveItemHeaderSize + item.packed.size();
  if (total > UINT32_MAX) throw std::length_error("archive would pass 4 GiB");

  // Zero-filled, so the name padding and the reserved fields need no writes.
  std::vector<uint8_t> out(static_cast<size_t>(total), 0);
  PutU32(out.data(), static_cast<uint32_t>(items_.size()));
  // Items start right after the directory. With 2 items, the first begins at 32 + 2 × 272 = 576.
  size_t itemAt = kArchiveHeaderSize + items_.size() * kArchiveEntrySize;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    uint8_t* entry = &out[kArchiveHeaderSize + i * kArchiveEntrySize];
    // Only the name bytes are copied; the zeros from the fill end the name.
    std::memcpy(entry, item.name.data(), item.name.size());
    // The total was checked against UINT32_MAX, so every item offset fits this cast.
    PutU32(entry + kArchiveEntryOffsetField, static_cast<uint32_t>(itemAt));
    PutU32(&out[itemAt + kArchiveItemUnpackedField], item.unpackedSize);
    PutU32(&out[itemAt + kArchiveItemPackedField], static_cast<uint32_t>(item.packed.size()));
    std::copy(item.packed.begin(), item.packed.end(),
              out.begin() + static_cast<long>(itemAt + kArchiveItemHeaderSize));
    itemAt += kArchiveItemHeaderSize + item.packed.size();
  }
  return out;
}

}  // namespace engine
