/*
 * Keeps the club's members in two deques, the party as shared records and the rest by value, and
 * moves members between them within the limits of four in the party and twenty in all. Each change
 * to the party calls the single listener through TellPartyChanged. Serialize writes the club block
 * as a size word, the party count and its records, then the club count and its records.
 * RestoreRecords reads a block into a staging BlockMembers first: a damaged block leaves the
 * roster untouched, while a cut block replaces it with whatever was read. BuildStatHints draws
 * three random pairs of member and stat for hint text.
 */
#include "data/Roster.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "data/WrapArithmetic.h"
#include "engine/RandomGenerator.h"
#include "platform/Sjis.h"

namespace data {
namespace {

// One stat-hint sentence: the text before the value, the value, the text after it.
struct HintSentence {
  // Only before is converted to CP932 by HintTexts; after holds just "%" or "" and is appended as
  // it stands.
  const char* before;  // UTF-8
  const char* after;
  // Picks the stat a sentence prints from a record; its 64-bit result is cut to int32 when
  // printed.
  int64_t (*value)(const MemberRecord&);
};

// The 64-bit skills print their low 32 bits as a signed number.
constexpr std::array<HintSentence, 10> kHintSentences = {{
    {"剣の扱いのうまさは", "", [](const MemberRecord& r) -> int64_t { return r.swordSkill; }},
    {"銃の扱いのうまさは", "", [](const MemberRecord& r) -> int64_t { return r.gunSkill; }},
    {"火の魔法との相性は", "", [](const MemberRecord& r) -> int64_t { return r.fireAffinity; }},
    {"氷の魔法との相性は", "", [](const MemberRecord& r) -> int64_t { return r.iceAffinity; }},
    {"雷の魔法との相性は", "", [](const MemberRecord& r) -> int64_t { return r.thunderAffinity; }},
    {"剣攻撃でのクリティカル率は", "%",
     [](const MemberRecord& r) -> int64_t { return r.swordCriticalRate; }},
    {"銃攻撃でのクリティカル率は", "%",
     [](const MemberRecord& r) -> int64_t { return r.gunCriticalRate; }},
    {"物理攻撃無効化率は", "",
     [](const MemberRecord& r) -> int64_t { return r.physicalNullifyRate; }},
    {"魔法攻撃無効化率は", "", [](const MemberRecord& r) -> int64_t { return r.magicNullifyRate; }},
    {"根性は", "", [](const MemberRecord& r) -> int64_t { return r.guts; }},
}};

// Hints per call; each is a separate draw, so the same sentence may come up more than once.
constexpr int32_t kHintCount = 3;
// Each party member owns ten consecutive draw values, one per sentence.
constexpr int32_t kSentencesPerMember = static_cast<int32_t>(kHintSentences.size());

// The sentences' texts in CP932, converted once.
const std::array<std::string, kHintSentences.size()>& HintTexts() {
  // A function-local static, so the conversion runs on the first call only.
  static const auto texts = [] {
    std::array<std::string, kHintSentences.size()> converted;
    for (size_t i = 0; i < converted.size(); ++i) {
      converted[i] = platform::Utf8ToCp932(kHintSentences[i].before);
    }
    return converted;
  }();
  return texts;
}

using BlockState = Roster::BlockState;
using RestoreOutcome = Roster::RestoreOutcome;

// The members of a club block, all read before the roster changes.
struct BlockMembers {
  // Kept apart from the roster until the whole block is judged, so a damaged block changes
  // nothing.
  std::vector<MemberRecord> party;
  std::vector<MemberRecord> club;
  // Ids are unique across both lists: the party is joined back by id after a disband.
  std::array<bool, Roster::kMaxCharacterId + 1> idTaken{};
};

// A count of 0 or less is none.
size_t EntriesOf(int32_t count) { return count > 0 ? static_cast<size_t>(count) : 0; }

// Up to count records into one of the lists, stopping where the bytes run out (cut) or at an id
// no game gives or one already read (damaged).
void ReadRecords(PayloadReader& in, MemberRecordForm form, size_t count, BlockMembers& members,
                 std::vector<MemberRecord>& out, RestoreOutcome& outcome) {
  std::span<const uint8_t> bytes;
  for (size_t i = 0; i < count; ++i) {
    // Records read before the bytes ran out stay in out; the block is only marked Cut.
    if (!in.Bytes(MemberRecordSize(form), bytes)) {
      outcome.state = BlockState::Cut;
      return;
    }
    const MemberRecord record = *DecodeMemberRecord(bytes, form);
    const std::string id = "a member id of " + std::to_string(record.id);
    if (record.id < 1 || record.id > Roster::kMaxCharacterId) {
      outcome = {BlockState::Damaged, 0, id};
      return;
    }
    // exchange returns the old flag, so an id seen before in either list is caught here.
    if (std::exchange(members.idTaken[static_cast<size_t>(record.id)], true)) {
      outcome = {BlockState::Damaged, 0, id + " twice"};
      return;
    }
    out.push_back(record);
  }
}

// Counts beyond the roster's limits are damage before any record is read, so nothing is
// allocated for them.
RestoreOutcome ReadBlock(PayloadReader& in, MemberRecordForm form, BlockMembers& members) {
  RestoreOutcome outcome;
  int32_t size = 0;
  int32_t count = 0;
  // The size word is not needed: the counts say what follows, and the bytes bound them.
  if (!in.I32(size) || !in.I32(count)) return {BlockState::Cut, 0, {}};
  const size_t partyCount = EntriesOf(count);
  // For example, a party count of 9 is damage with the text "a party of 9", and no records are
  // read. A negative count is an empty party.
  if (partyCount > Roster::kMaxPartySize) {
    return {BlockState::Damaged, 0, "a party of " + std::to_string(count)};
  }
  ReadRecords(in, form, partyCount, members, members.party, outcome);
  if (outcome.state != BlockState::Whole) return outcome;
  if (!in.I32(count)) return {BlockState::Cut, 0, {}};
  const size_t total = partyCount + EntriesOf(count);
  // The total is checked before any club record is read. For example, 4 party members and a club
  // count of 17 give "21 members".
  if (total > Roster::kMaxMembers) {
    return {BlockState::Damaged, 0, std::to_string(total) + " members"};
  }
  ReadRecords(in, form, EntriesOf(count), members, members.club, outcome);
  return outcome;
}

void PutRecord(PayloadWriter& out, const MemberRecord& record) {
  out.Append(EncodeMemberRecord(record));
}

}  // namespace

Roster::Roster() = default;

Roster::~Roster() = default;

void Roster::Clear() {
  party_.clear();
  clubList_.clear();
  TellPartyChanged();
}

void Roster::AddPartyMember(const MemberRecord& record) {
  // A full party drops the record silently; the copy goes into a new shared allocation.
  if (party_.size() >= kMaxPartySize) return;
  party_.push_back(std::make_shared<MemberRecord>(record));
  TellPartyChanged();
}

void Roster::AddClubMember(const MemberRecord& record) {
  // The limit counts the party and the club list together.
  if (party_.size() + clubList_.size() >= kMaxMembers) return;
  clubList_.push_back(record);
}

void Roster::JoinParty(int32_t n) {
  // at throws before anything changes, so a bad n leaves both lists as they were.
  const MemberRecord& record = clubList_.at(static_cast<size_t>(n));
  // A fifth member is refused; the member stays in the club list.
  if (party_.size() >= kMaxPartySize) return;
  // The record is still a reference into clubList_, so it must be copied into the party before the
  // erase.
  AddPartyMember(record);
  clubList_.erase(clubList_.begin() + n);
}

void Roster::LeaveParty(int32_t n) {
  const std::shared_ptr<MemberRecord>& record = party_.at(static_cast<size_t>(n));
  // Pushes a copy and then erases it from the party, so the total is unchanged and the
  // twenty-member limit still holds.
  clubList_.push_back(*record);
  party_.erase(party_.begin() + n);
  TellPartyChanged();
}

void Roster::RemoveClubMember(int32_t n) {
  (void)clubList_.at(static_cast<size_t>(n));  // the range error outside the list
  clubList_.erase(clubList_.begin() + n);
}

void Roster::CollectPartyIds(std::vector<int32_t>& ids) const {
  ids.clear();
  for (const auto& record : party_) ids.push_back(record->id);
}

void Roster::DisbandParty(std::vector<int32_t>& ids) {
  // Ids come out in party order. Removing from the front each time moves members to the end of the
  // club list in that same order, calling the listener once per member.
  CollectPartyIds(ids);
  while (!party_.empty()) LeaveParty(0);
}

// For example, with ids {7, 3} and the club holding 3 but not 7, only 3 joins; ids are then
// cleared either way.
void Roster::JoinByIds(std::vector<int32_t>& ids) {
  for (const int32_t id : ids) {
    const auto found = std::find_if(clubList_.begin(), clubList_.end(),
                                    [id](const MemberRecord& r) { return r.id == id; });
    // Erased only once in the party, so a full party loses nobody.
    if (found == clubList_.end() || party_.size() >= kMaxPartySize) continue;
    AddPartyMember(*found);
    clubList_.erase(found);
  }
  ids.clear();
}

int32_t Roster::NewCharacterId() const {
  std::array<bool, kMaxCharacterId + 1> taken{};
  // Ids outside 1 to 1023 are ignored. The lists hold at most twenty members, so the search
  // usually stops early.
  const auto mark = [&taken](int32_t id) {
    if (id >= 1 && id <= kMaxCharacterId) taken[static_cast<size_t>(id)] = true;
  };
  for (const auto& record : party_) mark(record->id);
  for (const MemberRecord& record : clubList_) mark(record.id);
  for (int32_t id = 1; id <= kMaxCharacterId; ++id) {
    if (!taken[static_cast<size_t>(id)]) return id;
  }
  return kMaxCharacterId + 1;
}

// Returns 1 or 0 rather than bool, and looks only at the party's four equipment slots, never the
// club list.
int32_t Roster::IsItemEquipped(int32_t itemId) const {
  for (const auto& r : party_) {
    if (r->swordItem == itemId || r->gunItem == itemId || r->armourItem == itemId ||
        r->shieldItem == itemId) {
      return 1;
    }
  }
  return 0;
}

int32_t Roster::CountLiving() const {
  return static_cast<int32_t>(
      std::count_if(party_.begin(), party_.end(), [](const auto& r) { return r->hp > 0; }));
}

void Roster::IncrementBattlesFought() {
  // Allowed in a const method: const applies to the deque of pointers, not to the records they
  // point to.
  for (const auto& r : party_) r->battlesFought = WrapAdd<int64_t>(r->battlesFought, 1);
}

void Roster::BuildStatHints(engine::TextWithData& text) const {
  if (party_.empty()) return;
  // For example, with two members the range is 20, and a draw of 13 means member 1 and the
  // sentence at index 3, the one that reads iceAffinity.
  const int32_t range = kSentencesPerMember * static_cast<int32_t>(party_.size());
  std::array<int32_t, kHintCount> draws{};
  // All three draws are taken before any text is built.
  for (int32_t& r : draws) r = engine::RandomGenerator::Instance()->NextBelow(range);
  for (int32_t i = 0; i < kHintCount; ++i) {
    const int32_t r = draws[static_cast<size_t>(i)];
    const MemberRecord& record = *party_.at(static_cast<size_t>(r / kSentencesPerMember));
    const HintSentence& sentence = kHintSentences.at(static_cast<size_t>(r % kSentencesPerMember));
    // The member's name goes in as data, separate from the plain text around it.
    text.AppendData(record.FullName());
    text.Append(SJIS("の"));
    text.Append(HintTexts()[static_cast<size_t>(r % kSentencesPerMember)]);
    text.Append(std::to_string(static_cast<int32_t>(sentence.value(record))));
    text.Append(sentence.after);
    // A comma separates the hints, with none after the last.
    if (i + 1 < kHintCount) text.Append(",");
  }
}

std::vector<uint8_t> Roster::Serialize() const {
  const size_t records = party_.size() + clubList_.size();
  PayloadWriter out;
  out.bytes.reserve(kBlockHeaderSize + kMemberRecordSize * records);
  // For example, 3 party and 5 club members give 12 + 8 × 568 = 4556 bytes.
  out.I32(static_cast<int32_t>(kBlockHeaderSize + kMemberRecordSize * records));
  out.I32(static_cast<int32_t>(party_.size()));
  for (const auto& record : party_) PutRecord(out, *record);
  out.I32(static_cast<int32_t>(clubList_.size()));
  for (const MemberRecord& record : clubList_) PutRecord(out, record);
  return std::move(out.bytes);
}

Roster::RestoreOutcome Roster::RestoreRecords(std::span<const uint8_t> block,
                                              MemberRecordForm form) {
  PayloadReader in(block, 0);
  BlockMembers members;
  RestoreOutcome outcome = ReadBlock(in, form, members);
  // Only damage keeps the roster as it was; a Whole or Cut block is taken.
  if (outcome.state == BlockState::Damaged) return outcome;
  // Clear and each AddPartyMember call the listener, so a restore calls it more than once.
  Clear();
  for (const MemberRecord& record : members.party) AddPartyMember(record);
  for (const MemberRecord& record : members.club) AddClubMember(record);
  // kept counts what the roster holds after the limits of AddPartyMember and AddClubMember.
  outcome.kept = party_.size() + clubList_.size();
  return outcome;
}

Roster::RestoreOutcome Roster::RestoreV1006(std::span<const uint8_t> block) {
  return RestoreRecords(block, MemberRecordForm::Current);
}

Roster::RestoreOutcome Roster::RestoreV1005(std::span<const uint8_t> block) {
  return RestoreRecords(block, MemberRecordForm::TitleInLowBits);
}

Roster::RestoreOutcome Roster::RestoreV1004(std::span<const uint8_t> block) {
  return RestoreRecords(block, MemberRecordForm::Short);
}

Roster::RestoreOutcome Roster::Restore(SaveVersion version, std::span<const uint8_t> block) {
  // V1006 reads the current form and V1005 the title-in-low-bits form; every other version reads
  // the short form.
  return RestoreRecords(block, RecordFormOf(version));
}

}  // namespace data
