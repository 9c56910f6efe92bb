/*
 * Checks how a shard is set up from three cut points and an optional burst centre, how it moves
 * and draws, and how a ShardList drops shards and counts the rest. Each shard test builds through
 * MakeShard, then drives Move or ShardList::Update and reads back position, direction, speed,
 * vertices and uv. Update returns the number of shards still held, and a shard stays while any of
 * its vertices lies strictly inside the 640 x 480 frame. Draw writes into the single static
 * Shard::ScratchTriangle, which the draw test reads back.
 */
#include "scenes/dungeon/Shard.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/graphics/Graphics.h"
#include "scenes/dungeon/ShardList.h"

namespace {

using engine::Vec2;
using scenes::Shard;
using scenes::ShardList;

// Shared bound for vertex and direction comparisons; positions after Move use the looser 1e-3.
constexpr float kTolerance = 1e-4f;

// Without a burst centre the shard gets zero speed and zero direction, so it never moves, as the
// still-shard test shows.
std::unique_ptr<Shard> MakeShard(const std::array<Vec2, 3>& points,
                                 const std::optional<Vec2>& burst = std::nullopt) {
  auto shard = std::make_unique<Shard>();
  shard->Init("tex", points, burst);
  return shard;
}

TEST(ShardTest, InitPlacesTheShardAroundItsCentrePoint) {
  // The burst centre equals the third cut point, so the shard flies away from its own apex.
  const auto shard = MakeShard({Vec2{0, 0}, Vec2{640, 0}, Vec2{320, 240}}, Vec2{320, 240});
  EXPECT_EQ(shard->textureName(), "tex");
  // 0.3333 rather than a third: the centre sits slightly towards the origin.
  EXPECT_FLOAT_EQ(shard->position().x, 960 * 0.3333f);
  // Worked: the x coordinates sum to 0 + 640 + 320 = 960, giving 319.968; the y coordinates sum to
  // 240, giving 79.992.
  EXPECT_FLOAT_EQ(shard->position().y, 240 * 0.3333f);
  // The vertices stay exactly where they were cut.
  const std::array<Vec2, 3> expected{Vec2{0, 0}, Vec2{640, 0}, Vec2{320, 240}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(shard->Vertex(i).x, expected[i].x, kTolerance) << i;
    EXPECT_NEAR(shard->Vertex(i).y, expected[i].y, kTolerance) << i;
  }
  // Each uv pair is its vertex divided by 1024 on both axes, so (320, 240) maps to (0.3125,
  // 0.234375).
  const std::array<float, 6> uv{0, 0, 640.0f / 1024, 0, 320.0f / 1024, 240.0f / 1024};
  for (size_t i = 0; i < uv.size(); ++i) EXPECT_FLOAT_EQ(shard->uv()[i], uv[i]) << i;
  // Away from the burst centre, almost straight up, at unit length.
  const Vec2 d = shard->direction();
  // From (320, 240) to the centre (319.968, 79.992) is (-0.032, -160.008); normalised, this is
  // nearly (0, -1) with a tiny negative x.
  EXPECT_NEAR(d.x * d.x + d.y * d.y, 1.0f, kTolerance);
  EXPECT_NEAR(d.y, -1.0f, kTolerance);
  EXPECT_LT(d.x, 0.0f);
  EXPECT_FLOAT_EQ(shard->speed(), 24.0f);
}

TEST(ShardTest, SpeedGrowsByOnePercentAfterEveryMove) {
  const auto shard = MakeShard({Vec2{0, 0}, Vec2{640, 0}, Vec2{320, 240}}, Vec2{320, 240});
  const float startY = shard->position().y;
  // Move steps by the current speed first and grows it afterwards, so the first step is the full
  // 24.
  shard->Move();
  EXPECT_NEAR(shard->position().y, startY - 24.0f, 1e-3f);
  EXPECT_FLOAT_EQ(shard->speed(), 24.0f * 1.01f);
  shard->Move();
  // The second step uses 24.24, for 48.24 in all.
  EXPECT_NEAR(shard->position().y, startY - 24.0f - 24.0f * 1.01f, 1e-3f);
}

TEST(ShardTest, WithoutABurstCentreAShardStaysPut) {
  auto shard = MakeShard({Vec2{10, 10}, Vec2{50, 10}, Vec2{10, 50}});
  const Vec2 start = shard->position();
  EXPECT_FLOAT_EQ(shard->speed(), 0.0f);
  EXPECT_FLOAT_EQ(shard->direction().x, 0.0f);
  EXPECT_FLOAT_EQ(shard->direction().y, 0.0f);
  ShardList list;
  list.Add(std::move(shard));
  // Update returns the held count, 1 each frame, because (10, 10) stays strictly inside the frame.
  for (int frame = 0; frame < 100; ++frame) ASSERT_EQ(list.Update(), 1);
  ASSERT_EQ(list.shards().size(), 1u);
  EXPECT_FLOAT_EQ(list.shards().front()->position().x, start.x);
  EXPECT_FLOAT_EQ(list.shards().front()->position().y, start.y);
}

// A vertex on a border line is not inside; one pixel in is.
TEST(ShardTest, OnlyVerticesStrictlyInsideKeepAStillShard) {
  // left is how many shards remain after one Update.
  struct Case {
    const char* what;
    std::array<Vec2, 3> points;
    int left;
  };
  // The borders are x = 0, x = 640, y = 0 and y = 480; (1, 1) and (639, 479) are the nearest
  // points that count as inside.
  const std::vector<Case> cases{
      {"corners on the border", {Vec2{0, 0}, Vec2{640, 0}, Vec2{0, 480}}, 0},
      {"on the right and bottom edges", {Vec2{640, 100}, Vec2{640, 480}, Vec2{300, 480}}, 0},
      {"wholly outside", {Vec2{-50, -50}, Vec2{-10, -50}, Vec2{-50, -10}}, 0},
      {"far beyond the bottom right", {Vec2{700, 500}, Vec2{800, 500}, Vec2{700, 600}}, 0},
      {"one vertex just inside", {Vec2{0, 0}, Vec2{640, 0}, Vec2{1, 1}}, 1},
      {"one vertex just inside the far corner",
       {Vec2{640, 480}, Vec2{700, 480}, Vec2{639, 479}},
       1},
      {"inside at the left edge only in y", {Vec2{0, 240}, Vec2{-5, 100}, Vec2{-5, 300}}, 0},
  };
  for (const Case& c : cases) {
    ShardList list;
    list.Add(MakeShard(c.points));
    // A shard without a burst centre does not move, so this single Update judges the cut points as
    // given.
    EXPECT_EQ(list.Update(), c.left) << c.what;
  }
}

TEST(ShardListTest, UpdateOnAnEmptyListReturnsZero) {
  ShardList list;
  EXPECT_EQ(list.Update(), 0);
}

// Top and bottom shards leave at their 10th update, the side ones at their 13th.
TEST(ShardListTest, TheShatterLastsThirteenUpdates) {
  ShardList list;
  // Shatter adds four shards; the texture name only labels them.
  list.Shatter("___CDUNGEONTEXTURE");
  ASSERT_EQ(list.shards().size(), 4u);
  std::vector<int> left;
  for (int frame = 1; frame <= 14; ++frame) left.push_back(list.Update());
  // Nine updates with all four, three with the two side shards, then none; an emptied list keeps
  // returning 0.
  EXPECT_EQ(left, (std::vector<int>{4, 4, 4, 4, 4, 4, 4, 4, 4, 2, 2, 2, 0, 0}));
}

TEST(ShardListTest, ShardsFlyUpLeftRightAndDownInThatOrder) {
  ShardList list;
  list.Shatter("cap");
  // Expected unit directions in the order Shatter adds the shards: up, left, right, down.
  const std::array<Vec2, 4> directions{Vec2{0, -1}, Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, 1}};
  size_t i = 0;
  for (const auto& shard : list.shards()) {
    EXPECT_EQ(shard->textureName(), "cap");
    EXPECT_NEAR(shard->direction().x, directions[i].x, 1e-3f) << i;
    EXPECT_NEAR(shard->direction().y, directions[i].y, 1e-3f) << i;
    ++i;
  }
  // After ten updates only the side shards are left, still in their order.
  for (int frame = 0; frame < 10; ++frame) list.Update();
  // Removing the top and bottom shards keeps the survivors' relative order, left then right.
  ASSERT_EQ(list.shards().size(), 2u);
  EXPECT_LT(list.shards().front()->direction().x, 0.0f);
  EXPECT_GT(list.shards().back()->direction().x, 0.0f);
}

