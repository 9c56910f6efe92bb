/*
 * Checks what the monster book windows queue for drawing on a recording device. SetUp writes a
 * pack holding one solid 64 by 32 picture, as monster.qvt, into a temporary current folder. It
 * also marks monster 0 as met and monster 1 as registered, and builds the archive index. Quads
 * then turns the queued quads into named rectangles in draw order. Each test can thus check which
 * texture was drawn where, and after what.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterKnowledge.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"

namespace {

namespace fs = std::filesystem;

// One queued quad: the name of its texture and the corners it was drawn between.
struct Drawn {
  std::string name;
  float left, top, right, bottom;
};

// The monster book windows drawn on the recording device, from the sample packs and a monster
// pack of one wide picture written into the current folder.
class MonsterBookDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::PackWriter pack;
    // The sprite 001.png, backed by the file of that name added to the pack below.
    pack.AddSprite(test::SpriteOf("001.png", "001.png", 0, 0, 64, 32, 64, 32));
    const std::vector<uint8_t> png = test::MakePng(64, 32, [](int, int) { return 0xFFFF0000u; });
    pack.AddFile("001.png", png);
    test::WriteBytes(cwd_.path() / "monster.qvt", pack.Build());
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    interface::SetSoundEventPlayer(nullptr);
    data::GameData::Instance()->monsterKnowledge[0] = data::knowledge::kMet;
    data::GameData::Instance()->monsterKnowledge[1] = data::knowledge::kRegistered;
    // The database's monster 0 must use image '001', which the pack written above provides as
    // 001.png.
    ASSERT_EQ(data::MonsterDatabase::Instance()->records().at(0).image, "001");
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }
  // Names each quad by matching its device texture against the first tile of each listed texture;
  // a quad of any other texture is named '?'. corners[0] is taken as the top-left and corners[3]
  // as the bottom-right.
  std::vector<Drawn> Quads(const std::vector<std::string>& textures) {
    std::map<const platform::DeviceTexture*, std::string> names;
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    for (const std::string& t : textures) {
      if (engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(t)) {
        names[entry->tiles.at(0).texture.get()] = t;
      }
    }
    std::vector<Drawn> drawn;
    for (const test::QueuedQuad& q : quads) {
      const auto it = names.find(q.texture);
      drawn.push_back({it == names.end() ? "?" : it->second, q.corners[0].x, q.corners[0].y,
                       q.corners[3].x, q.corners[3].y});
    }
    return drawn;
  }
  // Returns the first quad drawn with the given texture, or null if there is none.
  static const Drawn* Find(const std::vector<Drawn>& drawn, const std::string& name) {
    for (const Drawn& d : drawn) {
      if (d.name == name) return &d;
    }
    return nullptr;
  }

 private:
  // A member, so the temporary folder already exists when SetUp writes the pack into it.
  test::TempCurrentFolder cwd_;
};

TEST_F(MonsterBookDrawTest, ThePointerGoesOverTheListOnTheRowOfTheCursor) {
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenMonsterRecord();
  interface::MonsterRecordWindow& list = menus.monsterRecordWindow;
  list.cursor = 1;
  list.Draw();
  const std::vector<Drawn> drawn =
      Quads({"w_frame7.png", "cursor.png", list.content->textureName()});
  // The frame comes first, the list text is quad 9, and the pointer is drawn last as quad 10.
  ASSERT_EQ(drawn.size(), 11u);
  EXPECT_EQ(drawn[0].name, "w_frame7.png");
  // The list sits at x 64; its frame starts 32 pixels left of the list's rectangle.
  EXPECT_FLOAT_EQ(drawn[0].left, 64 + list.rect.left - 32);
  EXPECT_EQ(drawn[9].name, list.content->textureName());
  EXPECT_EQ(drawn[10].name, "cursor.png");
  EXPECT_FLOAT_EQ(drawn[10].left, 64 + list.rect.left - 16);
  // Cursor 1 puts the pointer one 18-pixel row below the list's y of 48.
  EXPECT_FLOAT_EQ(drawn[10].top, 48 + 18);
}

TEST_F(MonsterBookDrawTest, AShownPictureIsFittedIntoItsSquareAndAnUnseenOneIsNot) {
  // Made after the data folder is known: the windows read their layouts when they are built.
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenMonsterRecord();
  menus.OpenWindow(menus.monsterDetailWindow, 0);
  interface::MonsterDetailWindow& detail = menus.monsterDetailWindow;
  ASSERT_EQ(detail.picture, "001.png");
  detail.Draw();
  std::vector<Drawn> drawn = Quads({"001.png", detail.content->textureName()});
  const Drawn* picture = Find(drawn, "001.png");
  ASSERT_NE(picture, nullptr);
  // 64 x 32 into 160 x 160 from (80 + 192, 64 + 16): the aspect kept.
  EXPECT_FLOAT_EQ(picture->left, 272);
  EXPECT_FLOAT_EQ(picture->top, 80);
  EXPECT_FLOAT_EQ(picture->right, 432);
  EXPECT_FLOAT_EQ(picture->bottom, 160);
  // After the frame and the text.
  EXPECT_EQ(drawn.back().name, "001.png");
  EXPECT_EQ(drawn[drawn.size() - 2].name, detail.content->textureName());

  int next = 1;
  // Notify with 1 steps the details to the next known monster, monster 1, known only as
  // registered, whose picture stays empty.
  detail.Notify(&next);
  EXPECT_TRUE(detail.picture.empty());
  detail.Draw();
  drawn = Quads({"001.png"});
  EXPECT_EQ(Find(drawn, "001.png"), nullptr);
  // One quad fewer than before: the picture is the one left out.
  EXPECT_EQ(drawn.size(), 10u);
}

TEST_F(MonsterBookDrawTest, TheDrumWindowDrawsItsMessageBelowTheDetails) {
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  menus.OpenDrumWindow("fact", 0, 0x100);
  interface::DrumWindow& drum = menus.drumWindow;
  // The old bits have no picture; the message box follows the details.
  EXPECT_TRUE(drum.picture.empty());
  menus.DrawWindows();
  const std::vector<Drawn> drawn =
      Quads({drum.content->textureName(), drum.child->content->textureName()});
  // Ten quads each for the drum window and then its message box, with each window's text as its
  // last quad.
  ASSERT_EQ(drawn.size(), 20u);
  EXPECT_EQ(drawn[9].name, drum.content->textureName());
  EXPECT_EQ(drawn[19].name, drum.child->content->textureName());
  // The message box stands at (64, 320), below the details.
  EXPECT_FLOAT_EQ(drawn[19].left, 64);
  EXPECT_FLOAT_EQ(drawn[19].top, 320);

  // Pressing the first button reveals the knowledge set in SetUp. Monster 0 is met there, so its
  // picture now shows.
  engine::InputDevice::Instance()->pressedState.buttons[0] = 1;
  EXPECT_EQ(menus.UpdateTopWindow(), 0);
  EXPECT_EQ(drum.picture, "001.png");
}

}  // namespace
