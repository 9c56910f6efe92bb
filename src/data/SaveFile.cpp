#include "data/SaveFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace data {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the save payloads are read and written by copying little-endian words");

constexpr std::string_view kProduct = "Tolvarine";
constexpr std::string_view kConfigWord = "ConfigData";
// Our own words in every signature; a different text would make every earlier file foreign.
constexpr std::string_view kNotice = "Made by the game, do not edit";
static_assert(kNotice.size() == 29);

constexpr std::array<std::string_view, 4> kVersionTexts = {"1.0.0.6", "1.0.0.5", "1.0.0.4",
                                                           "1.0.0.3"};
constexpr std::string_view kConfigVersion = "1.0.0.6";
constexpr std::array<SaveVersion, 4> kVersioned = {SaveVersion::V1006, SaveVersion::V1005,
                                                   SaveVersion::V1004, SaveVersion::V1003};

constexpr size_t kTailSize = 17;
constexpr size_t kTailSizeOneByteDiary = 14;
constexpr size_t kTailSizeNoDepth = 10;

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// The signature field's first count bytes equal these.
bool FieldStartsWith(std::span<const uint8_t> payload, std::string_view bytes, size_t minSize) {
  if (payload.size() < std::max(minSize, kSaveHeaderSize)) return false;
  return std::equal(bytes.begin(), bytes.end(), payload.begin() + kSignatureOffset,
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

}  // namespace

std::string ConfigSignature() { return Join({kProduct, kConfigWord, kNotice, kConfigVersion}); }

std::string SaveSignature(SaveVersion version) {
  if (version == SaveVersion::Unversioned) return Join({kProduct, kNotice});
  return Join({kProduct, kNotice, kVersionTexts.at(static_cast<size_t>(version))});
}

void AppendSaveHeader(std::vector<uint8_t>& out, int32_t word, std::string_view signature) {
  const size_t start = out.size();
  out.resize(start + kSaveHeaderSize, 0);
  std::memcpy(out.data() + start, &word, sizeof word);
  // Always NUL-terminated inside the field.
  const size_t length = std::min(signature.size(), kSaveHeaderSize - kSignatureOffset - 1);
  std::memcpy(out.data() + start + kSignatureOffset, signature.data(), length);
}

bool HeaderHasSignature(std::span<const uint8_t> payload, std::string_view signature,
                        size_t minSize) {
  if (signature.size() + 1 > kSaveHeaderSize - kSignatureOffset) return false;
  return FieldStartsWith(payload, signature, minSize) &&
         payload[kSignatureOffset + signature.size()] == 0;
}

std::optional<SaveVersion> MatchSaveVersion(std::span<const uint8_t> payload) {
  for (SaveVersion version : kVersioned) {
    if (HeaderHasSignature(payload, SaveSignature(version))) return version;
  }
  if (HeaderHasSignature(payload, SaveSignature(SaveVersion::Unversioned))) {
    return SaveVersion::Unversioned;
  }
  return std::nullopt;
}

bool HasSaveProbe(std::span<const uint8_t> payload) {
  const std::string probe = SaveSignature(SaveVersion::Unversioned);
  static_assert(kProduct.size() + 1 + kNotice.size() == kSaveProbeSize);
  return FieldStartsWith(payload, probe, kSaveHeaderSize);
}

size_t TailSize(SaveVersion version) {
  switch (version) {
    case SaveVersion::V1003:
      return kTailSizeOneByteDiary;
    case SaveVersion::Unversioned:
      return kTailSizeNoDepth;
    default:
      return kTailSize;
  }
}

MemberRecordForm RecordFormOf(SaveVersion version) {
  switch (version) {
    case SaveVersion::V1006:
      return MemberRecordForm::Current;
    case SaveVersion::V1005:
      return MemberRecordForm::TitleInLowBits;
    default:
      return MemberRecordForm::Short;
  }
}

void PayloadWriter::I32(int32_t value) {
  uint8_t word[sizeof value];
  std::memcpy(word, &value, sizeof value);
  bytes.insert(bytes.end(), word, word + sizeof word);
}

void PayloadWriter::U8(uint8_t value) { bytes.push_back(value); }

void PayloadWriter::Append(std::span<const uint8_t> more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
}

PayloadReader::PayloadReader(std::span<const uint8_t> bytes, size_t offset)
    : bytes_(bytes), offset_(std::min(offset, bytes.size())) {}

bool PayloadReader::I32(int32_t& value) {
  if (!Holds(1, sizeof value)) return false;
  std::memcpy(&value, bytes_.data() + offset_, sizeof value);
  offset_ += sizeof value;
  return true;
}

bool PayloadReader::U8(uint8_t& value) {
  if (!Holds(1, 1)) return false;
  value = bytes_[offset_++];
  return true;
}

bool PayloadReader::Bytes(size_t size, std::span<const uint8_t>& bytes) {
  if (!Holds(1, size)) return false;
  bytes = bytes_.subspan(offset_, size);
  offset_ += size;
  return true;
}

bool PayloadReader::Holds(int64_t count, size_t entrySize) const {
  if (count < 0) return false;
  const uint64_t left = bytes_.size() - offset_;
  // Divided rather than multiplied, so no count can overflow.
  return entrySize == 0 || static_cast<uint64_t>(count) <= left / entrySize;
}

}  // namespace data
