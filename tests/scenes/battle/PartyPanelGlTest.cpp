#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "TestSupport.h"
#include "data/Roster.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/GlFixture.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/text/FontTable.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/battle/BattlePanels.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"

namespace {

namespace fs = std::filesystem;

// A dim blue-green field with a little red growing to the right: the battle behind the panel.
uint32_t Backdrop(int x, int y) {
  const auto r = static_cast<uint32_t>(x * 64 / 640);
  const auto g = static_cast<uint32_t>(60 + y * 60 / 480);
  return 0xFF000000u | r << 16 | g << 8 | 0x50;
}

class PartyPanelGlTest : public test::GlGraphicsTest {
 protected:
  void TearDown() override {
    services_.End();
    GlGraphicsTest::TearDown();
  }
  bool IsBackdrop(int x, int y) const {
    const uint32_t c = Pixel(x, y);
    const uint32_t want = Backdrop(x, y) & 0xFFFFFF;
    for (int shift : {16, 8, 0}) {
      if (std::abs(static_cast<int>(c >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF)) >
          2) {
        return false;
      }
    }
    return true;
  }
  // The sample party with the sample data's fonts, and a frame of the battle behind the panel.
  void SetUpParty() {
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
    for (const data::MemberRecord& m : test::SampleClubMembers()) {
      data::Roster::Instance()->AddPartyMember(m);
    }
    MakeTexture("battle", 1024, 512,
                [](int x, int y) { return x < 640 && y < 480 ? Backdrop(x, y) : 0u; });
    engine::DrawItem backdrop = test::Quad("battle", 9, 0, 0, 0, 640, 480);
    backdrop.uRight = 640.0f / 1024;
    backdrop.vBottom = 480.0f / 512;
    graphics->AddQuad(9, backdrop);
  }
  // Renders the panel over the battle and compares the picture with its golden.
  void Shoot(scenes::PartyStatusPanel& panel, const std::string& name) {
    panel.Open(0);
    panel.Draw();
    Draw();
    EXPECT_TRUE(FrameMatchesGolden(name));
  }
  int Light(int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const uint32_t c = Pixel(x, y);
        n += (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0;
      }
    }
    return n;
  }
};

// Four members' names, HP and charge in the battle's strip at the bottom, over a frame of the
// battle: the golden party-panel.png.
TEST_F(PartyPanelGlTest, ThePartyStripStandsOverTheBattleAtTheBottom) {
  SetUpParty();
  scenes::Club& club = *scenes::Club::Instance();
  club.PartyMemberAt(1).record.hp = -5;
  club.PartyMemberAt(3).record.charge = 0;

  scenes::PartyStatusPanel panel;
  Shoot(panel, "party-panel");

  const engine::Vec2 at = panel.TopLeft();
  const int left = static_cast<int>(at.x) + panel.rect.left;
  const int right = static_cast<int>(at.x) + panel.rect.right;
  const int top = static_cast<int>(at.y) + panel.rect.top;
  ASSERT_EQ(top, 480 - 16 - 122);
  // The battle shows above the strip and beside its frame, not inside it.
  EXPECT_TRUE(IsBackdrop(320, top - 20));
  EXPECT_TRUE(IsBackdrop(left - 24, 400));
  EXPECT_TRUE(IsBackdrop(right + 24, 400));
  EXPECT_FALSE(IsBackdrop(left + 4, top + 28));
  EXPECT_FALSE(IsBackdrop(320, 470));  // the bottom border lies between the text and the edge
  // Centred on x 320.
  EXPECT_LE(std::abs((left + right) / 2 - 320), 1);
  // Every member's block has its name on the left and its numbers around x 256 + 320 - centre.
  const int slash = static_cast<int>(at.x) + 256;
  for (int i = 0; i < 4; ++i) {
    const int t = top + 30 * i;
    EXPECT_GT(Light(left, t + 7, slash - 80, t + 25), 60) << i;
    EXPECT_GT(Light(slash - 40, t, slash + 40, t + 16), 20) << i;
    EXPECT_GT(Light(slash - 40, t + 14, slash + 40, t + 30), 20) << i;
  }
}

// The longest names creation takes, 17 full-width characters a field, in the first and third
// blocks: each stays on its line and ends where the HP and charge figures begin, so both can be
// read, and the strip keeps the width the figures give it.
TEST_F(PartyPanelGlTest, LongNamesEndWhereTheFiguresBegin) {
  SetUpParty();
  scenes::Club& club = *scenes::Club::Instance();
  for (size_t n : {0u, 2u}) {
    club.PartyMemberAt(n).record.SetSurname(SJIS("寿限無寿限無寿限無寿限無寿限無寿限"));
    club.PartyMemberAt(n).record.SetGivenName(SJIS("五劫の擦り切れ海砂利水魚の水行末雲"));
  }
  club.PartyMemberAt(2).record.maxHp = 123456;

  scenes::PartyStatusPanel panel;
  Shoot(panel, "party-panel-long-names");
  EXPECT_EQ(panel.rect.bottom - panel.rect.top, 122);
  EXPECT_LT(panel.rect.right, 400) << "no line of the panel wrapped";
}

}  // namespace
