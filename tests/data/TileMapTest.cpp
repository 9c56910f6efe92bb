/*
 * Checks the tile map: loading its binary file, finding walkable cells, stairs and a random ground
 * cell, and drawing the visible cells. Maps are built as TileMapData and serialized with
 * BuildTileMap into a loose file of a temporary current folder indexed by the archive. They are
 * then loaded back, so each case sets exact cell values and name tables. A hand-built file pins
 * down the byte layout, and damaged variants of a good file must all load as an empty map. The
 * draw fixture adds a tile pack so that each queued quad can be traced back to its tile by its
 * texture coordinates.
 */
#include "data/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "engine/RandomGenerator.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Sjis.h"

namespace {

namespace fs = std::filesystem;

std::string Cp932(const std::string& utf8) { return platform::Utf8ToCp932(utf8); }

// A map of width x height cells of ground index 1 ("地面.png"), walkable.
data::TileMapData PlainMap(int32_t width, int32_t height) {
  data::TileMapData map;
  map.width = width;
  map.height = height;
  // Every cell is ground 1 with no upper tile and blocked 0, so each is walkable until a test
  // changes it.
  map.cells.assign(static_cast<size_t>(width) * height, data::TileCell{1, 0, 0});
  // Ground 4's name only adds a trailing "2" to ground 3's, so the draw tests can tell an exact
  // name from a look-alike.
  map.groundNames[1] = Cp932("地面.png");
  map.groundNames[2] = Cp932("階段.png");
  map.groundNames[3] = Cp932("壁.png");
  map.groundNames[4] = Cp932("壁.png2");
  map.upperNames[1] = Cp932("宝箱.png");
  return map;
}

data::TileCell& CellOf(data::TileMapData& map, int col, int row) {
  // Cells are stored row by row, at row * width + col. at() throws on a position outside the
  // vector.
  return map.cells.at(static_cast<size_t>(row) * map.width + col);
}

// Maps written by the project's writer as loose files of a temporary current folder.
class TileMapTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override { engine::ArchiveIndex::Instance()->Build(folder_.path()); }
  void TearDown() override { services_.End(); }

  void WriteMap(const std::string& utf8Name, const test::Bytes& bytes) {
    test::WriteBytes(folder_.path() / utf8Name, bytes);
  }
  // Writes made through the project's serializer and loads it back, passing start through to Load.
  data::TileMap Loaded(const data::TileMapData& made, const data::TrailPoint* start = nullptr) {
    WriteMap("map.scm", data::BuildTileMap(made));
    data::TileMap map;
    map.Load("map.scm", start);
    return map;
  }

  test::TempCurrentFolder folder_;
};

// This is what Load leaves on any failure: zero size, no cells, nothing walkable, and FindStairs'
// not-found result of -1 for x, y and facing.
void ExpectEmpty(const data::TileMap& map, const std::string& why) {
  EXPECT_EQ(map.width(), 0) << why;
  EXPECT_EQ(map.height(), 0) << why;
  EXPECT_TRUE(map.cells().empty()) << why;
  EXPECT_EQ(map.IsWalkable({0, 0, 0}), 0) << why;
  const data::TrailPoint stairs = map.FindStairs();
  EXPECT_EQ((std::array{stairs.x, stairs.y, stairs.facing}), (std::array{-1.0f, -1.0f, -1.0f}))
      << why;
}

TEST_F(TileMapTest, ReadsCellsAndTablesAsWritten) {
  data::TileMapData made = PlainMap(3, 2);
  CellOf(made, 2, 1) = {2, 1, 7};
  const data::TileMap map = Loaded(made);
  EXPECT_EQ(map.width(), 3);
  EXPECT_EQ(map.height(), 2);
  ASSERT_EQ(map.cells().size(), 6u);
  EXPECT_EQ(map.cells()[5].ground, 2);
  EXPECT_EQ(map.cells()[5].upper, 1);
  EXPECT_EQ(map.cells()[5].blocked, 7);
  EXPECT_EQ(map.GroundName(2), Cp932("階段.png"));
  EXPECT_EQ(map.UpperName(1), Cp932("宝箱.png"));
  EXPECT_EQ(map.GroundName(0), "");
}

