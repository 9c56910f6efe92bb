/*
 * Checks the roster's rules through the shared fixture's helpers: the party takes at most four
 * members, and the club list takes members only while the party and the list together hold fewer
 * than twenty. New ids fill the lowest free number, and members move between the two lists as
 * copies of their records. Each test starts from an empty roster and a fixed seed, and compares
 * the lists by their ids in order.
 */
#include "data/Roster.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "data/RosterFixture.h"

namespace {

using test::ClubIds;
using test::PartyIds;
using Ids = std::vector<int32_t>;

// The empty subclass gives these tests their own suite name while keeping the shared fixture's
// setup and helpers.
class RosterTest : public test::RosterTest {};

TEST_F(RosterTest, PartyHoldsFourAndTheClubTwentyInAll) {
  FillParty(4);
  // A fifth party member, id 9, is refused without an error and the party stays 1 to 4.
  roster->AddPartyMember(test::SampleClubMember(9, "余", "分", 0, 0));
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));

  // The second half starts from a new roster instance.
  data::Roster::DestroyInstance();
  roster = data::Roster::Instance();
  FillParty(3);
  AddClubMembers(10, 17);
  EXPECT_EQ(roster->ClubSize(), 17u);
  // Three in the party plus seventeen in the club list make twenty, so id 99 is refused.
  roster->AddClubMember(test::SampleClubMember(99, "余", "分", 0, 0));
  EXPECT_EQ(roster->ClubSize(), 17u);
  // The party's fourth place is still open, and fills from the club list.
  roster->JoinParty(0);
  EXPECT_EQ(roster->PartySize(), 4u);
  EXPECT_EQ(roster->ClubSize(), 16u);
  // A join moves a member rather than adding one, so the total is still twenty and id 99 is
  // refused again.
  roster->AddClubMember(test::SampleClubMember(99, "余", "分", 0, 0));
  EXPECT_EQ(roster->ClubSize(), 16u);
}

TEST_F(RosterTest, AFullPartyRefusesAJoinAndTheMemberStaysInTheClub) {
  FillParty(4);
  AddClubMembers(10, 2);
  // Index 1 is id 11; with four in the party the join changes nothing and throws nothing.
  roster->JoinParty(1);
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 3, 4}));
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
}

TEST_F(RosterTest, NewCharacterIdFillsTheLowestGap) {
  EXPECT_EQ(roster->NewCharacterId(), 1);
  const std::vector<data::MemberRecord> members = test::SampleClubMembers();
  roster->AddPartyMember(members[0]);  // 1
  roster->AddClubMember(test::SampleClubMember(4, "a", "b", 0, 0));
  roster->AddPartyMember(members[1]);  // 2
  // Ids 1, 2 and 4 are taken, so 3 is the lowest gap.
  EXPECT_EQ(roster->NewCharacterId(), 3);
  roster->AddClubMember(test::SampleClubMember(3, "a", "b", 0, 0));
  // With 1 to 4 all taken, the result is the next number past them.
  EXPECT_EQ(roster->NewCharacterId(), 5);
  // Ids from a damaged save outside 1 to 1023 take no place.
  roster->AddClubMember(test::SampleClubMember(0, "a", "b", 0, 0));
  roster->AddClubMember(test::SampleClubMember(5000, "a", "b", 0, 0));
  roster->AddClubMember(test::SampleClubMember(-5, "a", "b", 0, 0));
  EXPECT_EQ(roster->NewCharacterId(), 5);
}

