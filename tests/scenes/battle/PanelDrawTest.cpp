/*
 * Tests that the battle's party status panel and the level-up window queue their quads in the
 * expected places, on the recording device with the sample packs, a seeded random generator and
 * the sample club. Quads maps each queued quad's texture back to a sprite name, so a test can read
 * positions by sprite. NumberOnRow rebuilds a drawn number from its digit sprites. The level-up
 * tests replay the generator from a saved seed to predict the hidden rows' rolls and to count how
 * many draws one Draw uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "scenes/battle/BattlePanels.h"
#include "scenes/battle/LevelUpWindow.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"
#include "scenes/field/FieldWindows.h"

namespace {

namespace fs = std::filesystem;

// A quad by the name of the sprite it shows and its centre.
struct Drawn {
  // Named "?" when the quad's texture matches none of the sprites asked for.
  std::string sprite;
  float centreX = 0, centreY = 0;
  float left = 0, top = 0;
};

// Panels and the level-up window drawn from the sample packs on the recording device.
class PanelDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    // The sample packs are found beside the game executable.
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    // A fixed seed makes every roll repeatable; tests read and reset it through Seed.
    engine::RandomGenerator::Instance()->SetSeed(4321);
    interface::SetSoundEventPlayer(nullptr);
    club = scenes::Club::Instance();
    const std::vector<data::MemberRecord> members = test::SampleClubMembers();
    // Fills the roster so PartyMemberAt(0) and the panel have members.
    for (const data::MemberRecord& m : members) data::Roster::Instance()->AddPartyMember(m);
  }
  void TearDown() override {
    // Ends the services before the base fixture tears down the device.
    services_.End();
    QueuedQuadTest::TearDown();
  }
  // Every quad queued since the last call, named by the sprites given.
  std::vector<Drawn> Quads(const std::vector<std::string>& sprites) {
    // Keyed by each sprite's first tile texture; a sprite that Find cannot resolve names nothing.
    std::map<const platform::DeviceTexture*, std::string> byTexture;
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    for (const std::string& sprite : sprites) {
      if (engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(sprite)) {
        byTexture[entry->tiles.at(0).texture.get()] = sprite;
      }
    }
    std::vector<Drawn> drawn;
    for (const test::QueuedQuad& q : quads) {
      const auto name = byTexture.find(q.texture);
      // Corners 0 and 3 are averaged for the centre, e.g. (100,50) and (116,66) give (108,58).
      drawn.push_back({name == byTexture.end() ? "?" : name->second,
                       (q.corners[0].x + q.corners[3].x) / 2, (q.corners[0].y + q.corners[3].y) / 2,
                       q.corners[0].x, q.corners[0].y});
    }
    return drawn;
  }
  static std::vector<std::string> DigitSprites() {
    std::vector<std::string> names;
    for (int d = 0; d <= 9; ++d) names.push_back("number000" + std::to_string(d) + ".png");
    return names;
  }
  // The digits drawn on the row centred on y, read from left to right.
  static std::string NumberOnRow(const std::vector<Drawn>& drawn, float y) {
    std::vector<const Drawn*> row;
    for (const Drawn& d : drawn) {
      // A prefix test on "number", and an exact float match on the row's centre.
      if (d.sprite.rfind("number", 0) == 0 && d.centreY == y) row.push_back(&d);
    }
    std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->centreX < b->centreX; });
    std::string number;
    // Index 9 is the digit in "number000d.png", after the nine characters of "number000".
    for (const Drawn* d : row) number += d->sprite[9];
    return number;
  }
  // The seed advances with every draw, so comparing it before and after counts draws.
  static int32_t Seed() { return engine::RandomGenerator::Instance()->seed(); }

  scenes::Club* club = nullptr;
};

TEST_F(PanelDrawTest, TheFrameAndTextSitWhereTopLeftPutsThem) {
  scenes::PartyStatusPanel panel;
  panel.Open(0);
  panel.Draw();
  const engine::Vec2 at = panel.TopLeft();
  const std::vector<Drawn> drawn =
      Quads({"w_frame7.png", "w_frame3.png", panel.content->textureName()});
  // Nine frame pieces plus the content texture, so any extra quad fails the count.
  ASSERT_EQ(drawn.size(), 10u);  // nine frame pieces and the text
  EXPECT_EQ(drawn[0].sprite, "w_frame7.png");
  EXPECT_FLOAT_EQ(drawn[0].left, at.x + static_cast<float>(panel.rect.left) - 16);
  EXPECT_FLOAT_EQ(drawn[0].top, at.y + static_cast<float>(panel.rect.top) - 16);
  EXPECT_EQ(drawn[8].sprite, "w_frame3.png");
  // 480 - 16 = 464: the bottom piece's top sits one border height above the screen's bottom.
  EXPECT_FLOAT_EQ(drawn[8].top, 480 - 16);  // the frame's bottom border ends at the screen's edge
  EXPECT_EQ(drawn[9].sprite, panel.content->textureName());
  EXPECT_FLOAT_EQ(drawn[9].left, at.x);
  EXPECT_FLOAT_EQ(drawn[9].top, at.y);
}

TEST_F(PanelDrawTest, UncoveredGainsShowTheirDigitsAndHiddenOnesRoll) {
  data::MemberRecord& r = club->PartyMemberAt(0).record;
  // The negative gain is drawn as "0", as the expected list shows.
  r.lastIncrements = {3, 25, 140, 0, -4, 7};
  scenes::LevelUpWindow window;
  window.x = 100;
  window.y = 50;
  window.Open(club->PartyMemberAt(0));
  window.revealed = 6;
  window.Draw();
  std::vector<Drawn> drawn = Quads(DigitSprites());
  const std::vector<std::string> shown = {"3", "25", "140", "0", "0", "7"};
  for (size_t i = 0; i < 6; ++i) {
    // Row i is centred on y + 60 + 18i; row 2 sits at 50 + 60 + 36 = 146.
    EXPECT_EQ(NumberOnRow(drawn, 50 + 60 + 18 * static_cast<float>(i)), shown[i]) << i;
  }
  // The last digit is centred on x + 224, each one before it 8 pixels further left.
  std::vector<float> xs;
  for (const Drawn& d : drawn) {
    if (d.sprite.rfind("number", 0) == 0 && d.centreY == 50 + 60 + 36) xs.push_back(d.centreX);
  }
  std::sort(xs.rbegin(), xs.rend());  // layer 0 batches by texture, not by drawing order
  // 324 = 100 + 224, then 8 pixels less for each earlier digit of "140".
  EXPECT_EQ(xs, (std::vector<float>{324, 316, 308}));

  // Nothing uncovered: every row rolls 1 to max(gain, 9), one draw per row and frame, in row
  // order.
  window.revealed = 0;
  // Each frame predicts the rolls from the current seed, then resets it and draws; matching digits
  // and a matching final seed prove one draw per row in row order. Ranges: gain 3 gives 9, 25
  // gives 25, 140 gives 140, 0, -4 and 7 give 9.
  for (int frame = 0; frame < 3; ++frame) {
    const int32_t seed = Seed();
    engine::RandomGenerator::Instance()->SetSeed(seed);
    std::vector<std::string> expected;
    for (int32_t range : {9, 25, 140, 9, 9, 9}) {
      expected.push_back(std::to_string(engine::RandomGenerator::Instance()->Next(range)));
    }
    const int32_t after = Seed();
    engine::RandomGenerator::Instance()->SetSeed(seed);
    window.Draw();
    EXPECT_EQ(Seed(), after);
    drawn = Quads(DigitSprites());
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(NumberOnRow(drawn, 50 + 60 + 18 * static_cast<float>(i)), expected[i]) << i;
    }
  }
  // Two uncovered: only the four rows below them draw.
  window.revealed = 2;
  const int32_t seed = Seed();
  window.Draw();
  (void)Quads(DigitSprites());
  const int32_t after = Seed();
  engine::RandomGenerator::Instance()->SetSeed(seed);
  // Four raw draws for the four hidden rows must land on the same seed.
  for (int i = 0; i < 4; ++i) (void)engine::RandomGenerator::Instance()->NextRaw();
  EXPECT_EQ(Seed(), after);
}

TEST_F(PanelDrawTest, HiddenRowsRollWithinTheirRange) {
  data::MemberRecord& r = club->PartyMemberAt(0).record;
  r.lastIncrements = {3, 25, 0, 0, 0, 0};
  scenes::LevelUpWindow window;
  window.Open(club->PartyMemberAt(0));
  std::set<std::string> small, large;
  for (int frame = 0; frame < 400; ++frame) {
    window.Draw();
    const std::vector<Drawn> drawn = Quads(DigitSprites());
    // Row 0 is centred on 180 and row 1 on 198 at this window's position.
    small.insert(NumberOnRow(drawn, 120 + 60));
    large.insert(NumberOnRow(drawn, 120 + 60 + 18));
  }
  // Over 400 frames, the gain-3 row shows every value from 1 to 9 and none above.
  EXPECT_EQ(small, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(large.size(), 25u);
  // The gain-25 row covers 1 to 25: 25 values, including 25 and never 0.
  EXPECT_TRUE(large.contains("25"));
  EXPECT_FALSE(large.contains("0"));
}

}  // namespace
