#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ClubFixture.h"
#include "TestSupport.h"
#include "engine/text/TextImage.h"

namespace {

using test::ClubIds;
using test::PartyIds;
using Ids = std::vector<int32_t>;

class ClubRosterTest : public test::ClubTest {};

TEST_F(ClubRosterTest, IndicesOutsideTheListsRaiseTheRangeError) {
  FillParty(2);
  AddClubMembers(10, 2);
  club->cursor = 2;
  EXPECT_THROW(club->RemoveClubMemberAtCursor(), std::out_of_range);
  EXPECT_EQ(club->cursor, 2);
  EXPECT_THROW((void)club->PartyMemberAt(2), std::out_of_range);
  EXPECT_EQ(PartyIds(), (Ids{1, 2}));
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
}

TEST_F(ClubRosterTest, JoinSelectedKeepsTheCursorOnTheList) {
  AddClubMembers(10, 5);
  club->cursor = 4;
  EXPECT_EQ(club->JoinSelected(), 0);
  EXPECT_EQ(club->cursor, 3);
  EXPECT_EQ(PartyIds(), (Ids{14}));
  club->cursor = 1;
  EXPECT_EQ(club->JoinSelected(), 0);
  EXPECT_EQ(club->cursor, 1);
  EXPECT_EQ(ClubIds(), (Ids{10, 12, 13}));
  club->cursor = 0;
  EXPECT_EQ(club->JoinSelected(), 0);
  EXPECT_EQ(club->JoinSelected(), 1);  // the fourth
  EXPECT_EQ(PartyIds(), (Ids{14, 11, 10, 12}));
  EXPECT_EQ(ClubIds(), (Ids{13}));
  EXPECT_EQ(club->cursor, 0);
  // Both lists were drawn again.
  EXPECT_GT(club->partyListRect().bottom, 3 * 18);
  EXPECT_GT(club->clubListRect().right, 16);
}

TEST_F(ClubRosterTest, JoiningTheOnlyClubMemberLeavesTheCursorAtMinusOne) {
  AddClubMembers(10, 1);
  EXPECT_EQ(club->JoinSelected(), 0);
  EXPECT_EQ(club->cursor, -1);
  EXPECT_THROW((void)club->JoinSelected(), std::out_of_range);
}

TEST_F(ClubRosterTest, LeaveLastSendsTheLastMemberToTheEndOfTheClubList) {
  EXPECT_EQ(club->LeaveLast(), 1);
  EXPECT_EQ(roster->ClubSize(), 0u);
  FillParty(2);
  AddClubMembers(10, 1);
  club->PartyMemberAt(1).record.kills = 77;  // battle changes go along
  EXPECT_EQ(club->LeaveLast(), 0);
  EXPECT_EQ(PartyIds(), (Ids{1}));
  EXPECT_EQ(ClubIds(), (Ids{10, 2}));
  EXPECT_EQ(roster->ClubMemberAt(1).kills, 77);
}

TEST_F(ClubRosterTest, DismissalErasesTheMemberAtTheCursorAndResetsTheCursor) {
  AddClubMembers(10, 3);
  club->cursor = 2;
  club->RemoveClubMemberAtCursor();
  EXPECT_EQ(ClubIds(), (Ids{10, 11}));
  EXPECT_EQ(club->cursor, 0);
  club->RemoveClubMemberAtCursor();
  EXPECT_EQ(ClubIds(), (Ids{11}));
}

TEST_F(ClubRosterTest, PartyQueries) {
  FillParty(4);
  club->PartyMemberAt(2).record.shieldItem = 76;
  EXPECT_EQ(roster->IsItemEquipped(76), 1);
  EXPECT_EQ(roster->IsItemEquipped(3), 1);
  EXPECT_EQ(roster->IsItemEquipped(5), 0);

  club->PartyMemberAt(0).record.experienceToNext = 16;
  club->PartyMemberAt(1).record.experienceToNext = 17;
  EXPECT_EQ(club->FindPendingLevelUp(), &club->PartyMemberAt(1));
  club->PartyMemberAt(1).record.experienceToNext = 16;
  EXPECT_EQ(club->FindPendingLevelUp(), nullptr);

  club->PartyMemberAt(1).record.hp = 0;
  club->PartyMemberAt(3).record.hp = -4;
  EXPECT_EQ(roster->CountLiving(), 2);

  club->PartyMemberAt(0).record.battlesFought = 5;
  roster->IncrementBattlesFought();
  EXPECT_EQ(club->PartyMemberAt(0).record.battlesFought, 6);
  EXPECT_EQ(club->PartyMemberAt(3).record.battlesFought, 1);
}

// What a battle changes in an actor is the roster's record at once, so a save at any moment
// holds it; and a member's actor, with its battle state, lasts while the member stays.
TEST_F(ClubRosterTest, EachActorIsTheRostersRecordForAsLongAsTheMemberStays) {
  FillParty(3);
  AddClubMembers(10, 1);
  scenes::PartyMember& second = club->PartyMemberAt(1);
  second.record.kills = 0x0102030405060708;
  EXPECT_EQ(roster->PartyRecordAt(1).kills, 0x0102030405060708);
  EXPECT_EQ(roster->Serialize().at(8 + 568 + 360), 0x08) << "kills of the second record";
  second.position = {300.0f, 200.0f};

  roster->LeaveParty(0);
  roster->JoinParty(0);
  ASSERT_EQ(club->party().size(), 3u);
  EXPECT_EQ(&club->PartyMemberAt(0), &second);
  EXPECT_EQ(second.position.x, 300.0f);
  EXPECT_EQ(club->PartyMemberAt(2).record.id, 10);
  EXPECT_EQ(&club->PartyMemberAt(2).record, &roster->PartyRecordAt(2));

  // A restored roster is all new members.
  const std::vector<uint8_t> block = roster->Serialize();
  ASSERT_EQ(roster->RestoreV1006(block).state, data::Roster::BlockState::Whole);
  ASSERT_EQ(club->party().size(), 3u);
  EXPECT_EQ(club->PartyMemberAt(0).record.kills, 0x0102030405060708);
  EXPECT_NE(club->PartyMemberAt(0).position.x, 300.0f);
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(&club->PartyMemberAt(n).record, &roster->PartyRecordAt(n)) << n;
  }
}

