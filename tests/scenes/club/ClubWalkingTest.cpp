/*
 * Checks how the club's party walks and is drawn on the map: a trail of sixteen points whose front
 * is the leader, with member k standing at entry 4k. Step queues four 8-pixel sub-steps, each
 * AdvanceSubStep pushes one of them onto the trail's front and counts it, and placing or shifting
 * resets the trail and drops any pending sub-steps. The draw tests read back the quads sent to the
 * recording device and turn their texture coordinates into member, facing and sheet column, so
 * drawing order, camera offset and walking frames can be compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "ClubFixture.h"
#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"

namespace {

// Compared exactly, so the sub-step arithmetic has to land on whole values such as 296 and 304.
struct Point {
  float x, y, facing;
  friend bool operator==(const Point&, const Point&) = default;
};

// Keeps only position and facing of each trail point, so nothing else of a point takes part in the
// comparisons.
std::vector<Point> Points(const scenes::Club::Trail& trail) {
  std::vector<Point> out;
  for (const data::TrailPoint& p : trail) out.push_back({p.x, p.y, p.facing});
  return out;
}

// Sixteen is the trail length that every placement fills.
std::vector<Point> Copies(Point p, size_t n = 16) { return std::vector<Point>(n, p); }

class ClubWalkingTest : public test::ClubTest {};

TEST_F(ClubWalkingTest, PlaceAtFillsTheTrailWithSixteenCopies) {
  club->PlaceAt(288, 128, 3);
  EXPECT_EQ(club->visible, 1);
  EXPECT_EQ(Points(club->trail()), Copies({288, 128, 3}));
  EXPECT_TRUE(club->pendingSteps().empty());
  const data::TrailPoint leader = club->LeaderPosition();
  EXPECT_EQ((Point{leader.x, leader.y, leader.facing}), (Point{288, 128, 3}));
}

TEST_F(ClubWalkingTest, StepQueuesFourSubStepsThatAdvanceOnePerCall) {
  club->PlaceAt(288, 128, 3);
  // Facing 2 moves along +x: 288 plus 8, 16, 24 and 32. The queued entries carry the new facing
  // while the trail keeps the old one.
  club->Step(2);
  EXPECT_EQ(Points(club->pendingSteps()),
            (std::vector<Point>{{296, 128, 2}, {304, 128, 2}, {312, 128, 2}, {320, 128, 2}}));
  EXPECT_EQ(Points(club->trail()), Copies({288, 128, 3})) << "nothing moves before a sub-step";

  // The return is the number of sub-steps still pending after this one, 3 here, and -1 once none
  // is left.
  EXPECT_EQ(club->AdvanceSubStep(), 3);
  EXPECT_EQ(club->walkCounter(), 1u);
  ASSERT_FALSE(club->trail().empty());
  EXPECT_EQ(Points(club->trail()).front(), (Point{296, 128, 2}));
  EXPECT_EQ(Points(club->trail())[1], (Point{288, 128, 3}));
  EXPECT_EQ(club->AdvanceSubStep(), 2);
  EXPECT_EQ(club->AdvanceSubStep(), 1);
  EXPECT_EQ(club->AdvanceSubStep(), 0);
  EXPECT_EQ(club->AdvanceSubStep(), -1);
  EXPECT_EQ(club->walkCounter(), 4u) << "a call without a sub-step counts nothing";

  // Four pushes at the front move the sixteen-entry trail along, so only the twelve oldest copies
  // of the start remain.
  std::vector<Point> expected = {{320, 128, 2}, {312, 128, 2}, {304, 128, 2}, {296, 128, 2}};
  expected.resize(16, {288, 128, 3});
  EXPECT_EQ(Points(club->trail()), expected);
  // Member 1 (entry 4) on the leader's previous cell; members 2 and 3 where they were.
  EXPECT_EQ(Points(club->trail())[4], (Point{288, 128, 3}));
  EXPECT_EQ(Points(club->trail())[8], (Point{288, 128, 3}));
  EXPECT_EQ(Points(club->trail())[12], (Point{288, 128, 3}));
}

TEST_F(ClubWalkingTest, ASecondStepWaitsForTheFirstToEnd) {
  club->PlaceAt(288, 128, 3);
  // Facing 3 moves along +y and ends at 160 after four sub-steps; facing 1 later runs back up from
  // there.
  club->Step(3);
  EXPECT_EQ(club->AdvanceSubStep(), 3);
  club->Step(1);  // ignored: three sub-steps still pending
  ASSERT_EQ(club->pendingSteps().size(), 3u);
  EXPECT_EQ(club->pendingSteps().back().y, 160);
  EXPECT_EQ(club->AdvanceSubStep(), 2);
  EXPECT_EQ(club->AdvanceSubStep(), 1);
  EXPECT_EQ(club->AdvanceSubStep(), 0);
  club->Step(1);  // accepted again
  EXPECT_EQ(Points(club->pendingSteps()),
            (std::vector<Point>{{288, 152, 1}, {288, 144, 1}, {288, 136, 1}, {288, 128, 1}}));
  // Also ignored: the four sub-steps of Step(1) are still pending, so the loop below walks those
  // and the leader is back at (288, 128) before the next Step(4).
  club->Step(4);
  EXPECT_EQ(club->pendingSteps().size(), 4u);
  // Stops when a call returns 0, after the last queued sub-step; the bound catches a queue that
  // never empties.
  for (int subSteps = 0; club->AdvanceSubStep() > 0;) ASSERT_LT(++subSteps, 100);
  EXPECT_EQ(club->trail().size(), 16u);
  club->Step(4);
  ASSERT_FALSE(club->pendingSteps().empty());
  // Facing 4 moves along -x: 288 minus 32.
  EXPECT_EQ(Points(club->pendingSteps()).back(), (Point{256, 128, 4}));
}

TEST_F(ClubWalkingTest, PlaceInLineSumsTheStepsEntryByEntry) {
  club->visible = 0;
  // The arguments are start x, y and facing, then an increment for each, so entry i is the start
  // plus i times each increment: y 160 + 8i and facing 1 + 0.25i.
  club->PlaceInLine(128, 160, 1, 0, 8, 0.25f);
  EXPECT_EQ(club->visible, 1);
  const std::vector<Point> trail = Points(club->trail());
  ASSERT_EQ(trail.size(), 16u);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(trail[i], (Point{128, 160 + 8.0f * i, 1 + 0.25f * i})) << i;
  }
}

TEST_F(ClubWalkingTest, ShiftPartyStacksEveryoneOnTheShiftedLeaderCell) {
  club->PlaceAt(288, 128, 3);
  club->Step(2);
  for (int i = 0; i < 4; ++i) (void)club->AdvanceSubStep();
  // The leader is at (320, 128, 2) when this step starts; the one sub-step below takes it to x
  // 328, where the shift begins.
  club->Step(2);
  (void)club->AdvanceSubStep();
  club->visible = 0;
  // The offsets add to the leader's cell (328 + 0, 128 - 32, facing 2 + 0) and every entry takes
  // that cell.
  club->ShiftParty(0, -32, 0);
  EXPECT_EQ(Points(club->trail()), Copies({296 + 32, 96, 2}));
  EXPECT_TRUE(club->pendingSteps().empty());
  EXPECT_EQ(club->visible, 0) << "the visible flag is left alone";
  // The third offset adds to the facing: 2 + 1 = 3.
  club->ShiftParty(8, 0, 1);
  EXPECT_EQ(Points(club->trail()), Copies({336, 96, 3}));
}

TEST_F(ClubWalkingTest, PlacingAgainEmptiesThePendingSteps) {
  club->PlaceAt(288, 128, 3);
  club->Step(2);
  (void)club->AdvanceSubStep();
  club->PlaceAt(64, 64, 1);
  EXPECT_TRUE(club->pendingSteps().empty());
  EXPECT_EQ(club->AdvanceSubStep(), -1);
  EXPECT_EQ(Points(club->trail()), Copies({64, 64, 1}));
}

TEST_F(ClubWalkingTest, TurnLeaderChangesOnlyTheLeadersFacing) {
  club->PlaceAt(288, 128, 3);
  club->TurnLeader(4);
  std::vector<Point> expected = Copies({288, 128, 3});
  expected[0].facing = 4;
  EXPECT_EQ(Points(club->trail()), expected);
}

// An empty trail reads as a zero leader, and stepping, shifting and turning all leave it empty.
TEST_F(ClubWalkingTest, BeforeAnyPlacementNothingReadsTheEmptyTrail) {
  EXPECT_EQ(club->visible, 0);
  const data::TrailPoint leader = club->LeaderPosition();
  EXPECT_EQ((Point{leader.x, leader.y, leader.facing}), (Point{0, 0, 0}));
  club->Step(2);
  EXPECT_TRUE(club->pendingSteps().empty());
  EXPECT_EQ(club->AdvanceSubStep(), -1);
  club->ShiftParty(0, -32, 0);
  club->TurnLeader(2);
  EXPECT_TRUE(club->trail().empty());
  FillParty(4);
  club->visible = 1;
  club->DrawOnMap(0, 0);  // no graphics needed: nothing is queued
}

// One drawn member: who, the cell's top-left, and the sheet cell it shows.
struct Figure {
  int member;  // graphic id
  float x, y;
  // Facing is the sheet row plus one; column is the frame within the member's three 24-pixel
  // cells.
  int facing, column;
  friend bool operator==(const Figure&, const Figure&) = default;
};
void PrintTo(const Figure& f, std::ostream* os) {
  *os << "{member " << f.member << " at " << f.x << "," << f.y << " facing " << f.facing
      << " column " << f.column << "}";
}
using Figures = std::vector<Figure>;

// The party's figures as the recording device receives them, from the sample "char.qvt".
class ClubDrawTest : public test::QueuedQuadTest {
 protected:
  // Graphics come from the archives beside the game executable; the four members get graphic ids 0
  // to 3 in party order.
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    club = scenes::Club::Instance();
    // Graphic ids 0 to 3 share "charset01.png", so the layer keeps their order.
    for (uint16_t id = 0; id < 4; ++id) {
      data::Roster::Instance()->AddPartyMember(test::SampleClubMember(id + 1, "部", "員", id, 0));
    }
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }

  // Each quad back as the member, cell and sheet cell it shows.
  Figures Drawn() {
    Figures out;
    for (const test::QueuedQuad& q : RenderQuads()) {
      // Texture coordinates are scaled by a 512 by 256 sheet and rounded to whole pixels. Each
      // member owns a 72-pixel block of three 24-pixel columns and each facing a 32-pixel row, so
      // a left of 168 reads as member 2, column 1. The quad lies 4 pixels right of its cell, so 4
      // is taken off x.
      const int left = static_cast<int>(q.uLeft * 512 + 0.5f);
      const int top = static_cast<int>(q.vTop * 256 + 0.5f);
      out.push_back({left / 72, q.corners[0].x - 4, q.corners[0].y, top / 32 + 1, left % 72 / 24});
    }
    return out;
  }

  scenes::Club* club = nullptr;
};

TEST_F(ClubDrawTest, PlacedPartyStandsStillFromTheLastMemberToTheFirst) {
  club->PlaceAt(288, 128, 3);
  club->DrawOnMap(0, 0);
  // Members are queued from the last one to the leader, all in column 0 while every entry matches
  // the one before it.
  EXPECT_EQ(
      Drawn(),
      (Figures{
          {3, 288, 128, 3, 0}, {2, 288, 128, 3, 0}, {1, 288, 128, 3, 0}, {0, 288, 128, 3, 0}}));
}

TEST_F(ClubDrawTest, MovingMembersTakeTheWalkCountersColumn) {
  club->PlaceAt(288, 128, 3);
  club->Step(2);
  (void)club->AdvanceSubStep();  // counter 1: only the leader has moved
  // The camera offset is subtracted from every cell: 288 - 32 = 256 and 128 - 16 = 112. The
  // leader, one sub-step on at 296, shows at 264 in column 1.
  club->DrawOnMap(32, 16);
  EXPECT_EQ(
      Drawn(),
      (Figures{
          {3, 256, 112, 3, 0}, {2, 256, 112, 3, 0}, {1, 256, 112, 3, 0}, {0, 264, 112, 2, 1}}));
  for (int i = 0; i < 3; ++i) (void)club->AdvanceSubStep();  // counter 4, the cell reached
  // The leader stands; member 1's entry differs from the newer one, so it still walks.
  club->DrawOnMap(0, 0);
  EXPECT_EQ(
      Drawn(),
      (Figures{
          {3, 288, 128, 3, 0}, {2, 288, 128, 3, 0}, {1, 288, 128, 3, 1}, {0, 320, 128, 2, 0}}));
  club->Step(3);
  (void)club->AdvanceSubStep();  // counter 5
  club->DrawOnMap(0, 0);
  // At counter 5 the leader is at (320, 136) facing 3, and member 1 has moved to entry 4, (296,
  // 128, 2); both are in column 2.
  EXPECT_EQ(
      Drawn(),
      (Figures{
          {3, 288, 128, 3, 0}, {2, 288, 128, 3, 0}, {1, 296, 128, 2, 2}, {0, 320, 136, 3, 2}}));
}

TEST_F(ClubDrawTest, MemberKStandsAtEntry4KInASmallerParty) {
  data::Roster::Instance()->LeaveParty(3);
  data::Roster::Instance()->LeaveParty(2);
  // With two members left, member 1 reads entry 4: 160 + 4 × 8 = 192.
  club->PlaceInLine(128, 160, 1, 0, 8, 0);
  club->DrawOnMap(0, 0);
  EXPECT_EQ(Drawn(), (Figures{{1, 128, 192, 1, 0}, {0, 128, 160, 1, 0}}));
}

TEST_F(ClubDrawTest, NothingIsDrawnWhileTheFlagIsDown) {
  club->PlaceAt(288, 128, 3);
  club->Step(2);
  (void)club->AdvanceSubStep();
  club->visible = 0;
  club->DrawOnMap(0, 0);
  // With the flag down nothing is queued, even though a sub-step has moved the leader.
  EXPECT_TRUE(RenderQuads().empty());
  club->visible = 1;
  club->DrawOnMap(0, 0);
  EXPECT_EQ(RenderQuads().size(), 4u);
}

}  // namespace