// A 2 x 1 map laid out by hand from the file's offsets: cells at 264, the ground table at
// 272 + 12WH and the upper table at 276 + 12WH + 512 x 520.
TEST_F(TileMapTest, AHandMadeFileReadsItsTablesAtTheirOffsets) {
  // Each name table has 512 entries of 520 bytes. The zero-filled file ends each name with zeros.
  constexpr size_t kEntry = 520;
  constexpr size_t kCells = 2;
  // 264 bytes come before the cells, then 12 per cell, an 8-byte gap, 512 ground entries, a 4-byte
  // gap and 512 upper entries. With 2 cells that is 276 + 24 + 532480 bytes.
  test::Bytes file(276 + 12 * kCells + 2 * 512 * kEntry, 0);
  const std::string signature = "TolvarineMap 1.0.0.0";
  std::copy(signature.begin(), signature.end(), file.begin());
  // Width goes at 256 and height at 260. Each cell is three 32-bit fields: ground, upper and
  // blocked, in that order.
  test::PatchU32(file, 256, 2);
  test::PatchU32(file, 260, 1);
  const uint32_t cells[kCells][3] = {{1, 2, 0}, {3, 1, 9}};
  for (size_t i = 0; i < kCells; ++i) {
    for (size_t k = 0; k < 3; ++k) test::PatchU32(file, 264 + 12 * i + 4 * k, cells[i][k]);
  }
  auto put = [&file](size_t at, const std::string& name) {
    std::copy(name.begin(), name.end(), file.begin() + at);
  };
  // For 2 cells the ground table starts at 296 and the upper table at 296 + 4 + 266240 = 266540.
  const size_t ground = 272 + 12 * kCells;
  const size_t upper = 276 + 12 * kCells + 512 * kEntry;
  put(ground + 1 * kEntry, Cp932("地面.png"));
  put(ground + 3 * kEntry, Cp932("壁.png"));
  put(upper + 1 * kEntry, Cp932("宝箱.png"));
  put(upper + 2 * kEntry, Cp932("看板.png"));
  // 511 is the last index of the table, and it is read like the others.
  put(upper + 511 * kEntry, "last.png");
  // The unread gaps before each table hold bytes that must not matter.
  for (size_t at : {ground - 8, ground - 1, upper - 4, upper - 1}) file[at] = 0xEE;
  WriteMap("hand.scm", file);

  data::TileMap map;
  map.Load("hand.scm", nullptr);
  ASSERT_EQ(map.width(), 2);
  ASSERT_EQ(map.height(), 1);
  EXPECT_EQ(map.cells()[0].ground, 1);
  EXPECT_EQ(map.cells()[0].upper, 2);
  EXPECT_EQ(map.cells()[1].ground, 3);
  EXPECT_EQ(map.cells()[1].blocked, 9);
  EXPECT_EQ(map.GroundName(1), Cp932("地面.png"));
  EXPECT_EQ(map.GroundName(3), Cp932("壁.png"));
  EXPECT_EQ(map.GroundName(2), "");
  EXPECT_EQ(map.UpperName(1), Cp932("宝箱.png"));
  EXPECT_EQ(map.UpperName(2), Cp932("看板.png"));
  EXPECT_EQ(map.UpperName(511), "last.png");
  EXPECT_EQ(map.UpperName(3), "");
}

TEST_F(TileMapTest, DamagedFilesLoadAsAnEmptyMap) {
  // A valid 4 x 3 file. Each case damages one part of it: its length, signature or sizes.
  const test::Bytes good = data::BuildTileMap(PlainMap(4, 3));
  auto patched = [&](size_t offset, uint32_t value) {
    test::Bytes bytes = good;
    test::PatchU32(bytes, offset, value);
    return bytes;
  };
  test::Bytes badSignature = good;
  // Byte 19 is the last character of the 20-character signature.
  badSignature[19] = '1';
  const struct {
    const char* why;
    test::Bytes bytes;
  } cases[] = {
      {"one byte short", test::Bytes(good.begin(), good.end() - 1)},
      {"header only", test::Bytes(good.begin(), good.begin() + 256)},
      {"signature only", test::BytesOf("TolvarineMap 1.0.0.0")},
      {"empty file", {}},
      {"signature mismatch", badSignature},
      {"width grown past the bytes", patched(256, 5)},
      {"negative width", patched(256, 0xFFFFFFFF)},
      {"huge width and height", patched(260, 0x7FFFFFFF)},
      {"width and height at their limit",
       [&] {
         // With both sizes at 0x7FFFFFFF the cell count alone is about 4.6e18, and at 12 bytes a
         // cell it passes even the 64-bit range.
         test::Bytes bytes = patched(256, 0x7FFFFFFF);
         test::PatchU32(bytes, 260, 0x7FFFFFFF);
         return bytes;
       }()},
      {"no cells", patched(256, 0)},
  };
  for (const auto& c : cases) {
    WriteMap("bad.scm", c.bytes);
    // Loading a good 2 x 2 map first shows that a failed Load clears the earlier content rather
    // than keeping it.
    data::TileMap map = Loaded(PlainMap(2, 2));
    ASSERT_EQ(map.width(), 2);
    map.Load("bad.scm", nullptr);  // replaces what was loaded
    ExpectEmpty(map, c.why);
  }
  data::TileMap missing;
  missing.Load("missing.scm", nullptr);
  ExpectEmpty(missing, "missing file");
}

