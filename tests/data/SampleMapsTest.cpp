/*
 * Loads the sample maps through the archive index built beside the game executable and checks
 * their layouts: sizes, cells that must be walkable or blocked, treasure boxes, stairs, and that
 * every tile a map names is a sprite of the map tile pack. Names are written here in UTF-8 and
 * converted to CP932 before they reach the loader or are compared with its names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TestSupport.h"
#include "data/TileMap.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/PackFormat.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

std::string Cp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// The sample maps and "mapdata.qvt" of the data set beside the game.
class SampleMapsTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    // The index is built before each test, so every load here comes from the data set beside the
    // game.
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  }
  void TearDown() override { services_.End(); }

  data::TileMap Load(const std::string& utf8Name) {
    data::TileMap map;
    map.Load(Cp932(utf8Name), nullptr);
    // A width above zero is taken as proof the load worked; the map is returned either way, so
    // later checks fail on their own.
    EXPECT_GT(map.width(), 0) << utf8Name;
    return map;
  }
  static bool WalkableCell(const data::TileMap& map, int col, int row) {
    // A cell is tested at its top-left corner, 32 pixels per cell: cell (9, 4) becomes the point
    // (288, 128), with 3 as the point's third field.
    return map.IsWalkable({col * 32.0f, row * 32.0f, 3}) == 1;
  }

  test::TempCurrentFolder folder_;  // no loose file in the way
};

TEST_F(SampleMapsTest, SchoolHasItsDoorsPeopleAndStart) {
  const data::TileMap school = Load("学校.scm");
  // Twenty by fifteen cells of 32 pixels cover exactly the 640 by 480 view.
  EXPECT_EQ(school.width(), 20);
  EXPECT_EQ(school.height(), 15);
  const std::pair<int, int> cells[] = {
      {9, 4},                                       // the party's start
      {9, 3}, {2, 14}, {3, 14},                     // the clubroom door and the way down
      {2, 4}, {1, 12}, {11, 7}, {17, 3}, {16, 12},  // the five people
      {9, 5}, {2, 13}, {3, 13},                     // the ways to reach the doors
  };
  for (const auto& [col, row] : cells)
    EXPECT_TRUE(WalkableCell(school, col, row)) << col << ", " << row;
  // The cell beside the clubroom door must block, and so must the corner.
  EXPECT_FALSE(WalkableCell(school, 8, 3));
  EXPECT_FALSE(WalkableCell(school, 0, 0));
}

TEST_F(SampleMapsTest, DungeonLayoutsHaveTheirStartBoxAndStairs) {
  const struct {
    const char* name;
    int startCol, startRow, boxCol, boxRow;
  } layouts[] = {
      {"ダンジョンＡ.scm", 32, 7, 17, 3},   {"ダンジョンＢ.scm", 2, 4, 24, 7},
      {"ダンジョンＣ.scm", 20, 41, 20, 26}, {"ダンジョンＤ.scm", 30, 2, 27, 31},
      {"ダンジョンＥ.scm", 20, 41, 20, 26}, {"ダンジョンＦ.scm", 30, 2, 27, 31},
      {"ダンジョンＧ.scm", 20, 41, 20, 26}, {"ダンジョンＨ.scm", 9, 2, 2, 8},
  };
  for (const auto& l : layouts) {
    const data::TileMap map = Load(l.name);
    EXPECT_TRUE(WalkableCell(map, l.startCol, l.startRow)) << l.name;
    EXPECT_TRUE(WalkableCell(map, l.boxCol, l.boxRow)) << l.name;
    // Cells are stored row by row, so the box at column 17, row 3 of a map W cells wide sits at
    // index 3 * W + 17.
    const data::TileCell& box =
        map.cells().at(static_cast<size_t>(l.boxRow * map.width() + l.boxCol));
    EXPECT_EQ(map.UpperName(box.upper), Cp932("宝箱.png")) << l.name;
    // FindStairs marks a map without stairs with a negative x; otherwise the point it returns must
    // be walkable.
    const data::TrailPoint stairs = map.FindStairs();
    EXPECT_GE(stairs.x, 0) << l.name;
    EXPECT_EQ(map.IsWalkable(stairs), 1) << l.name;
  }
}

TEST_F(SampleMapsTest, BottomFloorsHaveGroundForTheirPeopleAndNoStairs) {
  const data::TileMap eight = Load("８面最下層.scm");
  for (const auto& [col, row] :
       {std::pair{14, 2}, {4, 2}, {5, 1}, {11, 12}, {4, 5}, {4, 4}, {3, 3}})
    EXPECT_TRUE(WalkableCell(eight, col, row)) << col << ", " << row;
  EXPECT_LT(eight.FindStairs().x, 0);
  const data::TileMap last = Load("ダンジョンＩ.scm");
  EXPECT_LT(last.FindStairs().x, 0);
  // The pair comes back as cell coordinates, which WalkableCell turns into pixels.
  const auto [col, row] = last.PickRandomGround();
  EXPECT_TRUE(WalkableCell(last, static_cast<int>(col), static_cast<int>(row)));
}

TEST_F(SampleMapsTest, EveryTileTheMapsNameIsASpriteOfTheTilePack) {
  // The pack is read from the archive, decoded, then parsed; error holds the reason from whichever
  // step fails.
  const auto file = engine::ArchiveIndex::Instance()->LoadFile(data::kMapTilePack);
  ASSERT_TRUE(file.has_value());
  std::string error;
  const auto body = engine::DecodePackFile(*file, &error);
  const auto pack = body ? engine::ParsePackBody(*body, &error) : std::nullopt;
  ASSERT_TRUE(pack.has_value()) << error;
  std::set<std::string> sprites;
  for (const engine::SpriteDef& def : pack->spriteDefs) sprites.insert(def.name);
  for (const char* name :
       {"学校.scm", "ダンジョンＡ.scm", "ダンジョンＢ.scm", "ダンジョンＣ.scm", "ダンジョンＤ.scm",
        "ダンジョンＥ.scm", "ダンジョンＦ.scm", "ダンジョンＧ.scm", "ダンジョンＨ.scm",
        "ダンジョンＩ.scm", "８面最下層.scm"}) {
    const data::TileMap map = Load(name);
    for (const data::TileCell& cell : map.cells()) {
      // A ground or upper index of zero means the cell has no such tile, so it is not looked up.
      if (cell.ground) {
        EXPECT_TRUE(sprites.contains(map.GroundName(cell.ground))) << name;
      }
      if (cell.upper) {
        EXPECT_TRUE(sprites.contains(map.UpperName(cell.upper))) << name;
      }
    }
  }
}

}  // namespace