// The club hears of every change of the roster's party and matches its actors there, not when the
// party is read: a member who joins has an actor at once, one who leaves loses it at once, a
// restore makes all of them anew, and a club made later starts matched.
TEST_F(ClubRosterTest, ActorsAreMatchedWhenThePartyChangesNotWhenItIsRead) {
  // The holders of party record n: the roster and, while the club has one, the actor.
  const auto holders = [this](size_t n) { return roster->party().at(n).use_count(); };
  FillParty(2);
  AddClubMembers(10, 1);
  EXPECT_EQ(holders(0), 2);
  EXPECT_EQ(holders(1), 2);
  roster->JoinParty(0);
  EXPECT_EQ(holders(2), 2);

  const std::shared_ptr<data::MemberRecord> leaving = roster->party().at(1);
  roster->LeaveParty(1);
  EXPECT_EQ(leaving.use_count(), 1);

  const std::shared_ptr<data::MemberRecord> restored = roster->party().at(0);
  ASSERT_EQ(roster->RestoreV1006(roster->Serialize()).state, data::Roster::BlockState::Whole);
  EXPECT_EQ(restored.use_count(), 1);
  ASSERT_EQ(roster->PartySize(), 2u);
  EXPECT_EQ(holders(0), 2);
  EXPECT_EQ(holders(1), 2);

  roster->Clear();
  EXPECT_EQ(roster->PartySize(), 0u);
  FillParty(1);
  scenes::Club::DestroyInstance();
  EXPECT_EQ(holders(0), 1);
  club = scenes::Club::Instance();
  EXPECT_EQ(holders(0), 2);

  // Reading changes nothing.
  ASSERT_EQ(club->party().size(), 1u);
  EXPECT_EQ(&club->PartyMemberAt(0).record, &roster->PartyRecordAt(0));
  EXPECT_EQ(holders(0), 2);
}

