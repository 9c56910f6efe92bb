#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TextureManager.h"
#include "engine/sound/SoundTestSupport.h"
#include "interface/effects/EffectManager.h"
#include "interface/effects/SoundEvents.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"
#include "scenes/actors/Enemy.h"

namespace test {

// A monster book of 270 rows and its data tables as loose files, with pictures of known sizes in
// "monster.qvt" and the entrance overlays in "effects.qvt", on a recording device. Each picture
// is an image of its own, so a drawn quad's texture tells which one it shows.
//   1 スライム: 001.png 100 x 60; defence row 2 (50, 50), affinity row 2 (50, 150, 200),
//     pattern row 2 (30, 20, 20, 20, 10); HP 10, attack 20, magic 30, speed 40 at level 10.
//   2 ワイド: 002.png 320 x 80; rows 1 (100 %, always the blow).
//   3 ズレ: 003.png 101 x 61 drawn from (-10, -20).
//   4 こわれ: names attack pattern row 99, which does not exist.
//   266: 266.png 64 x 64, and its big star's picture 501.png 128 x 96.
class EnemyTest : public QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    interface::SetSoundEventPlayer([this](const std::string& name) { sounds.push_back(name); });
    engine::RandomGenerator::Instance()->SetSeed(12345);
    WriteMonsterFiles();
    WritePacks();
    engine::ArchiveIndex::Instance()->Build(folder_.path());
  }
  void TearDown() override {
    enemies.clear();
    services_.End();
    QueuedQuadTest::TearDown();
  }

  template <class Kind = scenes::Enemy>
  Kind& Make() {
    return scenes::AddEnemy<Kind>(enemies);
  }

  // The picture a quad shows, by the image file its texture was made from.
  std::string ImageOf(const QueuedQuad& quad) const {
    for (const std::string& name : images_) {
      const engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(name);
      if (entry && !entry->tiles.empty() && entry->tiles.at(0).texture.get() == quad.texture) {
        return platform::Cp932ToUtf8(name);
      }
    }
    return "?";
  }

  static engine::RectF RectOf(const QueuedQuad& quad) {
    return {quad.corners[0].x, quad.corners[0].y, quad.corners[3].x, quad.corners[3].y};
  }

  interface::EffectManager& Effects() {
    return *interface::EffectManager::Instance();
  }

  // Updates every running effect until none is left; the number of updates.
  int RunEffects() {
    int updates = 0;
    while (Effects().ActiveCount() > 0 && updates < 100000) {
      Effects().UpdateAll();
      ++updates;
    }
    return updates;
  }

  // Updates the entrance until the monster has arrived; the updates it took, -1 past a bound that
  // only an entrance that never ends reaches.
  static int RunEntrance(scenes::Enemy& enemy) {
    for (int n = 1; n <= 100000; ++n) {
      if (enemy.UpdateEntrance() != 0) return n;
    }
    return -1;
  }

  scenes::EnemyList enemies;
  std::vector<std::string> sounds;

 private:
  void WriteMonsterFiles() {
    std::string book;
    for (int n = 1; n <= 270; ++n) {
      char image[8];
      std::snprintf(image, sizeof image, "%03d", n);
      switch (n) {
        case 1:
          book += "1,スライム,001,10,20,30,40,2,2,2,0,10\n";
          break;
        case 2:
          book += "2,ワイド,002,5,7,9,11,1,1,1,0,2\n";
          break;
        case 3:
          book += "3,ズレ,003,5,7,9,11,1,1,1,0,10\n";
          break;
        case 4:
          book += "4,こわれ,004,5,7,9,11,1,1,99,0,10\n";
          break;
        default:
          book += std::to_string(n) + ",モンスター" + std::to_string(n) + "," + image +
                  ",3,4,5,6,1,1,1,0,10\n";
      }
    }
    folder_.WriteText("モンスター図鑑.txt", platform::Utf8ToCp932(book));
    folder_.WriteText("モンスターデータ.txt",
                      platform::Utf8ToCp932("攻撃パターン,2\n100,0,0,0,0\n30,20,20,20,10\n"
                                            "防御力,3\n100,100\n50,50\n200,0\n"
                                            "魔法耐性,3\n100,100,100\n50,150,200\n0,100,100\n"));
  }

  void Add(engine::PackWriter& pack, const std::string& utf8, int w, int h, int left = 0,
           int top = 0) {
    const std::string name = platform::Utf8ToCp932(utf8);
    pack.AddSprite(
        SpriteOf(name, name, 0, 0, w, h, static_cast<float>(w), static_cast<float>(h), left, top));
    pack.AddFile(name, MakePng(w, h, [](int, int) { return 0xFFFFFFFFu; }));
    images_.push_back(name);
  }

  void WritePacks() {
    engine::PackWriter monsters;
    Add(monsters, "001.png", 100, 60);
    Add(monsters, "002.png", 320, 80);
    Add(monsters, "003.png", 101, 61, -10, -20);
    Add(monsters, "266.png", 64, 64);
    Add(monsters, "501.png", 128, 96);
    folder_.Write("monster.qvt", monsters.Build());
    engine::PackWriter effects;
    Add(effects, "左から登場.png", 64, 64);
    Add(effects, "上から登場.png", 40, 20);
    Add(effects, "地面から登場.png", 50, 10);
    Add(effects, "炎と共に登場.png", 96, 48);
    Add(effects, "雷と共に登場.png", 96, 40);
    Add(effects, "青い稲妻.png", 96, 24);
    folder_.Write("effects.qvt", effects.Build());
  }

  DataFolder folder_;
  std::vector<std::string> images_;
};

}  // namespace test
