/*
 * Checks what PartyMember::Draw queues on the recording device, using the sample "char.qvt" pack
 * found beside the game executable. SetUp places a living member on graphic 5 at kAt, with
 * previousPosition equal to position so it stands still. Each test then changes facing, walk
 * counter, shake, action kind, hp or look, draws, and reads back the queued quads. DrawnOf picks
 * out the quads of one image by comparing texture pointers, and Figure draws once and expects
 * exactly one quad from the figure sheet. Weapons and running actions appear only while an action
 * is queued, which QueueIdleMove provides.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/CharacterSheets.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"
#include "scenes/actors/BeamActions.h"
#include "scenes/actors/MoveAction.h"
#include "scenes/actors/PartyMember.h"

namespace {

namespace fs = std::filesystem;
using data::ActionKind;
using engine::Vec2;

// The member's centre; every expected corner is an offset from it.
constexpr Vec2 kAt{544, 200};
// Graphic id 5 stands in "charset01.png" (512 x 256) at (72, 224).
constexpr float kSheetWidth = 512;
constexpr float kCellLeft = 72;
constexpr float kCellTop = 224;

// The member drawn from the sample "char.qvt" beside the game, read back from the recording
// device.
class PartyMemberDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    // Indexes the archives next to the game executable so the sample pack and its images can be
    // found by name.
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    member.record.hp = 10;
    member.record.graphicId = 5;
    member.position = kAt;
    // Equal current and previous positions mean the member is standing, which fixes the figure to
    // column 0.
    member.previousPosition = kAt;
  }
  void TearDown() override {
    member.ClearActions();
    services_.End();
    QueuedQuadTest::TearDown();
  }

  // Returns the quads whose texture is the one loaded for the given image name, in their queued
  // order; a quad with a null texture never matches, even when the name loads nothing.
  std::vector<test::QueuedQuad> DrawnOf(const std::vector<test::QueuedQuad>& quads,
                                        const std::string& utf8) {
    std::vector<test::QueuedQuad> found;
    for (const auto& quad : quads) {
      // Names are turned into CP932 before lookup, because that is the form the texture cache is
      // keyed by.
      if (quad.texture != nullptr && quad.texture == test::TextureOf(platform::Utf8ToCp932(utf8)))
        found.push_back(quad);
    }
    return found;
  }
  // The member's one figure quad of this frame.
  test::QueuedQuad Figure() {
    member.Draw();
    const auto quads = DrawnOf(RenderQuads(), "charset01.png");
    // ADD_FAILURE lets the test go on, and an empty result gives a default quad so the caller's
    // checks fail instead of crashing.
    if (quads.size() != 1) ADD_FAILURE() << quads.size() << " figures";
    return quads.empty() ? test::QueuedQuad{} : quads.front();
  }
  // A queued action that draws nothing, so the weapon shows.
  void QueueIdleMove() {
    auto move = std::make_unique<scenes::MoveAction>();
    // A path from kAt to kAt does not move the member, but the queued action makes a turn count as
    // running.
    move->SetPath(&kAt, &kAt, 12);
    member.QueueAction(std::move(move));
  }

  scenes::PartyMember member{data::MemberRecord{}};
};

// A 24-wide, 32-tall cell is drawn as a 36 x 48 quad centred on kAt, which is 1.5 times in each
// direction; u runs from 72/512 to 96/512.
TEST_F(PartyMemberDrawTest, AStandingMemberShowsItsLeftLookingCellEnlarged) {
  const test::QueuedQuad quad = Figure();
  EXPECT_NE(quad.texture, nullptr);
  EXPECT_FLOAT_EQ(quad.corners[0].x, kAt.x - 18);
  EXPECT_FLOAT_EQ(quad.corners[0].y, kAt.y - 24);
  EXPECT_FLOAT_EQ(quad.corners[3].x, kAt.x + 18);
  EXPECT_FLOAT_EQ(quad.corners[3].y, kAt.y + 24);
  EXPECT_FLOAT_EQ(quad.corners[0].z, engine::SpriteDepth(5, 0));
  EXPECT_FLOAT_EQ(quad.uLeft, kCellLeft / kSheetWidth);
  EXPECT_FLOAT_EQ(quad.uRight, (kCellLeft + 24) / kSheetWidth);
  EXPECT_FLOAT_EQ(quad.vTop, kCellTop / 256);
  EXPECT_FLOAT_EQ(quad.vBottom, 1.0f);
  EXPECT_EQ(quad.color, 0xFFFFFFFFu);
  // Standing, the counter picks nothing.
  member.walkCounter = 4;
  EXPECT_FLOAT_EQ(Figure().uLeft, kCellLeft / kSheetWidth);
}

// Any difference between previousPosition and position counts as moving, even a one-pixel vertical
// step. The column is the counter modulo 3: 3 gives 0, 5 gives 2 and 49 gives 1, each 24 pixels
// apart on the sheet.
TEST_F(PartyMemberDrawTest, AMovingMemberCyclesThroughThreeColumns) {
  const struct {
    Vec2 previous;
    int32_t counter;
    int column;
  } cases[] = {
      {{kAt.x + 12, kAt.y}, 0, 0}, {{kAt.x + 12, kAt.y}, 1, 1}, {{kAt.x + 12, kAt.y}, 2, 2},
      {{kAt.x + 12, kAt.y}, 3, 0}, {{kAt.x, kAt.y - 1}, 5, 2},  {{kAt.x, kAt.y - 1}, 49, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    member.previousPosition = c.previous;
    member.walkCounter = c.counter;
    const test::QueuedQuad quad = Figure();
    // For example, column 2 gives uLeft (72 + 48) / 512 = 0.234375.
    EXPECT_FLOAT_EQ(quad.uLeft, (kCellLeft + 24.0f * c.column) / kSheetWidth);
    EXPECT_FLOAT_EQ(quad.uRight, (kCellLeft + 24.0f * c.column + 24) / kSheetWidth);
    EXPECT_FLOAT_EQ(quad.vTop, kCellTop / 256);
    EXPECT_FLOAT_EQ(quad.corners[3].x, kAt.x + 18) << "the destination stays";
  }
}

// Facing 1 swaps uLeft and uRight and leaves the corners alone, so the image is flipped in place.
TEST_F(PartyMemberDrawTest, AMemberLookingRightIsMirrored) {
  member.facing = 1;
  const test::QueuedQuad quad = Figure();
  EXPECT_FLOAT_EQ(quad.uLeft, (kCellLeft + 24) / kSheetWidth);
  EXPECT_FLOAT_EQ(quad.uRight, kCellLeft / kSheetWidth);
  EXPECT_FLOAT_EQ(quad.corners[0].x, kAt.x - 18) << "mirroring keeps the corners";
}

// StartShake(4) prepares 41 offsets, and each Draw uses up one. Only the left corners 0 and 2
// move, so the quad leans instead of sliding: the first draw adds +4 and the second moves the left
// edge by -3.9, which EXPECT_NEAR checks because 3.9 is not exact in float.
TEST_F(PartyMemberDrawTest, TheShakeMovesOnlyTheLeftEdgeOneOffsetADraw) {
  member.StartShake(4.0f);
  ASSERT_EQ(member.shakeOffsets.size(), 41u);
  test::QueuedQuad quad = Figure();
  EXPECT_FLOAT_EQ(quad.corners[0].x, kAt.x - 18 + 4.0f);  // 41 left: added
  EXPECT_FLOAT_EQ(quad.corners[2].x, kAt.x - 18 + 4.0f);
  EXPECT_FLOAT_EQ(quad.corners[1].x, kAt.x + 18);
  EXPECT_FLOAT_EQ(quad.corners[0].y, kAt.y - 24);
  EXPECT_EQ(member.shakeOffsets.size(), 40u);
  quad = Figure();
  EXPECT_NEAR(quad.corners[0].x, kAt.x - 18 - 3.9f, 1e-4);  // 40 left: subtracted
  EXPECT_FLOAT_EQ(quad.corners[3].x, kAt.x + 18);
  EXPECT_EQ(member.shakeOffsets.size(), 39u);
}

// The weapon is a 30 x 32 sprite drawn at 1.5 times as 45 x 48. It spans kAt.x ± 22.5 and kAt.y -
// 25 to kAt.y + 23, and uses its own depth, separate from the figure's. The sword is never
// flipped, the gun flips with facing 1, and the other kinds show no weapon.
TEST_F(PartyMemberDrawTest, WeaponsShowWhileTheTurnRuns) {
  const struct {
    ActionKind kind;
    int32_t facing;
    const char* weapon;  // null: none
    bool mirrored;
  } cases[] = {
      {ActionKind::Sword, 0, "剣のグラフィック.png", false},
      {ActionKind::Sword, 1, "剣のグラフィック.png", false},  // the sword never turns
      {ActionKind::Gun, 0, "銃のグラフィック.png", false},
      {ActionKind::Gun, 1, "銃のグラフィック.png", true},
      {ActionKind::Fire, 0, nullptr, false},
      {ActionKind::Guard, 1, nullptr, false},
      {ActionKind::Charge, 0, nullptr, false},
      {ActionKind::None, 0, nullptr, false},
  };
  for (const auto& c : cases) {
    // The trace value is the kind times ten plus the facing, so a failure names its case.
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.facing);
    // Each case starts from an empty queue, so exactly one idle move is running.
    member.ClearActions();
    member.actionKind = c.kind;
    member.facing = c.facing;
    QueueIdleMove();
    member.Draw();
    const auto quads = RenderQuads();
    EXPECT_EQ(DrawnOf(quads, "charset01.png").size(), 1u);
    if (!c.weapon) {
      EXPECT_EQ(quads.size(), 1u);
      continue;
    }
    ASSERT_EQ(quads.size(), 2u);
    const auto weapons = DrawnOf(quads, c.weapon);
    ASSERT_EQ(weapons.size(), 1u) << "the sample pack holds the weapon";
    const test::QueuedQuad& w = weapons.front();
    EXPECT_FLOAT_EQ(w.corners[0].x, kAt.x - 22.5f);
    EXPECT_FLOAT_EQ(w.corners[0].y, kAt.y - 25);
    EXPECT_FLOAT_EQ(w.corners[3].x, kAt.x + 22.5f);
    EXPECT_FLOAT_EQ(w.corners[3].y, kAt.y + 23);
    EXPECT_FLOAT_EQ(w.corners[0].z, engine::SpriteDepth(4, 2));
    EXPECT_EQ(w.color, 0xFFFFFFFFu);
    // The whole 30 x 32 sprite of its 32 x 32 texture, turned by swapping u.
    const float right = 30.0f / 32.0f;
    EXPECT_FLOAT_EQ(w.uLeft, c.mirrored ? right : 0.0f);
    EXPECT_FLOAT_EQ(w.uRight, c.mirrored ? 0.0f : right);
    EXPECT_FLOAT_EQ(w.vTop, 0.0f);
    EXPECT_FLOAT_EQ(w.vBottom, 1.0f);
  }
  // No turn running, no weapon.
  member.ClearActions();
  member.actionKind = ActionKind::Sword;
  member.Draw();
  EXPECT_EQ(RenderQuads().size(), 1u);
}

// Three quads are expected: the figure, the gun and the bullet. A bullet from x 512 to x 112 at
// progress 0.5 is centred at 512 + 0.5 × (112 − 512) = 312.
TEST_F(PartyMemberDrawTest, TheRunningActionDrawsWithTheMember) {
  member.actionKind = ActionKind::Gun;
  auto bullet = std::make_unique<scenes::BulletAction>();
  const Vec2 from{512, 200}, to{112, 200};
  bullet->Setup(&from, &to, ActionKind::Gun, 1.0f);
  bullet->progress = 0.5f;
  member.QueueAction(std::move(bullet));
  QueueIdleMove();
  member.Draw();
  const auto quads = RenderQuads();
  EXPECT_EQ(quads.size(), 3u);
  EXPECT_EQ(DrawnOf(quads, "charset01.png").size(), 1u);
  EXPECT_EQ(DrawnOf(quads, "銃のグラフィック.png").size(), 1u);
  const auto bullets = DrawnOf(quads, "弾丸.png");
  ASSERT_EQ(bullets.size(), 1u);
  // Halfway along its flight, on the figures' layer.
  EXPECT_FLOAT_EQ((bullets[0].corners[0].x + bullets[0].corners[3].x) / 2, 312);
  EXPECT_FLOAT_EQ(bullets[0].corners[0].z, engine::SpriteDepth(5, 0));
}

// With hp 0, or below it, Draw queues nothing, neither the figure, the weapon nor the queued
// bullet, and it does not use up a shake offset.
TEST_F(PartyMemberDrawTest, ADeadMemberDrawsNothingAtAll) {
  member.record.hp = 0;
  member.actionKind = ActionKind::Gun;
  member.StartShake(4.0f);
  auto bullet = std::make_unique<scenes::BulletAction>();
  bullet->Setup(&kAt, &kAt, ActionKind::Gun, 1.0f);
  member.QueueAction(std::move(bullet));
  member.Draw();
  EXPECT_TRUE(RenderQuads().empty());
  EXPECT_EQ(member.shakeOffsets.size(), 41u) << "no offset is used up";
  member.record.hp = -5;
  member.Draw();
  EXPECT_TRUE(RenderQuads().empty());
}

// Graphic 35 has no sheet in the pack, so the figure quad is dropped while the sword is still
// drawn, leaving one quad.
TEST_F(PartyMemberDrawTest, ALookWithoutASheetStillHoldsItsWeapon) {
  member.record.graphicId = 35;
  member.actionKind = ActionKind::Sword;
  QueueIdleMove();
  member.Draw();
  const auto quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, test::TextureOf(SJIS("剣のグラフィック.png")));
}

// colourVariant 2 switches the sheet to the "c" file for the same graphic; the next Draw picks up
// the change without the member being rebuilt.
TEST_F(PartyMemberDrawTest, TheSheetFollowsALookChange) {
  EXPECT_NE(Figure().texture, nullptr);
  member.record.colourVariant = 2;
  member.Draw();
  const auto quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].texture, test::TextureOf(SJIS("charset01c.png")));
  EXPECT_NE(quads[0].texture, nullptr);
}

}  // namespace
