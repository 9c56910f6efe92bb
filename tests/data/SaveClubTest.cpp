#include <gtest/gtest.h>

#include "SampleMember.h"
#include "TestSupport.h"
#include "data/SaveFixtures.h"
#include "engine/RandomGenerator.h"

namespace data {
namespace {

using test::I32At;
using test::PayloadBuilder;

// The save file with the sample members in the roster.
class SaveClubTest : public test::SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
};

TEST_F(SaveClubTest, AFreshGameWithAFullPartyIs2593Bytes) {
  game().ResetForNewGame();
  for (const MemberRecord& member : test::SampleClubMembers()) roster().AddPartyMember(member);
  ASSERT_TRUE(game().SaveGame());
  const auto payload = ReadPayload("game.dat");
  ASSERT_TRUE(payload);
  ASSERT_EQ(payload->size(), 2593u);
  EXPECT_EQ(I32At(*payload, 309), 12 + 4 * 568);
  EXPECT_EQ(I32At(*payload, 313), 4);
  EXPECT_EQ(I32At(*payload, 317), 1);  // the leader's id opens its record
  EXPECT_EQ(I32At(*payload, 317 + 4 * 568), 0);
}

TEST_F(SaveClubTest, TheRosterComesBackInItsOrder) {
  const std::vector<MemberRecord> members = test::SampleClubMembers();
  roster().AddPartyMember(members[2]);
  roster().AddPartyMember(members[0]);
  roster().AddClubMember(members[3]);
  roster().AddClubMember(members[1]);
  roster().PartyRecordAt(1).kills = 77;
  const std::vector<MemberRecord> party = PartyRecords();
  const std::vector<MemberRecord> list = ClubRecords();
  ASSERT_TRUE(game().SaveGame());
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
  for (const Case& c :
       {Case{SaveVersion::V1006, 568, 0x13, 0x05}, Case{SaveVersion::V1005, 568, 0x310, 0x505},
        Case{SaveVersion::V1004, 560, 0, 0}, Case{SaveVersion::V1003, 560, 0, 0},
        Case{SaveVersion::Unversioned, 560, 0, 0}}) {
    PayloadBuilder b;
    b.Header(0, SaveSignature(c.version)).I32(0).I32(0).I32(0).I32(0);
    b.bytes.resize(b.bytes.size() + TailSize(c.version), 0);
    b.ClubBlock({leader}, {other}, c.recordSize);
    WritePayload("game.dat", b.bytes);
    roster().Clear();
    ASSERT_TRUE(game().LoadGame()) << static_cast<int>(c.version);
    ASSERT_EQ(roster().PartySize(), 1u);
    ASSERT_EQ(roster().ClubSize(), 1u);
    EXPECT_EQ(roster().PartyRecordAt(0).flags, c.leaderFlags) << static_cast<int>(c.version);
    EXPECT_EQ(roster().ClubMemberAt(0).flags, c.otherFlags) << static_cast<int>(c.version);
    EXPECT_EQ(roster().ClubMemberAt(0).id, other.id);
  }
}

}  // namespace
}  // namespace data
