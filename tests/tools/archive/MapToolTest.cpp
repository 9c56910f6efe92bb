/*
 * Runs the archive tool's map-create on a text description and checks the tile-map file through
 * data::ParseTileMap. A description has tile lines (a character, a ground image, an optional upper
 * image, an optional "block") followed by "map" and its rows. The tests also check that map-list
 * prints a description that rebuilds the same bytes, that each mistake fails in one line without
 * leaving a file, and that map-list refuses files that are not maps.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/TileMapFormat.h"
#include "engine/files/FileFixtures.h"
#include "platform/Sjis.h"
#include "tools/archive/ToolFixture.h"

namespace {

using Result = test::ToolResult;

// Four rows of four cells. The first row ends in CR LF to show endings are stripped, "_" has no
// ground image, and "B" stacks an upper image on the same ground as ".".
constexpr const char* kDescription =
    "# a small room\n"
    "tile . 地面.png\n"
    "tile # 壁.png block\n"
    "tile S 階段.png\n"
    "tile B 地面.png 宝箱.png\n"
    "tile _ -\n"
    "\n"
    "map\n"
    "####\r\n"
    "#.B#\n"
    "#S._\n"
    "####\n";

class MapToolTest : public test::ToolTest {
 protected:
  // Parses a written map file; on failure it records the parser's error and returns an empty map,
  // so the test goes on to fail its own checks instead of crashing.
  data::TileMapData Parsed(const std::string& name) {
    std::string error;
    auto map = data::ParseTileMap(test::ReadBytes(dir_.path() / name), &error);
    EXPECT_TRUE(map.has_value()) << error;
    return map ? std::move(*map) : data::TileMapData{};
  }
};

TEST_F(MapToolTest, WritesCellsAndTablesInTheOrderTheRowsUseThem) {
  Write("room.txt", kDescription);
  const Result made = Run({"map-create", "room.scm", "room.txt"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.err, "");
  // The file must be exactly as long as a 4 x 4 map needs, with nothing trailing.
  EXPECT_EQ(test::ReadBytes(dir_.path() / "room.scm").size(), *data::TileMapFileSize(4, 4));
  const data::TileMapData map = Parsed("room.scm");
  ASSERT_EQ(map.width, 4);
  ASSERT_EQ(map.height, 4);
  // Table slots are handed out as the rows first use them: "#" in row 0 takes 1, "." in row 1
  // takes 2 (and "B" reuses it), and "S" in row 2 takes 3.
  EXPECT_EQ(map.groundNames[1], platform::Utf8ToCp932("壁.png"));
  EXPECT_EQ(map.groundNames[2], platform::Utf8ToCp932("地面.png"));
  EXPECT_EQ(map.groundNames[3], platform::Utf8ToCp932("階段.png"));
  // Three ground images fill slots 1 to 3, so slot 4 holds no name.
  EXPECT_EQ(map.groundNames[4], "");
  EXPECT_EQ(map.upperNames[1], platform::Utf8ToCp932("宝箱.png"));
  // Each entry is col, row, then the expected ground, upper and blocked values; cell (3, 2) is the
  // "_" tile, whose ground is 0.
  const struct {
    int col, row;
    int32_t ground, upper, blocked;
  } cells[] = {{0, 0, 1, 0, 1}, {1, 1, 2, 0, 0}, {2, 1, 2, 1, 0}, {1, 2, 3, 0, 0}, {3, 2, 0, 0, 0}};
  for (const auto& c : cells) {
    // Cells are stored row by row, so (col, row) sits at row * 4 + col; (2, 1) is index 6.
    const data::TileCell& cell = map.cells.at(static_cast<size_t>(c.row * 4 + c.col));
    EXPECT_EQ((std::array{cell.ground, cell.upper, cell.blocked}),
              (std::array{c.ground, c.upper, c.blocked}))
        << c.col << ", " << c.row;
  }
}

// map-list output is itself a description: fed back to map-create it must give a byte-identical
// file.
TEST_F(MapToolTest, ListingIsADescriptionThatWritesTheSameMap) {
  Write("room.txt", kDescription);
  ASSERT_EQ(Run({"map-create", "room.scm", "room.txt"}).exitCode, 0);
  const Result listed = Run({"map-list", "room.scm"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("# 4 x 4 cells\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(" 地面.png 宝箱.png\n"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(" 壁.png block\n"), std::string::npos) << listed.out;
  Write("again.txt", listed.out);
  ASSERT_EQ(Run({"map-create", "again.scm", "again.txt"}).exitCode, 0);
  EXPECT_EQ(test::ReadBytes(dir_.path() / "again.scm"), test::ReadBytes(dir_.path() / "room.scm"));
}

// Each bad description must exit 1 with exactly one line on stderr, prefixed by the tool's name,
// and must not create room.scm.
TEST_F(MapToolTest, BadDescriptionsFailInOneLineAndWriteNothing) {
  const struct {
    const char* description;
    const char* message;
  } cases[] = {
      {"tile . 地面.png\nmap\n..\n.\n", "room.txt:4: the row is 1 cells wide, not 2"},
      {"tile . 地面.png\nmap\n.x\n", "room.txt:3: no tile line for \"x\""},
      {"tile . 地面.png\ntile . 壁.png\nmap\n.\n", "room.txt:2: a second tile line for \".\""},
      {"tile .. 地面.png\nmap\n.\n", "room.txt:1: expected tile CHARACTER GROUND [UPPER] [block]"},
      {"tile .\nmap\n.\n", "room.txt:1: expected tile CHARACTER GROUND [UPPER] [block]"},
      {"tile . a b c\nmap\n.\n", "room.txt:1: expected tile CHARACTER GROUND [UPPER] [block]"},
      {"size 3 3\n", "room.txt:1: expected a tile line or \"map\""},
      {"tile . 地面.png\nmap\n\n", "room.txt: no map rows"},
      {"tile . ♥.png\nmap\n.\n", "\"♥.png\" has no CP932 form"},
  };
  for (const auto& c : cases) {
    Write("room.txt", c.description);
    const Result made = Run({"map-create", "room.scm", "room.txt"});
    EXPECT_EQ(made.exitCode, 1) << c.description;
    EXPECT_EQ(made.err, std::string("tolvarine-archive: ") + c.message + "\n");
    EXPECT_FALSE(Exists("room.scm")) << c.description;
  }
  // A missing description is a usage error, which exits 2 instead of 1.
  const Result usage = Run({"map-create", "room.scm"});
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_FALSE(Exists("room.scm"));
}

// The bad description fails on "?", which has no tile line; the earlier room.scm must keep its old
// bytes.
TEST_F(MapToolTest, AFailedWriteKeepsTheOldMap) {
  Write("room.txt", kDescription);
  ASSERT_EQ(Run({"map-create", "room.scm", "room.txt"}).exitCode, 0);
  const test::Bytes before = test::ReadBytes(dir_.path() / "room.scm");
  Write("bad.txt", "tile . 地面.png\nmap\n.?\n");
  EXPECT_EQ(Run({"map-create", "room.scm", "bad.txt"}).exitCode, 1);
  EXPECT_EQ(test::ReadBytes(dir_.path() / "room.scm"), before);
}

TEST_F(MapToolTest, ListingRefusesWhatIsNotAMap) {
  Write("room.txt", kDescription);
  ASSERT_EQ(Run({"map-create", "room.scm", "room.txt"}).exitCode, 0);
  // Dropping the last byte leaves the header intact but the cell data one byte short.
  test::Bytes cut = test::ReadBytes(dir_.path() / "room.scm");
  cut.pop_back();
  test::WriteBytes(dir_.path() / "cut.scm", cut);
  const Result listed = Run({"map-list", "cut.scm"});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_EQ(listed.err,
            "tolvarine-archive: cut.scm: not a tile map: shorter than its 4 x 4 cells need\n");
  EXPECT_EQ(listed.out, "");
  // A text file has no tile-map signature and is refused before its size is looked at.
  EXPECT_EQ(Run({"map-list", "room.txt"}).err,
            "tolvarine-archive: room.txt: not a tile map: no tile-map signature\n");
}

}  // namespace
