#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/SaveFixtures.h"
#include "engine/RandomGenerator.h"
#include "interface/effects/SoundEvents.h"
#include "scenes/GameSetup.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"

namespace data {
namespace {

using test::I32At;
using test::PayloadBuilder;

// The save file with the game's own club, connected as at start-up.
class SaveClubTest : public test::SaveFileTest {
 protected:
  void SetUp() override {
    SaveFileTest::SetUp();
    scenes::ConnectGameServices();
    engine::RandomGenerator::Instance()->SetSeed(12345);
  }
  void TearDown() override {
    services_.End();
    SaveFileTest::TearDown();
  }
  static scenes::Club& Club() { return *scenes::Club::Instance(); }
  static std::vector<MemberRecord> PartyRecords() {
    std::vector<MemberRecord> out;
    for (const auto& member : Club().party()) out.push_back(member->record);
    return out;
  }
  static std::vector<MemberRecord> ClubRecords() {
    return {Club().clubList().begin(), Club().clubList().end()};
  }
};

TEST_F(SaveClubTest, AFreshGameWithAFullPartyIs2593Bytes) {
  game().ResetForNewGame();
  for (const MemberRecord& member : test::SampleClubMembers()) Club().AddPartyMember(member);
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
  Club().AddPartyMember(members[2]);
  Club().AddPartyMember(members[0]);
  Club().AddClubMember(members[3]);
  Club().AddClubMember(members[1]);
  Club().PartyMemberAt(1).record.kills = 77;
  const std::vector<MemberRecord> party = PartyRecords();
  const std::vector<MemberRecord> list = ClubRecords();
  ASSERT_TRUE(game().SaveGame());
  Club().Clear();
  Club().AddPartyMember(members[1]);
  ASSERT_TRUE(game().LoadGame());
  EXPECT_EQ(PartyRecords(), party);
  EXPECT_EQ(ClubRecords(), list);
}

// Each version reaches the club's restorer of its record form.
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
    Club().Clear();
    ASSERT_TRUE(game().LoadGame()) << static_cast<int>(c.version);
    ASSERT_EQ(Club().PartySize(), 1u);
    ASSERT_EQ(Club().ClubSize(), 1u);
    EXPECT_EQ(Club().PartyMemberAt(0).record.flags, c.leaderFlags) << static_cast<int>(c.version);
    EXPECT_EQ(Club().ClubMemberAt(0).flags, c.otherFlags) << static_cast<int>(c.version);
    EXPECT_EQ(Club().ClubMemberAt(0).id, other.id);
  }
}

}  // namespace
}  // namespace data
