/*
 * Checks what a beat rush queues on a recording graphics device, using the BeatRushTestOn fixture:
 * each test builds a rush, runs it to a state with the fixture's frame helpers, then calls Draw
 * and reads back the quads. Find matches quads by the device texture a name resolves to, so
 * comparing the indices it returns checks the order things were queued. The centre and size
 * helpers take the first and fourth corners as opposite ends of a quad. BeatRushPeer gives the
 * windows and monsters whose textures are looked for, and positions, colours and SpriteDepth
 * layers are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "BeatRushFixture.h"
#include "engine/graphics/DrawItem.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"
#include "scenes/dungeon/BeatRush.h"

namespace {

using scenes::BeatRush;
using scenes::BeatRushState;

// What a rush queues, read back from a recording device, on the sample data.
class BeatRushDrawTest : public test::BeatRushTestOn<test::QueuedQuadTest> {
 protected:
  // The index of the first quad showing the texture, or -1.
  static int Find(const std::vector<test::QueuedQuad>& quads, const std::string& texture) {
    const platform::DeviceTexture* wanted = test::TextureOf(texture);
    // A name with no texture gives -1, which the callers' ASSERT_GE turns into a failure.
    if (!wanted) return -1;
    for (size_t i = 0; i < quads.size(); ++i) {
      if (quads[i].texture == wanted) return static_cast<int>(i);
    }
    return -1;
  }
  static float CentreX(const test::QueuedQuad& q) { return (q.corners[0].x + q.corners[3].x) / 2; }
  static float CentreY(const test::QueuedQuad& q) { return (q.corners[0].y + q.corners[3].y) / 2; }
  static float Width(const test::QueuedQuad& q) { return q.corners[3].x - q.corners[0].x; }
  static float Height(const test::QueuedQuad& q) { return q.corners[3].y - q.corners[0].y; }

  std::vector<test::QueuedQuad> DrawnFrame() {
    rush->Draw();
    return RenderQuads();
  }
};

TEST_F(BeatRushDrawTest, WaitingForTheStrikeShowsEverythingAndTheArrow) {
  BeatRush& made = Make(Member(0));
  const test::BeatRushPeer in(made);
  made.Start();
  // The fixture returns -1 past its frame limit, so a positive count means the state was reached.
  ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
  const std::vector<test::QueuedQuad> quads = DrawnFrame();

  // The backdrop fills the screen behind everything, fading in.
  const engine::SpriteDef* backdropSprite =
      engine::PackRegistry::Instance()->GetPack("bg.qvt")->FindSpriteDef("1.png");
  ASSERT_NE(backdropSprite, nullptr);
  // The quad holds a texture, not a sprite, so the backdrop is found through its sprite's texture
  // name.
  const int backdrop = Find(quads, backdropSprite->textureName);
  ASSERT_GE(backdrop, 0);
  const test::QueuedQuad& back = quads[static_cast<size_t>(backdrop)];
  EXPECT_FLOAT_EQ(back.corners[0].z, engine::SpriteDepth(8, 0));
  EXPECT_EQ(Width(back), 640.0f);
  EXPECT_EQ(Height(back), 480.0f);
  EXPECT_EQ(CentreX(back), 320.0f);
  // The low 24 bits are untinted white and the alpha is above zero, because the backdrop is fading
  // in.
  EXPECT_EQ(back.color & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GT(back.color >> 24, 0u);

  // The monster stands on the ground line at x 240, its name under it.
  ASSERT_NE(in.currentMonster(), nullptr);
  const int monster = Find(quads, in.currentMonster()->imageName());
  ASSERT_GE(monster, 0);
  const test::QueuedQuad& m = quads[static_cast<size_t>(monster)];
  EXPECT_FLOAT_EQ(m.corners[0].z, engine::SpriteDepth(5, 0));
  EXPECT_NEAR(CentreX(m), 240.0f, 4.0f);
  // 300 is the ground line: no part of the monster reaches below it.
  EXPECT_LE(m.corners[3].y, 300.0f);
  const int label = Find(quads, in.currentMonster()->nameLabel->textureName());
  ASSERT_GE(label, 0);

  // Then, in this order on the window layer: the member's panel, the beat count, the notice,
  // and the arrow over the member.
  const int panel = Find(quads, in.statusPanel()->content->textureName());
  const int beat = Find(quads, in.beatBox()->content->textureName());
  const int notice = Find(quads, in.awakeWindow()->content->textureName());
  const int arrow = Find(quads, "cursordown.png");
  ASSERT_GE(panel, 0);
  ASSERT_GE(beat, 0);
  ASSERT_GE(notice, 0);
  ASSERT_GE(arrow, 0);
  // Index order is queue order: label, panel, beat count, notice, then arrow.
  EXPECT_LT(label, panel);
  EXPECT_LT(panel, beat);
  EXPECT_LT(beat, notice);
  EXPECT_LT(notice, arrow);
  const test::QueuedQuad& a = quads[static_cast<size_t>(arrow)];
  // Start puts the member at (544, 240), so the arrow is centred 32 pixels above it, at y 208.
  EXPECT_EQ(CentreX(a), 544.0f);
  EXPECT_EQ(CentreY(a), 208.0f);
  EXPECT_FLOAT_EQ(a.corners[0].z, engine::SpriteDepth(3, 0));
  // The beat count at the top, the notice near the bottom.
  const test::QueuedQuad& b = quads[static_cast<size_t>(beat)];
  EXPECT_EQ(b.corners[0].y, 40.0f);
  EXPECT_EQ(b.corners[0].x, in.beatBox()->x);
  EXPECT_EQ(quads[static_cast<size_t>(notice)].corners[0].y, 400.0f);

  // The member, from the character sheets.
  bool figure = false;
  // The member's sheet texture is not named, so any quad on depth layer 5 right of x 500 counts as
  // the member.
  for (const test::QueuedQuad& q : quads) {
    figure = figure || (q.corners[0].z == engine::SpriteDepth(5, 0) && CentreX(q) > 500.0f);
  }
  EXPECT_TRUE(figure);
}

// While the strike runs the member is still the attacker; only the press or the automatic strikes
// keep the arrow away.
TEST_F(BeatRushDrawTest, NoArrowOnceTheStrikeIsPressedOrAutomatic) {
  // Decide and cancel both start the strike: decide sets decided, cancel sets the automatic
  // strikes.
  for (uint8_t key : {kZ, kX}) {
    SCOPED_TRACE(static_cast<int>(key));
    BeatRush& made = Make(Member(0));
    const test::BeatRushPeer in(made);
    made.Start();
    // Before the member waits there is no attacker, so no arrow.
    EXPECT_LT(Find(DrawnFrame(), "cursordown.png"), 0);
    ASSERT_GT(FramesUntilState(BeatRushState::AwaitingAttack), 0);
    EXPECT_GE(Find(DrawnFrame(), "cursordown.png"), 0);
    ASSERT_EQ(Frame({key}), 0);
    ASSERT_EQ(made.state(), BeatRushState::Attacking);
    ASSERT_NE(in.attacker(), nullptr);
    EXPECT_EQ(in.decided(), key == kZ);
    EXPECT_EQ(in.autoStrike(), key == kX);
    EXPECT_LT(Find(DrawnFrame(), "cursordown.png"), 0);
  }
}

TEST_F(BeatRushDrawTest, TheEnteringMonsterIsDrawnCutAtTheGround) {
  // Rising from below the ground line shows the cut best.
  SeedForEntrance(scenes::EntranceStyle::FromGround);
  BeatRush& made = Make(Member(0));
  const test::BeatRushPeer in(made);
  ASSERT_EQ(in.entranceStyle(), scenes::EntranceStyle::FromGround);
  made.Start();
  ASSERT_NE(in.spawningMonster(), nullptr);
  bool below = false;
  // Runs until the monster has finished entering or 60 frames have passed, and records whether its
  // bottom edge ever dropped below 300.
  for (int n = 0; n < 60 && in.spawningMonster(); ++n) {
    for (const test::QueuedQuad& q : DrawnFrame()) {
      if (q.texture == test::TextureOf(in.spawningMonster()->imageName())) {
        below = below || q.corners[3].y > 300.0f;
      }
    }
    ASSERT_EQ(Frame(), 0);
  }
  EXPECT_FALSE(below);
}

TEST_F(BeatRushDrawTest, TheResultShowsTheNoticeThenTheStarRushBanner) {
  BeatRush& made = Make(Member(0));
  made.Start();
  // ShowResult is called straight away, skipping the beats, so the notice and result text are
  // drawn without a whole run.
  made.ShowResult();
  std::vector<test::QueuedQuad> quads = DrawnFrame();
  const int notice = Find(quads, "awake.png");
  ASSERT_GE(notice, 0);
  const test::QueuedQuad& n = quads[static_cast<size_t>(notice)];
  // The same colour the bonus rush's image for nine beats or fewer gets below.
  EXPECT_EQ(n.color, 0xFFB9C42Fu);
  EXPECT_EQ(CentreX(n), 320.0f);
  EXPECT_EQ(CentreY(n), 200.0f);
  EXPECT_FLOAT_EQ(n.corners[0].z, engine::SpriteDepth(0, 0));
  const interface::TextBox* box = test::BeatRushPeer(made).resultBox();
  ASSERT_NE(box, nullptr);
  const int text = Find(quads, box->content->textureName());
  ASSERT_GE(text, 0);
  EXPECT_EQ(quads[static_cast<size_t>(text)].corners[0].y, 320.0f);

  // Continue moves on to the banner, and the notice is no longer drawn.
  made.Continue();
  quads = DrawnFrame();
  EXPECT_LT(Find(quads, "awake.png"), 0);
  const int banner = Find(quads, SJIS("スターラッシュ突入.png"));
  ASSERT_GE(banner, 0);
  const test::QueuedQuad& b = quads[static_cast<size_t>(banner)];
  EXPECT_EQ(CentreX(b), 320.0f);
  EXPECT_EQ(CentreY(b), 240.0f);
  EXPECT_EQ(b.color, 0xFFFFFFFFu);
  EXPECT_EQ(Width(b), 512.0f);
}

TEST_F(BeatRushDrawTest, TheBonusRushShowsItsOwnEnds) {
  struct Case {
    int32_t beats;
    // Written in UTF-8 here and converted with Utf8ToCp932 before Find looks them up.
    const char* image;  // UTF-8
    uint32_t colour;
  };
  for (const Case& c :
       {Case{4, "nobonus.png", 0xFFB9C42Fu}, Case{15, "スターチャンス突入.png", 0xFFFFFFFFu},
        Case{25, "スターラッシュ突入.png", 0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.beats);
    // Cleared on each pass, so images left by the previous case cannot be found.
    interface::EffectManager::Instance()->Clear();
    // Bonus rush rewards change at 10 and 20 beats, so 4, 15 and 25 each fall into a different
    // band.
    SeedForBeats(c.beats);
    scenes::BonusBeatRush& made = Make<scenes::BonusBeatRush>();
    ASSERT_EQ(made.beats(), c.beats);
    made.Start();
    made.ShowResult();
    const std::vector<test::QueuedQuad> quads = DrawnFrame();
    const int shown = Find(quads, platform::Utf8ToCp932(c.image));
    ASSERT_GE(shown, 0);
    EXPECT_EQ(quads[static_cast<size_t>(shown)].color, c.colour);
    // The bonus rush never shows the awakening notice.
    EXPECT_LT(Find(quads, "awake.png"), 0);
  }
}

}  // namespace