// A party member asks the club how many stand: with two, no rescuer is even drawn for.
TEST_F(ClubRosterTest, PartyMembersCountTheLivingThroughTheClub) {
  FillParty(4);
  auto* random = engine::RandomGenerator::Instance();
  int32_t seed = 1;
  for (;; ++seed) {  // a seed whose rescue draw fails, so nothing else is asked
    random->SetSeed(seed);
    if (random->NextBelow(16) != 0) break;
  }
  random->SetSeed(seed);
  EXPECT_EQ(club->PartyMemberAt(0).TryRescue(), 0);
  EXPECT_EQ(Seed(), SeedAfter(seed, 1));
  club->PartyMemberAt(1).record.hp = 0;
  club->PartyMemberAt(2).record.hp = 0;
  random->SetSeed(seed);
  EXPECT_EQ(club->PartyMemberAt(0).TryRescue(), 0);
  EXPECT_EQ(Seed(), seed);
  // A member who joined from the club list asks too.
  roster->LeaveParty(3);
  roster->JoinParty(0);
  club->PartyMemberAt(1).record.hp = 9;
  random->SetSeed(seed);
  EXPECT_EQ(club->PartyMemberAt(3).TryRescue(), 0);
  EXPECT_EQ(Seed(), SeedAfter(seed, 1));
}

// The party and club lists, rendered with the real font.
TEST_F(ClubRosterTest, PartyListOfOneIsOneRowAtLeast144Wide) {
  roster->AddPartyMember(test::SampleClubMember(1, "山田", "太郎", 0, 0));
  club->BuildPartyList();
  const engine::IntRect expected =
      engine::TextImage::MeasureTextBlock(SJIS("山田太郎"), engine::kTextFontHeight);
  ASSERT_LT(expected.right, 128);
  EXPECT_EQ(club->partyListRect(), (engine::IntRect{0, 0, 144, expected.bottom}));
  EXPECT_EQ(expected.bottom, 18);
  // The names went into the image.
  int lit = 0;
  for (int y = 0; y < 18; ++y) {
    for (int x = 0; x < 128; ++x) lit += club->partyListImage().Pixel(x, y) != 0;
  }
  EXPECT_GT(lit, 20);
  EXPECT_EQ(club->partyListImage().Pixel(10, 30), 0u);
}