TEST_F(TileMapTest, LongerFilesAndNamesWithoutTheirZeroStillRead) {
  test::Bytes bytes = data::BuildTileMap(PlainMap(2, 2));
  // Bytes past the upper table, here 100 extra, are ignored.
  bytes.resize(bytes.size() + 100, 0xEE);
  // Ground entry 5 filled to its end: its first 519 bytes count.
  const size_t entry5 = 264 + 12 * 4 + 8 + 5 * 520;
  std::fill(bytes.begin() + entry5, bytes.begin() + entry5 + 520, 'g');
  WriteMap("long.scm", bytes);
  data::TileMap map;
  map.Load("long.scm", nullptr);
  EXPECT_EQ(map.width(), 2);
  EXPECT_EQ(map.GroundName(5), std::string(519, 'g'));
  EXPECT_EQ(map.GroundName(6), "");
}

TEST_F(TileMapTest, StartPositionSetsTheScrollAndLoadingHidesTheUpperLayer) {
  data::TileMap map;
  // Load without a start leaves the scroll alone but sets upperLayer back to 0.
  map.scrollX = 7;
  map.scrollY = 9;
  map.upperLayer = 1;
  WriteMap("map.scm", data::BuildTileMap(PlainMap(2, 2)));
  map.Load("map.scm", nullptr);
  EXPECT_EQ((std::array{map.scrollX, map.scrollY}), (std::array{7.0f, 9.0f}));
  EXPECT_EQ(map.upperLayer, 0);
  // The scroll becomes the start minus 304 across and 224 down: 1024 - 304 = 720 and 64 - 224 =
  // -160.
  const data::TrailPoint start{1024, 64, 3};
  map.upperLayer = 1;
  map.Load("missing.scm", &start);  // the scroll follows the start even when the file is missing
  EXPECT_EQ((std::array{map.scrollX, map.scrollY}), (std::array{720.0f, -160.0f}));
  EXPECT_EQ(map.upperLayer, 0);
}

TEST_F(TileMapTest, WalkableByTheCellUnderThePosition) {
  // Cells are 32 pixels square: x / 32 picks the column and y / 32 the row.
  data::TileMapData made = PlainMap(3, 2);
  CellOf(made, 2, 0).blocked = 1;
  CellOf(made, 0, 1).blocked = -5;
  const data::TileMap map = Loaded(made);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Traced: (95.9, 63.9) falls in column 2, row 1, which is plain, so it gives 1. (64, 0) is
  // column 2, row 0, which is blocked. Any nonzero blocked value blocks, -5 too. Positions left of
  // or above the map, past its edges, NaN or infinite give 0, so -0.5 is not taken as column 0.
  const struct {
    float x, y;
    int32_t walkable;
  } cases[] = {
      {63.9f, 31.9f, 1}, {64, 0, 0},    {0, 32, 0},   {95.9f, 63.9f, 1}, {96, 0, 0},
      {0, 64, 0},        {-0.5f, 0, 0}, {0, -31, 0},  {-32, 0, 0},       {nan, 0, 0},
      {0, nan, 0},       {inf, 0, 0},   {-inf, 0, 0}, {1e30f, 1e30f, 0}, {0, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.IsWalkable({c.x, c.y, 2}), c.walkable) << c.x << ", " << c.y;
  }
}

TEST_F(TileMapTest, StairsAreTheFirstStairsCellByRows) {
  // Scanning row by row, (1, 0) comes before (0, 1). The result is that cell's top-left pixel, 32,
  // 0, with facing 0.
  data::TileMapData made = PlainMap(2, 2);
  CellOf(made, 1, 0).ground = 2;
  CellOf(made, 0, 1).ground = 2;
  data::TrailPoint stairs = Loaded(made).FindStairs();
  EXPECT_EQ((std::array{stairs.x, stairs.y, stairs.facing}), (std::array{32.0f, 0.0f, 0.0f}));

  data::TileMapData none = PlainMap(3, 3);
  none.groundNames[2] = Cp932("階段.png.bak");  // a whole-name match only
  CellOf(none, 1, 1).ground = 2;
  CellOf(none, 2, 2).ground = 514;  // beyond the table: no tile
  stairs = Loaded(none).FindStairs();
  EXPECT_EQ((std::array{stairs.x, stairs.y, stairs.facing}), (std::array{-1.0f, -1.0f, -1.0f}));
}

