/*
 * Loads the dungeon file from the archive into per-dungeon lists of stages, each stage holding
 * floor blocks of seven fields, and reads the stages' display names from a second table. A line
 * containing the full-width mark opens a dungeon section, and the comma rows after it are that
 * dungeon's stages. GetStages and GetStage go through EnsureLoaded, so the first query loads.
 * DisplayName reads only what a load has already filled.
 */
#include "data/DungeonTable.h"

#include <deque>
#include <stdexcept>

#include "data/SjisText.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace data {
namespace {

constexpr std::string_view kBlockShape = "tiiiiii";  // a text, then the six numbers
constexpr size_t kBlockFields = kBlockShape.size();

// The full-width less-than sign that opens a dungeon's section; its number follows it.
const std::string& DungeonMark() { return SJIS("＜"); }

// Reads fields at to at + 6; the caller guarantees all seven exist.
FloorBlock ReadBlock(const std::vector<std::string_view>& fields, size_t at) {
  FloorBlock block;
  block.text = std::string(fields[at]);
  block.firstValue = engine::Atoi(fields[at + 1]);
  block.lastDepth = engine::Atoi(fields[at + 2]);
  block.bossOdds = engine::Atoi(fields[at + 3]);
  block.bossOddsStep = engine::Atoi(fields[at + 4]);
  block.lowestMonster = engine::Atoi(fields[at + 5]);
  block.highestMonster = engine::Atoi(fields[at + 6]);
  return block;
}

}  // namespace

void DungeonTable::Load() {
  // Cleared first so that a reload replaces rather than merges; when the file is missing, loaded_
  // stays false and the next query tries again.
  stages_.clear();
  const auto file = engine::ArchiveIndex::Instance()->LoadFile(kFileName);
  if (!file) return;
  const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  const std::vector<std::string_view> lines = engine::CutLines(text, engine::EndMarker::Containing);
  // An empty file is reported but still counts as loaded, so it is not read again.
  if (lines.empty()) engine::ReportEmptyTable(kFileName);
  ParseStages(lines);
  loaded_ = true;
  ParseDisplayNames();
}

void DungeonTable::ParseStages(const std::vector<std::string_view>& lines) {
  // Stages that come before any mark are filed under dungeon -1.
  int32_t dungeon = -1;
  std::vector<DungeonStage> stageList;
  std::string stageName;
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::string_view line = lines[row];
    if (ContainsSjis(line, DungeonMark())) {
      // A section is stored only when its last stage had a name, so a mark with no stages leaves
      // its dungeon absent; a repeated dungeon number replaces the earlier section.
      if (!stageName.empty()) stages_[dungeon] = std::move(stageList);
      stageList.clear();
      stageName.clear();
      // The number is read right after the mark's bytes at the line start, so "＜3" gives dungeon
      // 3; a line with the mark elsewhere is reported with what was read.
      dungeon = engine::Atoi(line.substr(DungeonMark().size()));
      if (!line.starts_with(DungeonMark()) ||
          !engine::StartsWithInteger(line.substr(DungeonMark().size()))) {
        engine::ReportTableRow(kFileName, row + 1, line,
                               "a dungeon's line begins with ＜ and its number; read as dungeon " +
                                   std::to_string(dungeon));
      }
      continue;
    }
    const std::vector<std::string_view> fields = engine::CutFields(line, ",");
    // Commas alone name no stage.
    if (!engine::KeepTableRow(kFileName, row + 1, line, fields, "t")) continue;
    DungeonStage stage;
    stage.name = std::string(fields[0]);
    std::string shape = "t";
    size_t at = 1;
    // With 16 fields, two blocks are read (fields 1 to 7 and 8 to 14); at ends at 15, and the
    // leftover field is reported below.
    for (; at + kBlockFields <= fields.size(); at += kBlockFields) {
      stage.blocks.push_back(ReadBlock(fields, at));
      shape += kBlockShape;
    }
    if (at < fields.size()) {
      engine::ReportTableRow(kFileName, row + 1, line,
                             "a floor block short of its seven fields is left out");
    } else {
      // Only rows without leftover fields get the full shape check, one "tiiiiii" per block.
      engine::CheckTableRow(kFileName, row + 1, line, fields, shape);
    }
    stageName = stage.name;
    stageList.push_back(std::move(stage));
  }
  if (!stageName.empty()) stages_[dungeon] = std::move(stageList);
}

void DungeonTable::ParseDisplayNames() {
  displayNames_.clear();
  std::deque<std::string> lines;
  engine::LoadLines(kNameFileName, lines);
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string_view> fields = engine::CutFields(lines[row], ",");
    // A stage name and the name shown.
    if (!engine::KeepTableRow(kNameFileName, row + 1, lines[row], fields, "tt")) continue;
    // A repeated stage name keeps the later display name.
    displayNames_[std::string(fields[0])] = std::string(fields[1]);
  }
}

void DungeonTable::EnsureLoaded() {
  if (!loaded_) Load();
}

const std::vector<DungeonStage>* DungeonTable::GetStages(int32_t dungeon) {
  EnsureLoaded();
  const auto it = stages_.find(dungeon);
  return it == stages_.end() ? nullptr : &it->second;
}

const DungeonStage* DungeonTable::GetStage(int32_t dungeon, int32_t stageIndex) {
  const std::vector<DungeonStage>* stages = GetStages(dungeon);
  if (!stages) return nullptr;
  // Checked here because a negative index cast to size_t would wrap; an index too large is caught
  // by at().
  if (stageIndex < 0) throw std::out_of_range("stage index below 0");
  return &stages->at(static_cast<size_t>(stageIndex));
}

std::string DungeonTable::DisplayName(const std::string& stageName) const {
  const auto it = displayNames_.find(stageName);
  return it == displayNames_.end() ? stageName : it->second;
}

}  // namespace data