TEST_F(RosterTest, DisbandThenJoinByIdsRestoresThePartyOrder) {
  FillParty(4);
  AddClubMembers(10, 2);
  // Id 2 goes to the end of the club list, after 10 and 11, so club index 2 is id 2 when it joins
  // back.
  roster->LeaveParty(1);
  roster->JoinParty(2);  // 2 comes back last: party 1, 3, 4, 2
  Ids ids;
  // DisbandParty fills ids in party order and appends the members to the club list in that same
  // order.
  roster->DisbandParty(ids);
  EXPECT_EQ(ids, (Ids{1, 3, 4, 2}));
  EXPECT_EQ(roster->PartySize(), 0u);
  EXPECT_EQ(ClubIds(), (Ids{10, 11, 1, 3, 4, 2}));
  // JoinByIds joins in the order of the ids, not of the club list, and consumes the vector.
  roster->JoinByIds(ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(PartyIds(), (Ids{1, 3, 4, 2}));
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
}

TEST_F(RosterTest, JoinByIdsDropsUnknownIdsAndKeepsMembersAFullPartyRefuses) {
  FillParty(2);
  AddClubMembers(10, 4);
  // Id 99 names no one and is dropped; 12 and 10 fill the party to four, then 11 and 13 are
  // refused but stay in the club list, and the vector is emptied all the same.
  Ids ids = {12, 99, 10, 11, 13};
  roster->JoinByIds(ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(PartyIds(), (Ids{1, 2, 12, 10}));
  EXPECT_EQ(ClubIds(), (Ids{11, 13}));
}

TEST_F(RosterTest, ClearEmptiesBothLists) {
  FillParty(3);
  AddClubMembers(10, 3);
  roster->Clear();
  EXPECT_EQ(roster->PartySize(), 0u);
  EXPECT_EQ(roster->ClubSize(), 0u);
}

TEST_F(RosterTest, IndicesOutsideTheListsRaiseTheRangeError) {
  FillParty(2);
  AddClubMembers(10, 2);
  // Negative indices throw as well, and the last two checks show that a throw leaves both lists as
  // they were.
  EXPECT_THROW(roster->JoinParty(2), std::out_of_range);
  EXPECT_THROW(roster->JoinParty(-1), std::out_of_range);
  EXPECT_THROW(roster->LeaveParty(2), std::out_of_range);
  EXPECT_THROW(roster->LeaveParty(-1), std::out_of_range);
  EXPECT_THROW(roster->RemoveClubMember(2), std::out_of_range);
  EXPECT_THROW(roster->RemoveClubMember(-1), std::out_of_range);
  EXPECT_THROW((void)roster->PartyRecordAt(2), std::out_of_range);
  EXPECT_THROW((void)roster->ClubMemberAt(2), std::out_of_range);
  EXPECT_EQ(PartyIds(), (Ids{1, 2}));
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
}

TEST_F(RosterTest, PartyQueries) {
  FillParty(4);
  roster->PartyRecordAt(2).shieldItem = 76;
  // Id 3 is found though only 76 is set here, so one of the sample members already has item 3
  // equipped; the result is 1 or 0.
  EXPECT_EQ(roster->IsItemEquipped(76), 1);
  EXPECT_EQ(roster->IsItemEquipped(3), 1);
  EXPECT_EQ(roster->IsItemEquipped(5), 0);

  roster->PartyRecordAt(1).hp = 0;
  roster->PartyRecordAt(3).hp = -4;
  // An hp of zero counts as not living, as does a negative one: four members minus two leaves two.
  EXPECT_EQ(roster->CountLiving(), 2);

  roster->PartyRecordAt(0).battlesFought = 5;
  // Every party member's count goes up by one: 5 becomes 6, and a member at 0 becomes 1.
  roster->IncrementBattlesFought();
  EXPECT_EQ(roster->PartyRecordAt(0).battlesFought, 6);
  EXPECT_EQ(roster->PartyRecordAt(3).battlesFought, 1);
}

// A member who leaves takes the party record along, and a member who joins gets a record of its
// own: the two lists never share one.
TEST_F(RosterTest, LeavingAndJoiningCopyTheRecordBetweenTheLists) {
  FillParty(2);
  roster->PartyRecordAt(1).kills = 77;
  roster->LeaveParty(1);
  ASSERT_EQ(ClubIds(), (Ids{2}));
  EXPECT_EQ(roster->ClubMemberAt(0).kills, 77);
  roster->JoinParty(0);
  // The new kills value is set on the party's copy after the join, and it is what the club list
  // holds after the next leave.
  roster->PartyRecordAt(1).kills = 78;
  EXPECT_EQ(roster->PartyRecordAt(1).id, 2);
  EXPECT_EQ(roster->ClubSize(), 0u);
  roster->LeaveParty(1);
  EXPECT_EQ(roster->ClubMemberAt(0).kills, 78);
}

}  // namespace