TEST(ShardListTest, ASecondShatterAddsFourMore) {
  ShardList list;
  list.Shatter("a");
  // Five updates in, the first set has eight updates left.
  for (int frame = 0; frame < 5; ++frame) list.Update();
  list.Shatter("b");
  // The new four are appended after the old ones.
  ASSERT_EQ(list.shards().size(), 8u);
  EXPECT_EQ(list.shards().back()->textureName(), "b");
  // The first four leave first; the newest set lasts its full thirteen updates.
  int updates = 0;
  while (list.Update() > 0) ASSERT_LT(++updates, 1000);
  // The loop counts twelve updates that return a positive count; the thirteenth returns 0 and is
  // added here.
  EXPECT_EQ(updates + 1, 13);
  list.Shatter("c");
  // Clear drops every shard, including the set just added.
  list.Clear();
  EXPECT_EQ(list.Update(), 0);
}

class ShardDrawTest : public testing::Test {
 protected:
  test::GameServices services_;
  // Ends the game services set up for the draw test.
  void TearDown() override { services_.End(); }
};

// The burst centre is vertex 1 and the shard's centre is (213.31, 240), so the direction is (-1,
// 0) and one Move shifts every vertex 24 pixels left.
TEST_F(ShardDrawTest, DrawFillsTheScratchTriangleAtDepthZero) {
  auto shard = MakeShard({Vec2{0, 0}, Vec2{320, 240}, Vec2{0, 480}}, Vec2{320, 240});
  shard->Move();
  // A stray colour shows that Draw sets it back to opaque white each time.
  Shard::ScratchTriangle.color = 0x12345678;
  shard->Draw();
  // ScratchTriangle is static, so each Draw overwrites what the previous shard left there.
  const engine::TriangleItem& t = Shard::ScratchTriangle;
  EXPECT_EQ(t.textureName, "tex");
  EXPECT_EQ(t.color, 0xFFFFFFFFu);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(t.vertices[i].x, shard->Vertex(i).x) << i;
    EXPECT_FLOAT_EQ(t.vertices[i].y, shard->Vertex(i).y) << i;
    EXPECT_FLOAT_EQ(t.vertices[i].z, 0.0f) << i;
  }
  // Worked: vertex 1 starts at x 320 and ends at 296 after one Move.
  EXPECT_NEAR(t.vertices[1].x, 320.0f - 24.0f, 1e-3f);
  EXPECT_EQ(t.uv, shard->uv());
}

}  // namespace