TEST_F(TileMapTest, RandomGroundTakesOneDrawOverThePlainGroundCells) {
  // Only ground 1 cells count. The wall row and the stairs cell at (2, 2) are left out, leaving 7
  // candidates.
  data::TileMapData made = PlainMap(4, 3);
  for (int col = 0; col < 4; ++col) CellOf(made, col, 0).ground = 3;  // a wall row
  CellOf(made, 2, 2).ground = 2;
  const data::TileMap map = Loaded(made);
  // The same 7 cells in row order, as column and row rather than pixels.
  std::vector<std::pair<float, float>> ground;
  for (int row = 1; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      if (!(row == 2 && col == 2))
        ground.emplace_back(static_cast<float>(col), static_cast<float>(row));
    }
  }
  engine::RandomGenerator* random = engine::RandomGenerator::Instance();
  std::set<std::pair<float, float>> seen;
  for (int32_t seed = 0; seed < 60; ++seed) {
    // The expected cell is ground[NextBelow(7)] from this seed. Resetting the seed lets
    // PickRandomGround be compared, and the seed afterwards shows that it drew exactly once.
    random->SetSeed(seed);
    const auto expected =
        ground.at(static_cast<size_t>(random->NextBelow(static_cast<int32_t>(ground.size()))));
    const int32_t after = random->seed();
    random->SetSeed(seed);
    EXPECT_EQ(map.PickRandomGround(), expected) << seed;
    EXPECT_EQ(random->seed(), after) << "one draw";
    seen.insert(expected);
  }
  // More than 3 distinct cells over 60 seeds shows the draw indexes the list rather than returning
  // one fixed cell.
  EXPECT_GT(seen.size(), 3u);
  services_.End();
}

TEST_F(TileMapTest, WithoutPlainGroundTheDrawFallsOnAWalkableCell) {
  // Every cell is a blocked wall except (1, 0), which is ground 2 and unblocked. With no ground 1
  // cell, the pick lands there.
  data::TileMapData made = PlainMap(3, 1);
  for (data::TileCell& cell : made.cells) cell = {3, 0, 1};
  CellOf(made, 1, 0) = {2, 0, 0};
  engine::RandomGenerator* random = engine::RandomGenerator::Instance();
  random->SetSeed(5);
  EXPECT_EQ(Loaded(made).PickRandomGround(), (std::pair{1.0f, 0.0f}));
  random->SetSeed(5);
  // An empty map's pick returns (0, 0) yet still leaves the seed one NextBelow(1) on from 5.
  random->NextBelow(1);
  const int32_t after = random->seed();
  random->SetSeed(5);
  EXPECT_EQ(data::TileMap().PickRandomGround(), (std::pair{0.0f, 0.0f}));
  EXPECT_EQ(random->seed(), after);
  services_.End();
}

// Drawing through a "mapdata.qvt" of four 32 x 32 tiles side by side in one image, told apart by
// their texture coordinates.
class TileMapDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(folder_.path());
    engine::PackWriter pack;
    // One white 128 x 32 image. Sprite i covers pixels 32i to 32i + 32, so its left texture
    // coordinate is i / 4.
    pack.AddFile("tiles.png", test::MakePng(128, 32, [](int, int) { return 0xFFFFFFFFu; }));
    const char* names[] = {"地面.png", "壁.png", "壁.png2", "宝箱.png"};
    for (int i = 0; i < 4; ++i)
      pack.AddSprite(test::SpriteOf(Cp932(names[i]), "tiles.png", 32 * i, 0, 32, 32, 128, 32));
    test::WriteBytes(folder_.path() / "mapdata.qvt", pack.Build());
  }
  void TearDown() override {
    services_.End();
    QueuedQuadTest::TearDown();
  }

  data::TileMap Loaded(const data::TileMapData& made) {
    test::WriteBytes(folder_.path() / "map.scm", data::BuildTileMap(made));
    data::TileMap map;
    map.Load("map.scm", nullptr);
    return map;
  }
  // Which tile a quad shows: 0 ground, 1 wall, 2 the wall look-alike, 3 the box.
  static int TileOf(const test::QueuedQuad& quad) {
    // uLeft is 0, 0.25, 0.5 or 0.75, so times 4 and rounded it gives the sprite index.
    return static_cast<int>(std::lround(quad.uLeft * 4));
  }

  test::TempCurrentFolder folder_;
};

