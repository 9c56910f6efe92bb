/*
 * Implements map-create and map-list. ReadMapDescription reads a description with ReadInputLines
 * and collects tile lines into a map from cell character to CellKind until a lone map line. It
 * then checks the grid rows and turns every cell into ground and upper table indices through
 * TileIndex, giving the TileMapData that MapCreate passes to BuildTileMap and writes. MapList
 * parses a map file, gives each distinct kind of cell a character from a fixed list in order of
 * first appearance, and prints the legend and rows in the same description form.
 */
#include "MapCommands.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "InputText.h"
#include "ToolSupport.h"
#include "data/TileMapFormat.h"
#include "engine/files/ArchiveFormat.h"
#include "platform/Sjis.h"

namespace tool {
namespace {

// A tile map's text description: what each cell character stands for, then the grid.
struct CellKind {
  std::string ground;  // UTF-8; empty for no tile
  std::string upper;
  bool blocked = false;
  // All three fields take part in the order, so MapList's map keeps kinds that differ only in
  // block apart; there the names hold TileWord results, where no tile is - rather than empty.
  bool operator<(const CellKind& o) const {
    return std::tie(ground, upper, blocked) < std::tie(o.ground, o.upper, o.blocked);
  }
};

constexpr int kMaxMapSide = 1024;
// A 16 MiB cap (16 x 2^20 bytes) on the description file.
constexpr size_t kMaxDescriptionSize = 16u << 20;
constexpr std::string_view kNoTileWord = "-";
constexpr std::string_view kBlockWord = "block";

std::pair<char, CellKind> ParseTileLine(const std::vector<std::string>& words,
                                        const std::string& where) {
  std::vector<std::string> rest(words.begin() + 1, words.end());
  // rest[0] is the cell character: one byte no higher than 0x7E, so no UTF-8 multibyte character
  // qualifies. For example, tile ~ water - block gives ground water, no upper tile, blocked.
  if (rest.size() < 2 || rest[0].size() != 1 || static_cast<unsigned char>(rest[0][0]) > 0x7E) {
    throw ToolError(where + ": expected tile CHARACTER GROUND [UPPER] [block]");
  }
  CellKind kind;
  // A last word of block is always taken as the flag, so tile x block fails: once it is removed
  // only the character is left.
  if (rest.back() == kBlockWord) {
    kind.blocked = true;
    rest.pop_back();
  }
  if (rest.size() < 2 || rest.size() > 3)
    throw ToolError(where + ": expected tile CHARACTER GROUND [UPPER] [block]");
  if (rest[1] != kNoTileWord) kind.ground = rest[1];
  if (rest.size() == 3 && rest[2] != kNoTileWord) kind.upper = rest[2];
  return {rest[0][0], kind};
}

// The index of name in a tile table, adding it at the first use; 0 for no tile.
int32_t TileIndex(const std::string& utf8, std::array<std::string, data::kTileTableEntries>& names,
                  std::map<std::string, int32_t>& indices) {
  if (utf8.empty()) return 0;
  const auto found = indices.find(utf8);
  if (found != indices.end()) return found->second;
  // Slot 0 means no tile, so new names take 1, 2 and so on in the order the grid first uses them,
  // up to kTileTableEntries - 1; a name on a tile line whose character never appears in the grid
  // is neither indexed nor checked.
  const auto next = static_cast<int32_t>(indices.size() + 1);
  if (static_cast<size_t>(next) >= data::kTileTableEntries) {
    throw ToolError("more than " + std::to_string(data::kTileTableEntries - 1) +
                    " tile names in a table");
  }
  const std::string cp932 = ToCp932Name(utf8);
  if (cp932.size() >= data::kTileNameSize)
    throw ToolError(Quote(utf8) + " is too long a tile name");
  names[static_cast<size_t>(next)] = cp932;
  indices.emplace(utf8, next);
  return next;
}

data::TileMapData ReadMapDescription(const fs::path& path) {
  std::map<char, CellKind> kinds;
  std::vector<std::string> rows;
  bool inGrid = false;
  for (const InputLine& input : ReadInputLines(path, kMaxDescriptionSize)) {
    const std::string& line = input.text;
    const std::string& where = input.where;
    if (inGrid) {
      // Inside the grid only empty lines are skipped; # is a cell character there, and each row
      // must match the first row's width and use only characters that have tile lines.
      if (line.empty()) continue;
      if (!rows.empty() && line.size() != rows.front().size())
        throw ToolError(where + ": the row is " + std::to_string(line.size()) +
                        " cells wide, not " + std::to_string(rows.front().size()));
      for (char c : line) {
        if (!kinds.contains(c))
          throw ToolError(where + ": no tile line for " + Quote(std::string(1, c)));
      }
      rows.push_back(line);
      continue;
    }
    // Comments only before the grid: '#' is a cell character like any other.
    if (IsBlankOrComment(line)) continue;
    const std::vector<std::string> words = SplitWords(line);
    // IsBlankOrComment has already passed over lines with no words, so words[0] exists; map must
    // stand alone on its line, and map followed by anything fails as an unknown line.
    if (words[0] == "map" && words.size() == 1) {
      inGrid = true;
    } else if (words[0] == "tile") {
      const auto [c, kind] = ParseTileLine(words, where);
      if (!kinds.emplace(c, kind).second)
        throw ToolError(where + ": a second tile line for " + Quote(std::string(1, c)));
    } else {
      throw ToolError(where + ": expected a tile line or \"map\"");
    }
  }
  if (rows.empty()) throw ToolError(path.string() + ": no map rows");
  // The size limits are checked only once all rows are in.
  if (rows.size() > kMaxMapSide || rows.front().size() > kMaxMapSide)
    throw ToolError(path.string() + ": more than " + std::to_string(kMaxMapSide) +
                    " cells across or down");

  data::TileMapData map;
  map.width = static_cast<int32_t>(rows.front().size());
  map.height = static_cast<int32_t>(rows.size());
  std::map<std::string, int32_t> groundIndices, upperIndices;
  for (const std::string& row : rows) {
    for (char c : row) {
      const CellKind& kind = kinds.at(c);
      // Cells go in row by row, left to right; ground and upper names get indices in separate
      // tables.
      map.cells.push_back({TileIndex(kind.ground, map.groundNames, groundIndices),
                           TileIndex(kind.upper, map.upperNames, upperIndices),
                           kind.blocked ? 1 : 0});
    }
  }
  return map;
}

// Index 0, an index outside the table and an empty slot all read as -.
std::string TileWord(const std::array<std::string, data::kTileTableEntries>& names, int32_t index) {
  if (index <= 0 || static_cast<size_t>(index) >= names.size() ||
      names[static_cast<size_t>(index)].empty())
    return std::string(kNoTileWord);
  return platform::Cp932ToUtf8(names[static_cast<size_t>(index)]);
}

}  // namespace

int MapCreate(const std::vector<std::string>& args) {
  if (args.size() != 2) throw UsageError("map-create needs a map and a description");
  // Every description error is raised inside ReadMapDescription, before BuildTileMap runs or
  // anything is written.
  WriteOutput(args[0], data::BuildTileMap(ReadMapDescription(args[1])));
  return 0;
}

int MapList(const std::vector<std::string>& args) {
  if (args.size() != 1) throw UsageError("map-list needs one map");
  const auto file = ReadInput(args[0], engine::kMaxArchiveEntrySize);
  std::string error;
  const auto map = data::ParseTileMap(file, &error);
  if (!map) throw ToolError(args[0] + ": not a tile map: " + error);
  // One character per kind of cell, in the order the rows first show them.
  constexpr std::string_view kCharacters =
      ".#=+*:;~^%&@$!?ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789<>()[]{}/"
      "|_'\"`,";
  std::map<CellKind, char> characters;
  std::vector<std::pair<char, CellKind>> legend;
  std::vector<std::string> rows(static_cast<size_t>(map->height));
  // Kinds are built from the names the indices point to, not from the indices, so two indices
  // holding equal names share one character.
  for (size_t i = 0; i < map->cells.size(); ++i) {
    const data::TileCell& cell = map->cells[i];
    CellKind kind{TileWord(map->groundNames, cell.ground), TileWord(map->upperNames, cell.upper),
                  cell.blocked != 0};
    auto found = characters.find(kind);
    if (found == characters.end()) {
      if (characters.size() == kCharacters.size())
        throw ToolError(args[0] + ": too many kinds of cell to list");
      // The next character is the one at position characters.size(): the first kind met takes .,
      // the second #, and a map with more kinds than the list has characters fails.
      found = characters.emplace(kind, kCharacters[characters.size()]).first;
      legend.emplace_back(found->second, kind);
    }
    // Cells are stored row by row, so cell i belongs to row i / width.
    rows[i / static_cast<size_t>(map->width)] += found->second;
  }
  std::printf("# %d x %d cells\n", map->width, map->height);
  for (const auto& [c, kind] : legend) {
    // GROUND always prints, as - when there is none, since a tile line needs it; UPPER is left out
    // when it is -.
    std::printf("tile %c %s%s%s%s\n", c, kind.ground.c_str(), kind.upper == kNoTileWord ? "" : " ",
                kind.upper == kNoTileWord ? "" : kind.upper.c_str(), kind.blocked ? " block" : "");
  }
  std::printf("map\n");
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
  return 0;
}

}  // namespace tool
