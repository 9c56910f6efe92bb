/*
 * Writes the party and club lists as one save block and reads them back. The block is a size word,
 * then the party count and its records, then the club count and its records. Restore empties the
 * club and reads the party part, and it reads the club part only when the party part was whole.
 * The three RestoreV entry points differ only in the record form they pass.
 */
#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/files/ByteReader.h"
#include "scenes/club/Club.h"

namespace scenes {

namespace {

void PutRecord(std::vector<uint8_t>& out, const data::MemberRecord& record) {
  const auto bytes = data::EncodeMemberRecord(record);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void PutInt32(std::vector<uint8_t>& out, size_t value) {
  const size_t at = out.size();
  out.resize(at + 4);
  // The size is written as 32 bits, truncated beyond that.
  engine::PutU32(out.data() + at, static_cast<uint32_t>(value));
}

// Reads one count and its records from offset on; each record goes to keep. nullopt once the
// bytes run short (what was kept stays), else the offset after the records.
template <class Keep>
std::optional<size_t> ReadRecords(const engine::ByteReader& reader, size_t offset,
                                  data::MemberRecordForm form, Keep keep) {
  const std::optional<uint32_t> word = reader.U32(offset);
  if (!word) return std::nullopt;
  offset += 4;
  // A count that reads as negative in 32 bits is taken as zero.
  const int64_t count = std::max<int64_t>(static_cast<int32_t>(*word), 0);
  const size_t recordSize = data::MemberRecordSize(form);
  // Only whole records that remain are read: a count of 5 with bytes for 3 keeps 3 and returns
  // nullopt, so Restore skips the club part.
  const int64_t fit = static_cast<int64_t>((reader.size() - offset) / recordSize);
  for (int64_t i = 0; i < std::min(count, fit); ++i) {
    const auto bytes = reader.Bytes(offset, recordSize);
    keep(*data::DecodeMemberRecord(*bytes, form));
    offset += recordSize;
  }
  if (count > fit) return std::nullopt;
  return offset;
}

}  // namespace

std::vector<uint8_t> Club::Serialize() const {
  const size_t records = party_.size() + clubList_.size();
  std::vector<uint8_t> block;
  block.reserve(kBlockHeaderSize + data::kMemberRecordSize * records);
  PutInt32(block, kBlockHeaderSize + data::kMemberRecordSize * records);
  PutInt32(block, party_.size());
  for (const auto& member : party_) PutRecord(block, member->record);
  PutInt32(block, clubList_.size());
  for (const data::MemberRecord& record : clubList_) PutRecord(block, record);
  return block;
}

void Club::Restore(std::span<const uint8_t> block, data::MemberRecordForm form) {
  // Clearing first means a short block leaves only the members it held, none from before.
  Clear();
  const engine::ByteReader reader(block);
  // The size word is not needed: the counts say what follows, and the bytes bound them.
  constexpr size_t kSizeWord = 4;
  if (!reader.Has(0, kSizeWord)) return;
  const std::optional<size_t> clubAt =
      ReadRecords(reader, kSizeWord, form,
                  [this](const data::MemberRecord& record) { AddPartyMember(record); });
  if (!clubAt) return;
  (void)ReadRecords(reader, *clubAt, form,
                    [this](const data::MemberRecord& record) { AddClubMember(record); });
}

void Club::RestoreV1006(std::span<const uint8_t> block) {
  Restore(block, data::MemberRecordForm::Current);
}

void Club::RestoreV1005(std::span<const uint8_t> block) {
  Restore(block, data::MemberRecordForm::TitleInLowBits);
}

void Club::RestoreV1004(std::span<const uint8_t> block) {
  Restore(block, data::MemberRecordForm::Short);
}

}  // namespace scenes