TEST_F(ClubRosterTest, ListsMeasureTheirRows) {
  FillParty(3);
  club->BuildPartyListWithNone();
  EXPECT_EQ(club->partyListRect().bottom, 4 * 18);
  const std::string rows = SJIS("山田太郎") + "\r\n" + SJIS("佐藤花子") + "\r\n" +
                           SJIS("鈴木一郎") + "\r\n" + SJIS("いらない");
  EXPECT_EQ(club->partyListRect().right,
            std::max(engine::TextImage::MeasureTextBlock(rows, 18).right, 128) + 16);

  club->PartyMemberAt(1).record.hp = 0;
  std::vector<int32_t> indices = {7, 7};
  const int32_t right = club->BuildLivingMemberList(indices);
  EXPECT_EQ(indices, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(right, club->partyListRect().right);
  EXPECT_EQ(club->partyListRect().bottom, 2 * 18);

  // The club list gets only the pointer's 16 pixels.
  roster->AddClubMember(test::SampleClubMember(10, "木", "一", 0, 0));
  const int32_t clubRight = club->BuildClubList();
  EXPECT_EQ(clubRight, engine::TextImage::MeasureTextBlock(SJIS("木一"), 18).right + 16);
  EXPECT_LT(clubRight, 144);
}

TEST_F(ClubRosterTest, ClubListOfNineteenLongNamesIsBuiltWhole) {
  FillParty(1);
  const std::string half(62, 'W');
  for (int32_t id = 10; id < 40; ++id) {
    data::MemberRecord r = test::SampleClubMember(id, "", "", 0, 0);
    r.SetSurname(half + "S");  // 63 bytes, the most a name holds
    r.SetGivenName(half + "G");
    roster->AddClubMember(r);
  }
  ASSERT_EQ(roster->ClubSize(), 19u);
  club->BuildClubList();
  EXPECT_EQ(club->clubListRect().bottom, 19 * 18);
  // Wider than the image: each name keeps the characters that end by the image's edge, and the
  // frame ends with them.
  const int w = engine::TextImage::MeasureText("W", 18).width;
  ASSERT_GT(62 * w, 512);
  EXPECT_EQ(club->clubListRect().right, 512 / w * w + 16);
}

// 17 + 17 full-width characters, the longest name creation takes: in a list narrower than the
// name it keeps the characters that end by the list's right edge, none drawn in part, and the
// rectangle ends with the last of them; the club list's whole image holds it whole.
TEST_F(ClubRosterTest, ALongNameKeepsTheWholeCharactersThatEndByTheListsRight) {
  const std::string a = SJIS("あ");
  const int glyph = engine::TextImage::MeasureText(a, 18).width;
  const std::string half = test::Repeated(a, 17);
  roster->AddPartyMember(test::MemberNamed(1, half, half));
  roster->AddClubMember(test::MemberNamed(2, half, half));
  const int whole = 34 * glyph;
  std::vector<int32_t> indices;
  const struct Case {
    const char* list;
    std::function<void()> build;
    const engine::TextImage& image;
    const engine::IntRect& rect;
    int right;
    int narrowest;
  } cases[] = {
      {"party", [&] { club->BuildPartyList(); }, club->partyListImage(), club->partyListRect(), 256,
       128},
      {"party with none", [&] { club->BuildPartyListWithNone(); }, club->partyListImage(),
       club->partyListRect(), 256, 128},
      {"living", [&] { (void)club->BuildLivingMemberList(indices); }, club->partyListImage(),
       club->partyListRect(), 256, 128},
      {"party to a width", [&] { club->BuildPartyList(200); }, club->partyListImage(),
       club->partyListRect(), 200, 128},
      {"party past its image", [&] { club->BuildPartyList(900); }, club->partyListImage(),
       club->partyListRect(), 256, 128},
      {"club", [&] { (void)club->BuildClubList(); }, club->clubListImage(), club->clubListRect(),
       512, 0},
      {"club to a width", [&] { (void)club->BuildClubList(300); }, club->clubListImage(),
       club->clubListRect(), 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // The edge falls inside a character, so a character cut in part shows.
    ASSERT_NE(c.right % glyph, 0);
    c.build();
    engine::TextImage expected;
    ASSERT_EQ(expected.Create(c.image.width(), c.image.height(), 32), 1);
    test::DrawNameRows(expected, {half + half}, c.right);
    EXPECT_EQ(test::RowDifference(c.image, expected, 0), 0);
    const int shown = std::min(whole, c.right / glyph * glyph);
    EXPECT_EQ(c.rect.right, std::max(shown, c.narrowest) + 16);
  }
}

// Whether any pixel of the image's list row (18 pixels high) is lit.
bool RowHasInk(const engine::TextImage& image, int row) {
  for (int y = row * 18; y < (row + 1) * 18; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.Pixel(x, y) != 0) return true;
    }
  }
  return false;
}

// Sixteen full-width characters in each name, as creation allows: one member stays one row, so
// the pointer and the choice name the same member.
TEST_F(ClubRosterTest, TheLongestTypedNameIsOneRowInEveryList) {
  roster->AddPartyMember(test::SampleClubMember(1, "寿限無寿限無寿限無寿限無寿限無寿",
                                                "五劫の擦り切れ海砂利水魚の水行末", 0, 0));
  roster->AddClubMember(test::SampleClubMember(2, "寿限無寿限無寿限無寿限無寿限無寿",
                                               "五劫の擦り切れ海砂利水魚の水行末", 0, 0));
  ASSERT_EQ(club->PartyMemberAt(0).record.Surname().size() +
                club->PartyMemberAt(0).record.GivenName().size(),
            64u);
  struct Case {
    const char* list;
    std::function<void()> build;
    const engine::TextImage& image;
    int rows;
  };
  std::vector<int32_t> indices;
  const Case cases[] = {
      {"party", [&] { club->BuildPartyList(); }, club->partyListImage(), 1},
      {"party with none", [&] { club->BuildPartyListWithNone(); }, club->partyListImage(), 2},
      {"living", [&] { (void)club->BuildLivingMemberList(indices); }, club->partyListImage(), 1},
      {"club", [&] { (void)club->BuildClubList(); }, club->clubListImage(), 1},
  };
  for (const Case& c : cases) {
    c.build();
    for (int row = 0; row < c.rows; ++row)
      EXPECT_TRUE(RowHasInk(c.image, row)) << c.list << " row " << row;
    EXPECT_FALSE(RowHasInk(c.image, c.rows)) << c.list;
  }
  EXPECT_EQ(club->clubListRect().bottom, 18);
}

