/*
 * Checks the roster's save block against the layout the tests expect. The block is a 32-bit total
 * size, a party count, the party records, a club count and the club records; each record is 568
 * bytes and starts with its id. Serialize is checked byte for byte, and RestoreV1006 is checked on
 * round trips, cut blocks, odd counts, blocks at the limits and damaged blocks. The older forms
 * are RestoreV1005, which moves the title flags, and RestoreV1004, which reads 560-byte records.
 * Each restore returns a state (Whole, Cut or Damaged), the number of members kept and, when
 * damaged, the damage text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "data/RosterFixture.h"
#include "data/SaveFixtures.h"
#include "engine/files/ByteReader.h"

namespace {

using test::ClubIds;
using test::ClubRecords;
using test::PartyIds;
using test::PartyRecords;
using test::PayloadBuilder;
using Bytes = std::vector<uint8_t>;
using Ids = std::vector<int32_t>;

// Reads the 32-bit word at a byte offset of the block.
uint32_t WordAt(const Bytes& bytes, size_t offset) {
  return *engine::ByteReader(bytes).U32(offset);
}

// Members with consecutive ids from first, each named by its id: Members(10, 2) gives ids 10 and
// 11.
std::vector<data::MemberRecord> Members(int32_t first, int32_t count) {
  std::vector<data::MemberRecord> out;
  for (int32_t id = first; id < first + count; ++id) {
    out.push_back(test::SampleClubMember(id, "部員", std::to_string(id).c_str(), 1, 2));
  }
  return out;
}

using State = data::Roster::BlockState;

class ClubSaveTest : public test::RosterTest {};

// Four party records make 12 + 4 × 568 = 2284 bytes: the size word, the count 4, the records, and
// then a club count of 0.
TEST_F(ClubSaveTest, SerializeAFullPartyAndAnEmptyClubList) {
  FillParty(4);
  roster->PartyRecordAt(2).kills = 0x0102030405060708;
  const Bytes block = roster->Serialize();
  ASSERT_EQ(block.size(), 12u + 4 * 568);
  EXPECT_EQ(WordAt(block, 0), 12u + 4 * 568);
  EXPECT_EQ(WordAt(block, 4), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const auto expected = data::EncodeMemberRecord(roster->PartyRecordAt(i));
    EXPECT_EQ(0, std::memcmp(block.data() + 8 + 568 * i, expected.data(), 568)) << i;
    EXPECT_EQ(WordAt(block, 8 + 568 * i), i + 1) << "the id leads each record";
  }
  // The low byte of kills comes first, at offset 360 of the third record.
  EXPECT_EQ(block[8 + 568 * 2 + 360], 0x08) << "kills at record offset 360";
  EXPECT_EQ(WordAt(block, 8 + 4 * 568), 0u);
}

TEST_F(ClubSaveTest, SerializeAnEmptyClub) {
  // An empty club is 12 bytes: the size word 12 and two zero counts.
  EXPECT_EQ(roster->Serialize(), (Bytes{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The club count follows the single party record at 8 + 568, and each club id sits 4 bytes after
// the start of its record.
TEST_F(ClubSaveTest, SerializeWritesThePartyThenTheClubListInOrder) {
  FillParty(1);
  for (const auto& r : Members(10, 2)) roster->AddClubMember(r);
  const Bytes block = roster->Serialize();
  ASSERT_EQ(block.size(), 12u + 3 * 568);
  EXPECT_EQ(WordAt(block, 0), 12u + 3 * 568);
  EXPECT_EQ(WordAt(block, 4), 1u);
  EXPECT_EQ(WordAt(block, 8), 1u);
  EXPECT_EQ(WordAt(block, 8 + 568), 2u);
  EXPECT_EQ(WordAt(block, 12 + 568), 10u);
  EXPECT_EQ(WordAt(block, 12 + 2 * 568), 11u);
}

// The records are saved first, then a stray member is added after Clear. The restore must drop it,
// keep 3 + 5 = 8 members, and serialize back to the same bytes.
TEST_F(ClubSaveTest, CurrentBlocksRoundTripByteForByte) {
  FillParty(3);
  for (const auto& r : Members(10, 5)) roster->AddClubMember(r);
  roster->PartyRecordAt(0).flags = 0x710;
  roster->PartyRecordAt(1).reserved564 = 0x55;
  const Bytes block = roster->Serialize();
  const auto party = PartyRecords();
  const auto clubList = ClubRecords();
  roster->Clear();
  roster->AddClubMember(test::SampleClubMember(99, "前", "の", 0, 0));  // cleared first
  const data::Roster::RestoreOutcome outcome = roster->RestoreV1006(block);
  EXPECT_EQ(outcome.state, State::Whole);
  EXPECT_EQ(outcome.kept, 8u);
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(ClubRecords(), clubList);
  EXPECT_EQ(roster->Serialize(), block);
}

// A block cut anywhere keeps the members read whole before the cut and says how many.
TEST_F(ClubSaveTest, ShortBlocksKeepWhatWasRead) {
  // Lengths below 8 + 568 keep nothing, and 8 + 568 − 1 is one byte short of the first record.
  // Past the third party record, a missing or partial club count keeps the party alone. Only the
  // full length is Whole, and kept always equals the number of ids read.
  const Bytes whole = PayloadBuilder().ClubBlock(Members(1, 3), Members(10, 2), 568).bytes;
  const struct {
    size_t length;
    Ids party, club;
  } cases[] = {
      {0, {}, {}},
      {4, {}, {}},
      {7, {}, {}},
      {8, {}, {}},
      {8 + 568 - 1, {}, {}},
      {8 + 568, {1}, {}},
      {8 + 2 * 568 + 100, {1, 2}, {}},
      {8 + 3 * 568, {1, 2, 3}, {}},  // no club count
      {8 + 3 * 568 + 3, {1, 2, 3}, {}},
      {12 + 3 * 568, {1, 2, 3}, {}},
      {12 + 4 * 568 + 567, {1, 2, 3}, {10}},
      {whole.size(), {1, 2, 3}, {10, 11}},
  };
  for (const auto& c : cases) {
    // The stray member added each round shows that a cut restore replaces the roster instead of
    // adding to it.
    roster->AddPartyMember(test::SampleClubMember(99, "前", "の", 0, 0));
    const data::Roster::RestoreOutcome outcome =
        roster->RestoreV1006(std::span(whole).first(c.length));
    EXPECT_EQ(PartyIds(), c.party) << c.length;
    EXPECT_EQ(ClubIds(), c.club) << c.length;
    EXPECT_EQ(outcome.state, c.length == whole.size() ? State::Whole : State::Cut) << c.length;
    EXPECT_EQ(outcome.kept, c.party.size() + c.club.size()) << c.length;
  }
}

TEST_F(ClubSaveTest, CountsBeyondTheBytesStopAtTheShortfall) {
  // A party count of 4 with only two records keeps the two and stops there, so the club list is
  // never read.
  Bytes block = PayloadBuilder().ClubBlock(Members(1, 2), {}, 568, {.partyCount = 4}).bytes;
  EXPECT_EQ(roster->RestoreV1006(block).state, State::Cut);
  EXPECT_EQ(PartyIds(), (Ids{1, 2}));
  EXPECT_EQ(ClubIds(), Ids{});
  block = PayloadBuilder()
              .ClubBlock(Members(1, 1), Members(10, 2), 568, {.partyCount = 1, .clubCount = -1})
              .bytes;  // -1: none
  // A club count of −1 reads as none, and the block still counts as whole.
  EXPECT_EQ(roster->RestoreV1006(block).state, State::Whole);
  EXPECT_EQ(PartyIds(), (Ids{1}));
  EXPECT_EQ(ClubIds(), Ids{});
  block =
      PayloadBuilder()
          .ClubBlock({}, Members(10, 2), 568, {.partyCount = std::numeric_limits<int32_t>::min()})
          .bytes;  // the lowest count: none
  // The lowest party count reads as no party; the club list that follows is still read.
  EXPECT_EQ(roster->RestoreV1006(block).state, State::Whole);
  EXPECT_EQ(PartyIds(), Ids{});
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
}

// Up to the limits a block is the roster, whatever follows it.
TEST_F(ClubSaveTest, BlocksAtTheLimitsAreTakenWhole) {
  // The largest party with the highest id (1023) and 16 club members make 4 + 16 = 20 kept
  // members.
  std::vector<data::MemberRecord> party = Members(1, 4);
  party[0].id = data::Roster::kMaxCharacterId;
  Bytes block = PayloadBuilder().ClubBlock(party, Members(10, 16), 568).bytes;
  block.resize(block.size() + 50, 0xEE);  // whatever follows the block is not read
  const data::Roster::RestoreOutcome outcome = roster->RestoreV1006(block);
  EXPECT_EQ(outcome.state, State::Whole);
  EXPECT_EQ(outcome.kept, 20u);
  EXPECT_EQ(PartyIds(), (Ids{1023, 2, 3, 4}));
  ASSERT_EQ(roster->ClubSize(), 16u);
  // The club ids run from 10 to 25.
  EXPECT_EQ(roster->ClubMemberAt(15).id, 25);
}

// What no game writes (a party above four, more than twenty members, an id outside 1 to 1023) is
// damage: the roster stays as it was, so the club list is never read into the party.
TEST_F(ClubSaveTest, BlocksBeyondTheLimitsAreRefused) {
  // Takes the records by value and returns them with the id at index n replaced.
  const auto withId = [](std::vector<data::MemberRecord> records, size_t n, int32_t id) {
    records.at(n).id = id;
    return records;
  };
  const struct {
    const char* damage;
    Bytes block;
  } cases[] = {
      {"a party of 5", PayloadBuilder().ClubBlock(Members(1, 5), {}, 568).bytes},
      {"a party of 6", PayloadBuilder().ClubBlock(Members(1, 6), Members(10, 2), 568).bytes},
      // The count alone tells: the club list's records would have filled the party.
      {"a party of 9",
       PayloadBuilder()
           .ClubBlock(Members(1, 3), Members(10, 6), 568, {.partyCount = 9, .clubCount = 6})
           .bytes},
      {"a party of 2147483647",
       PayloadBuilder().ClubBlock(Members(1, 2), {}, 568, {.partyCount = 0x7FFFFFFF}).bytes},
      {"21 members", PayloadBuilder().ClubBlock(Members(1, 4), Members(10, 17), 568).bytes},
      {"21 members", PayloadBuilder().ClubBlock({}, Members(10, 21), 568).bytes},
      {"29 members", PayloadBuilder().ClubBlock(Members(1, 4), Members(10, 25), 568).bytes},
      {"a member id of 0", PayloadBuilder().ClubBlock(withId(Members(1, 2), 1, 0), {}, 568).bytes},
      {"a member id of 1024",
       PayloadBuilder().ClubBlock(Members(1, 2), withId(Members(10, 2), 0, 1024), 568).bytes},
      {"a member id of -1",
       PayloadBuilder().ClubBlock(Members(1, 1), withId(Members(10, 2), 1, -1), 568).bytes},
      {"a member id of 15822648",
       PayloadBuilder().ClubBlock(withId(Members(1, 4), 2, 15822648), {}, 568).bytes},
      // Ids are unique across both lists, so a join by ids after a disband takes the right one.
      {"a member id of 2 twice",
       PayloadBuilder().ClubBlock(withId(Members(1, 3), 2, 2), {}, 568).bytes},
      {"a member id of 1 twice",
       PayloadBuilder().ClubBlock(Members(1, 2), withId(Members(10, 2), 1, 1), 568).bytes},
      {"a member id of 11 twice",
       PayloadBuilder().ClubBlock(Members(1, 1), withId(Members(10, 3), 2, 11), 568).bytes},
      // Damage before a cut still tells.
      {"a member id of 2048",
       [&] {
         // Record 0 carries id 2048 and the block is cut 10 bytes into the second record, yet the
         // state is Damaged rather than Cut.
         Bytes cut = PayloadBuilder().ClubBlock(withId(Members(1, 3), 0, 2048), {}, 568).bytes;
         cut.resize(8 + 568 + 10);
         return cut;
       }()},
  };
  // Every case starts from a party of 1, 2 and a club of 50, and the roster must stay exactly
  // that. The damage text must match the case's label.
  for (const auto& c : cases) {
    roster->Clear();
    FillParty(2);
    AddClubMembers(50, 1);
    const data::Roster::RestoreOutcome outcome = roster->RestoreV1006(c.block);
    EXPECT_EQ(outcome.state, State::Damaged) << c.damage;
    EXPECT_EQ(outcome.damage, c.damage);
    EXPECT_EQ(PartyIds(), (Ids{1, 2})) << c.damage;
    EXPECT_EQ(ClubIds(), Ids{50}) << c.damage;
  }
}

TEST_F(ClubSaveTest, PreviousVersionMovesTheTitleIndexUp) {
  auto party = Members(1, 2);
  party[0].flags = 0x13;  // awakened, title 3
  party[1].flags = 0x05;  // title 5, not awakened
  auto clubList = Members(10, 1);
  clubList[0].flags = 0x1F;
  ASSERT_EQ(roster->RestoreV1005(PayloadBuilder().ClubBlock(party, clubList, 568).bytes).state,
            State::Whole);
  ASSERT_EQ(roster->PartySize(), 2u);
  // As read by V1005, 0x13 becomes 0x310 and 0x05 becomes 0x505.
  EXPECT_EQ(roster->PartyRecordAt(0).flags, 0x310u);
  EXPECT_EQ(roster->PartyRecordAt(1).flags, 0x505u);
  // The club record is checked against the shared upgrade function rather than against a fixed
  // number.
  EXPECT_EQ(roster->ClubMemberAt(0).flags, data::UpgradeTitleFlags(0x1F));
  EXPECT_EQ(roster->PartyRecordAt(1).id, 2);
}

TEST_F(ClubSaveTest, OldestVersionsRead560ByteRecordsAsUnawakened) {
  auto party = Members(1, 3);
  // The flags are set only to show that this form reads them as 0; actionCounts[6] must survive as
  // the last field of the 560-byte form.
  for (auto& r : party) r.flags = 0x1310;  // never written in this form
  party[2].actionCounts[6] = 0x66;         // the last field of the short form
  const Bytes block =
      PayloadBuilder().ClubBlock(party, Members(10, 2), 560, {.size = 12 + 5 * 560}).bytes;
  ASSERT_EQ(block.size(), 12u + 5 * 560);
  ASSERT_EQ(roster->RestoreV1004(block).state, State::Whole);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3}));
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
  data::MemberRecord expected = party[2];
  expected.flags = 0;
  EXPECT_EQ(roster->PartyRecordAt(2), expected);
  EXPECT_EQ(roster->ClubMemberAt(1).flags, 0u);

  // Short: one byte less than the second club record.
  const data::Roster::RestoreOutcome cut =
      roster->RestoreV1004(std::span(block).first(block.size() - 1));
  EXPECT_EQ(cut.state, State::Cut);
  EXPECT_EQ(cut.kept, 4u);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3}));
  EXPECT_EQ(ClubIds(), (Ids{10}));
  // Six party records of 560 bytes are damage in this form too.
  EXPECT_EQ(
      roster
          ->RestoreV1004(PayloadBuilder()
                             .ClubBlock(Members(1, 6), Members(10, 1), 560, {.size = 12 + 7 * 560})
                             .bytes)
          .state,
      State::Damaged);
  // The damaged block leaves the roster as the preceding cut read left it.
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3}));
  EXPECT_EQ(ClubIds(), (Ids{10}));
}

}  // namespace