TEST_F(TileMapDrawTest, ViewCoversTheCellsOnScreenAndOneMorePartlyShown) {
  const data::TileMap map = Loaded(PlainMap(40, 30));
  // At scroll 0 the view takes 21 columns and 16 rows. Traced: scroll 700 starts at column 700 /
  // 32 = 21, leaving 40 - 21 = 19 columns. Scroll -16 moves column 0 to x 16, so one column and
  // one row fewer fit. Scroll 1280 starts past the 40 columns, and -700 puts the map beyond the
  // view; both draw nothing.
  const struct {
    float scrollX, scrollY;
    int firstCol, cols, firstRow, rows;
  } cases[] = {
      {0, 0, 0, 21, 0, 16},   {-16, -16, 0, 20, 0, 15}, {16, 8, 0, 21, 0, 16},
      {32, 64, 1, 21, 2, 16}, {700, 0, 21, 19, 0, 16},  {1280, 960, 0, 0, 0, 0},
      {-640, 0, 0, 1, 0, 16}, {-700, -500, 0, 0, 0, 0}, {1e30f, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    map.Draw(c.scrollX, c.scrollY, 0xFFFFFFFF);
    const std::vector<test::QueuedQuad> quads = RenderQuads();
    // Each visible cell gives exactly one quad, 32 wide, at ground depth SpriteDepth(8, 0) and in
    // white.
    ASSERT_EQ(quads.size(), static_cast<size_t>(c.cols * c.rows)) << c.scrollX << ", " << c.scrollY;
    std::set<std::pair<float, float>> corners;
    for (const test::QueuedQuad& q : quads) {
      corners.emplace(q.corners[0].x, q.corners[0].y);
      EXPECT_FLOAT_EQ(q.corners[3].x - q.corners[0].x, 32);
      EXPECT_FLOAT_EQ(q.corners[0].z, engine::SpriteDepth(8, 0));
      EXPECT_EQ(q.color, 0xFFFFFFFFu);
    }
    // Nothing was drawn, so there is no corner to check.
    if (c.cols == 0) continue;
    // The smallest corner is the first visible cell's pixel position minus the scroll.
    EXPECT_EQ(corners.begin()->first, c.firstCol * 32 - c.scrollX);
    EXPECT_EQ(corners.begin()->second, c.firstRow * 32 - c.scrollY);
    EXPECT_EQ(corners.size(), quads.size());
  }
}

TEST_F(TileMapDrawTest, WallsTakeTheWallColourAndUpperTilesShowOnlyWithTheFlag) {
  data::TileMapData made = PlainMap(4, 1);
  // The cells are a blocked wall, the blocked look-alike, plain ground holding box 1, and ground 0
  // with upper 600. Neither ground 0 nor upper 600 draws anything.
  made.cells = {{3, 0, 1}, {4, 0, 1}, {1, 1, 0}, {0, 600, 0}};
  data::TileMap map = Loaded(made);
  map.Draw(0, 0, 0xFF0000FF);
  std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_EQ(quads.size(), 3u);
  std::map<int, uint32_t> colours;
  for (const test::QueuedQuad& q : quads) colours[TileOf(q)] = q.color;
  // Only the wall tile takes the colour given to Draw. The look-alike is blocked too but stays
  // white, so being blocked alone does not choose the colour.
  EXPECT_EQ(colours, (std::map<int, uint32_t>{{0, 0xFFFFFFFF}, {1, 0xFF0000FF}, {2, 0xFFFFFFFF}}));

  map.upperLayer = 1;
  map.Draw(0, 0, 0xFFFF0000);
  quads = RenderQuads();
  ASSERT_EQ(quads.size(), 4u);
  const auto box = std::find_if(quads.begin(), quads.end(),
                                [](const test::QueuedQuad& q) { return TileOf(q) == 3; });
  ASSERT_NE(box, quads.end());
  EXPECT_FLOAT_EQ(box->corners[0].x, 64);
  // The box sits over its ground cell at x 64 but at depth SpriteDepth(7, 5), and it ignores the
  // wall colour.
  EXPECT_FLOAT_EQ(box->corners[0].z, engine::SpriteDepth(7, 5));
  EXPECT_EQ(box->color, 0xFFFFFFFFu);
}

TEST_F(TileMapDrawTest, AnEmptyMapDrawsNothing) {
  // A default TileMap has no cells, so no quad is queued even with upperLayer set.
  data::TileMap map;
  map.upperLayer = 1;
  map.Draw(0, 0, 0xFFFFFFFF);
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