// Sending members back rebuilds both images: the party list built for three shows one row, and
// the club list the two sent back.
TEST_F(ClubRosterTest, LeavingRebuildsBothListImages) {
  FillParty(3);
  club->BuildPartyList();
  (void)club->BuildClubList();
  ASSERT_TRUE(RowHasInk(club->partyListImage(), 2));
  ASSERT_FALSE(RowHasInk(club->clubListImage(), 0));
  ASSERT_EQ(club->LeaveLast(), 0);
  ASSERT_EQ(club->LeaveLast(), 0);
  EXPECT_TRUE(RowHasInk(club->partyListImage(), 0));
  EXPECT_FALSE(RowHasInk(club->partyListImage(), 1));
  EXPECT_FALSE(RowHasInk(club->partyListImage(), 2));
  EXPECT_TRUE(RowHasInk(club->clubListImage(), 1));
  EXPECT_FALSE(RowHasInk(club->clubListImage(), 2));
  EXPECT_EQ(club->partyListRect().bottom, 18);
  EXPECT_EQ(club->clubListRect().bottom, 2 * 18);
}

TEST_F(ClubRosterTest, NamesWithoutTheirZeroAreReadWithinTheirField) {
  data::MemberRecord r = test::SampleClubMember(1, "", "", 0, 0);
  r.surname.fill('A');  // no terminating zero: the read stops at the field's end
  r.givenName.fill('B');
  roster->AddPartyMember(r);
  club->BuildPartyList();
  const std::string row = std::string(64, 'A') + std::string(64, 'B');
  engine::TextImage expected;
  ASSERT_EQ(expected.Create(256, 256, 32), 1);
  test::DrawNameRows(expected, {row});
  EXPECT_EQ(test::DifferingPixels(club->partyListImage(), expected), 0);
  EXPECT_EQ(club->partyListRect().bottom, 18);
}

// Names as the lists take them: each pair is one member's surname and given name.
using Names = std::vector<std::pair<std::string, std::string>>;

// A name is data, not marked-up text: whatever bytes it holds (a backslash typed before creation
// refused it or read from a save, a CR LF from a save, nothing at all), every member is one row
// that shows the member's name as it is, and the frame is as tall as the rows.
TEST_F(ClubRosterTest, EveryMemberIsOneRowShowingItsNameAsItIs) {
  const struct Case {
    const char* what;
    Names names;
  } cases[] = {
      {"a backslash", {{"Ab\\cd", "Ef"}, {"Gh", "Ij"}, {"Kl", "Mn"}}},
      {"the two backslashes of a break", {{"A\\\\", "B"}, {"C", "\\"}}},
      {"a trail byte 0x5C and a backslash", {{SJIS("ソ"), "\\"}, {"Gh", "Ij"}}},
      {"a CR LF", {{"Ab\r\n", "cd"}, {"Gh", "Ij"}}},
      {"an empty name first", {{"", ""}, {"Gh", "Ij"}, {"Kl", "Mn"}}},
      {"an empty name last", {{"Gh", "Ij"}, {"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    roster->Clear();
    std::vector<std::string> shown;
    int32_t id = 1;
    for (const auto& [surname, givenName] : c.names) {
      const data::MemberRecord r = test::MemberNamed(id++, surname, givenName);
      roster->AddClubMember(r);
      roster->AddPartyMember(r);
      shown.push_back(surname + givenName);
    }
    const int rows = static_cast<int>(shown.size());
    (void)club->BuildClubList();
    club->BuildPartyList();
    engine::TextImage clubRows, partyRows;
    ASSERT_EQ(clubRows.Create(512, 512, 32), 1);
    ASSERT_EQ(partyRows.Create(256, 256, 32), 1);
    test::DrawNameRows(clubRows, shown);
    test::DrawNameRows(partyRows, shown);
    EXPECT_EQ(test::DifferingPixels(club->clubListImage(), clubRows), 0);
    EXPECT_EQ(test::DifferingPixels(club->partyListImage(), partyRows), 0);
    EXPECT_EQ(club->clubListRect().bottom, 18 * rows);
    EXPECT_EQ(club->partyListRect().bottom, 18 * rows);
  }
}

}  // namespace
