/*
 * Checks the club block of the save file: its layout in a fresh save, a round trip of party and
 * club list through SaveGame and LoadGame, the reading of records written by older save versions,
 * and how a cut or impossible block is reported. Tests build payloads with PayloadBuilder, load
 * them into a roster that already holds other members, and compare the report lines, the party ids
 * and the club size with what each case expects.
 */
#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "SampleMember.h"
#include "TestSupport.h"
#include "data/SaveFixtures.h"
#include "engine/RandomGenerator.h"
#include "platform/Report.h"

namespace data {
namespace {

using test::ClubRecords;
using test::I32At;
using test::PartyIds;
using test::PartyRecords;
using test::PayloadBuilder;

// The save file with the sample members in the roster.
class SaveClubTest : public test::SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
  // A fresh game's payload, no progress, then this club block.
  static std::vector<uint8_t> PayloadWithBlock(std::span<const uint8_t> block) {
    // The block goes right after an empty V1006 progress section, so each case controls only the
    // block's bytes.
    PayloadBuilder b;
    b.EmptyProgress(SaveVersion::V1006);
    b.bytes.insert(b.bytes.end(), block.begin(), block.end());
    return b.bytes;
  }
};

TEST_F(SaveClubTest, AFreshGameWithAFullPartyIs2593Bytes) {
  game().ResetForNewGame();
  for (const MemberRecord& member : test::SampleClubMembers()) roster().AddPartyMember(member);
  ASSERT_TRUE(game().SaveGame());
  const auto payload = ReadPayload("game.dat");
  ASSERT_TRUE(payload);
  ASSERT_EQ(payload->size(), 2593u);
  // The block starts at offset 309 with its own length, counted from itself: three 32-bit fields
  // (length, party count, club count) plus four 568-byte records make 2284, and 309 + 2284 = 2593.
  EXPECT_EQ(I32At(*payload, 309), 12 + 4 * 568);
  EXPECT_EQ(I32At(*payload, 313), 4);
  EXPECT_EQ(I32At(*payload, 317), 1);  // the leader's id opens its record
  // After the four records comes the club count, 0 here.
  EXPECT_EQ(I32At(*payload, 317 + 4 * 568), 0);
}

TEST_F(SaveClubTest, TheRosterComesBackInItsOrder) {
  const std::vector<MemberRecord> members = test::SampleClubMembers();
  roster().AddPartyMember(members[2]);
  roster().AddPartyMember(members[0]);
  roster().AddClubMember(members[3]);
  roster().AddClubMember(members[1]);
  // A changed kills value shows the round trip carries more than the sample records hold.
  roster().PartyRecordAt(1).kills = 77;
  const std::vector<MemberRecord> party = PartyRecords();
  const std::vector<MemberRecord> list = ClubRecords();
  ASSERT_TRUE(game().SaveGame());
  // The roster is cleared and given a different member before the load, so matching lists
  // afterwards prove the load replaces the roster rather than merging into it.
  roster().Clear();
  roster().AddPartyMember(members[1]);
  ASSERT_TRUE(game().LoadGame());
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(ClubRecords(), list);
}

// Each version reaches the roster's restorer of its record form.
TEST_F(SaveClubTest, OlderSavesReachTheRestorerOfTheirRecords) {
  MemberRecord leader = test::SampleClubMembers()[0];
  MemberRecord other = test::SampleClubMembers()[1];
  leader.flags = 0x13;
  other.flags = 0x05;
  struct Case {
    SaveVersion version;
    size_t recordSize;
    uint32_t leaderFlags;
    uint32_t otherFlags;
  };
  // The written flags are 0x13 and 0x05 in every case; V1006 keeps them, V1005 restores other
  // values from them, and the 560-byte forms restore flags as 0.
  for (const Case& c :
       {Case{SaveVersion::V1006, 568, 0x13, 0x05}, Case{SaveVersion::V1005, 568, 0x310, 0x505},
        Case{SaveVersion::V1004, 560, 0, 0}, Case{SaveVersion::V1003, 560, 0, 0},
        Case{SaveVersion::Unversioned, 560, 0, 0}}) {
    PayloadBuilder b;
    b.EmptyProgress(c.version).ClubBlock({leader}, {other}, c.recordSize);
    WritePayload("game.dat", b.bytes);
    roster().Clear();
    ASSERT_TRUE(game().LoadGame()) << static_cast<int>(c.version);
    ASSERT_EQ(roster().PartySize(), 1u);
    ASSERT_EQ(roster().ClubSize(), 1u);
    EXPECT_EQ(roster().PartyRecordAt(0).flags, c.leaderFlags) << static_cast<int>(c.version);
    EXPECT_EQ(roster().ClubMemberAt(0).flags, c.otherFlags) << static_cast<int>(c.version);
    // The id comes back under every version and record size.
    EXPECT_EQ(roster().ClubMemberAt(0).id, other.id);
  }
}

// A cut club block keeps what it holds and says how much; one that holds what no game writes
// refuses the save with one line and leaves the roster as it was.
TEST_F(SaveClubTest, DamageInTheClubBlockIsSaidAndRefused) {
  const std::vector<MemberRecord> four = test::SampleClubMembers();
  ASSERT_EQ(four.size(), 4u);
  std::vector<MemberRecord> scrambled = four;
  for (size_t i = 0; i < scrambled.size(); ++i) {
    // The party's ids become 2, 1, 15822648 and 0; the report names only 15822648.
    scrambled[i].id = std::array<int32_t, 4>{2, 1, 15822648, 0}[i];
  }
  std::vector<uint8_t> cut = PayloadBuilder().ClubBlock(four, {}, 568).bytes;
  // The block's length and party count take 8 bytes, so this keeps two whole records.
  cut.resize(8 + 2 * 568 + 100);  // inside the third party record
  std::vector<MemberRecord> clubList;
  // Seventeen members with ids 10 to 26; with the four party members that makes the 21 the last
  // cases refuse.
  for (int32_t id = 10; id < 27; ++id) clubList.push_back(test::Member(id, "Club"));
  const std::vector<MemberRecord> five(clubList.begin(), clubList.begin() + 5);

  const std::string refused = ", which no game writes; the save is not loaded\n";
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    bool loads;
    std::vector<int32_t> party;
    size_t clubSize;
    std::string line;
  } cases[] = {
      {"whole",
       PayloadBuilder().ClubBlock(four, {test::Member(10, "Club")}, 568).bytes,
       true,
       {1, 2, 3, 4},
       1,
       ""},
      {"cut",
       cut,
       true,
       {1, 2},
       0,
       "tolvarine: game.dat: the club ends early; 2 members were kept\n"},
      {"cut in the first record",
       std::vector<uint8_t>(cut.begin(), cut.begin() + 8 + 100),
       true,
       {},
       0,
       "tolvarine: game.dat: the club ends early; 0 members were kept\n"},
      {"scrambled ids",
       PayloadBuilder().ClubBlock(scrambled, {}, 568).bytes,
       false,
       {9},
       1,
       "tolvarine: game.dat: the club holds a member id of 15822648" + refused},
      // Four party records and five club records under a party count of 9.
      {"a party of 9",
       PayloadBuilder().ClubBlock(four, five, 568, {.partyCount = 9}).bytes,
       false,
       {9},
       1,
       "tolvarine: game.dat: the club holds a party of 9" + refused},
      {"21 members",
       PayloadBuilder().ClubBlock(four, clubList, 568).bytes,
       false,
       {9},
       1,
       "tolvarine: game.dat: the club holds 21 members" + refused},
      // Ids are unique across the party and the club list.
      {"one member twice in the party",
       PayloadBuilder().ClubBlock({four[0], four[1], four[0]}, {}, 568).bytes,
       false,
       {9},
       1,
       "tolvarine: game.dat: the club holds a member id of 1 twice" + refused},
      {"a club member with a party member's id",
       PayloadBuilder()
           .ClubBlock({four[0], four[1]}, {test::Member(10, "Club"), four[1]}, 568)
           .bytes,
       false,
       {9},
       1,
       "tolvarine: game.dat: the club holds a member id of 2 twice" + refused},
  };
  for (const auto& c : cases) {
    WritePayload("game.dat", PayloadWithBlock(c.block));
    // Before each load the roster holds id 9 in the party and id 50 in the club list; a refused
    // load must leave exactly that, while a load that goes through replaces both lists, in the cut
    // cases with an empty club list.
    SetRoster({test::Member(9, "Stays")}, {test::Member(50, "Also")});
    platform::ReportCapture reports;
    EXPECT_EQ(game().LoadGame(), c.loads) << c.what;
    // Each report is a single line that begins with the program name and the save's file name, or
    // nothing for a whole block.
    EXPECT_EQ(reports.Take(), c.line) << c.what;
    EXPECT_EQ(PartyIds(), c.party) << c.what;
    EXPECT_EQ(roster().ClubSize(), c.clubSize) << c.what;
  }
}

}  // namespace
}  // namespace data
