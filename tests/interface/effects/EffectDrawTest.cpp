/*
 * Builds a pack in a temporary folder, draws an effect through the base Draw, and checks the one
 * quad it queues: white, on layer 4, centred on the effect's position. A pack name with no file
 * behind it then draws nothing over repeated draws.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/effects/Effect.h"

namespace {

// Update returns 0, so the effect never finishes. It serves only to reach the inherited Draw.
class StillEffect : public interface::Effect {
 public:
  int Update() override { return 0; }
};

class EffectDrawTest : public test::QueuedQuadTest {
 protected:
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
};

TEST_F(EffectDrawTest, TheBaseDrawCentresTheImageOnLayerFour) {
  test::TempCurrentFolder folder;
  engine::ArchiveIndex::Instance()->Build(folder.path());
  engine::PackWriter writer;
  writer.AddSprite(test::SpriteOf("star.png", "sheet.png", 0, 0, 20, 10, 32, 32));
  writer.AddFile("sheet.png", test::MakePng(32, 32, [](int, int) { return 0xFFFFFFFFu; }));
  test::WriteBytes(folder.path() / "effects.qvt", writer.Build());

  StillEffect effect;
  effect.pack = "effects.qvt";
  effect.image = "star.png";
  effect.position = {100, 50};
  effect.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 1u);
  // The sprite is 20 by 10, so when centred on (100, 50) its corners run from (90, 45) to (110,
  // 55).
  EXPECT_FLOAT_EQ(quads[0].corners[0].x, 90.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[0].y, 45.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[3].x, 110.0f);
  EXPECT_FLOAT_EQ(quads[0].corners[0].z, engine::SpriteDepth(4, 0));
  EXPECT_EQ(quads[0].color, 0xFFFFFFFFu);

  // A pack that is not there draws nothing, frame after frame.
  effect.pack = "missing.qvt";
  effect.Draw();
  effect.Draw();
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
