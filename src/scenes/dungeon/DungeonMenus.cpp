/*
 * Builds the two menus that lead into a dungeon. The dungeon menu lists dungeon 1 and each of
 * dungeons 2 to 9 whose boss bit is set; choosing one opens the floor menu with that dungeon's
 * number as its argument. The floor menu lists the dungeon's stages, coloured by whether their
 * boss is beaten, and adds a shortcut row for each depth bit set for dungeons 8 and 9. Choosing a
 * floor enters it, requests the dungeon scene and closes every menu.
 */
#include "scenes/dungeon/DungeonMenus.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "engine/app/SceneChangeRequest.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/FullWidthNumber.h"
#include "platform/Sjis.h"
#include "scenes/SceneNames.h"
#include "scenes/club/Club.h"
#include "scenes/floor/DungeonFloor.h"

namespace scenes {

namespace {

constexpr float kMenuX = 32;
constexpr float kMenuY = 32;
constexpr int32_t kLastDungeon = 9;
constexpr float kStepOffEntrance = -32;

// The two deep dungeons: which depth bits they keep, what their shortcut rows say and the depth
// each row enters at.
struct DeepDungeon {
  int32_t dungeon;
  // Dungeon 8 reads depth bits 0 to 4, and dungeon 9 reads bits 16 to 20.
  int32_t firstBit;
  std::array<const char*, 5> rows;  // UTF-8
  // Gives the entry depth of each row by position; dungeon 8's last is 499, not 500.
  std::array<int32_t, 5> depths;
};
constexpr std::array<DeepDungeon, 2> kDeepDungeons = {{
    {8,
     0,
     {"地下１００階から", "地下２００階から", "地下３００階から", "地下４００階から", "最下層から"},
     {100, 200, 300, 400, 499}},
    {9,
     16,
     {"地下１００階から", "地下２００階から", "地下３００階から", "地下４００階から",
      "地下５００階から"},
     {100, 200, 300, 400, 500}},
}};

const DeepDungeon* FindDeepDungeon(int32_t dungeon) {
  for (const DeepDungeon& deep : kDeepDungeons) {
    if (deep.dungeon == dungeon) return &deep;
  }
  return nullptr;
}

}  // namespace

DungeonSelectMenu::DungeonSelectMenu() {
  x = kMenuX;
  y = kMenuY;
}

void DungeonMenus::OpenDungeonSelectMenu() {
  interface::MenuSystem::Instance()->OpenWindow(dungeonSelect, std::monostate{});
  // The hook, when one is set, runs after the window is open.
  if (openerHook_) openerHook_();
}

void DungeonSelectMenu::Open(const interface::WindowArgument& /*argument*/) {
  rows.clear();
  ids.clear();
  TakeContent(interface::kListImageSize, interface::kListImageSize).ClearAll();
  rows.push_back(SJIS("１面"));
  ids.push_back(1);
  const int32_t bossBits = data::GameData::Instance()->bossBits;
  for (int32_t n = 2; n <= kLastDungeon; ++n) {
    // Dungeon n needs boss bit n - 2: dungeon 2 needs bit 0, and dungeon 9 needs bit 7.
    if (((bossBits >> (n - 2)) & 1) == 0) continue;
    rows.push_back(interface::FullWidthNumber(n) + SJIS("面"));
    ids.push_back(n);
  }
  ClampCursor();
  TypewriteRows();
}

int DungeonSelectMenu::OnSelect() {
  interface::MenuSystem::Instance()->OpenWindow(DungeonMenus::Instance()->floorSelect,
                                                ids.at(static_cast<size_t>(cursor)));
  return 0;
}

int DungeonSelectMenu::OnCancel() {
  interface::MenuSystem::Instance()->CloseAll();
  Club::Instance()->ShiftParty(0, kStepOffEntrance, 0);
  return 0;
}

FloorSelectMenu::FloorSelectMenu() {
  x = kMenuX;
  y = kMenuY;
}

void FloorSelectMenu::Open(const interface::WindowArgument& argument) {
  // std::get throws std::bad_variant_access when the argument holds no int.
  dungeon = std::get<int>(argument);
  BeginRows(interface::kListImageSize);
  data::GameData& game = *data::GameData::Instance();
  std::vector<engine::TextRun> runs;
  auto addRow = [&](const std::string& text, uint32_t colour) {
    engine::TextRun run =
        WhiteRun(text, 0, static_cast<float>(interface::kListRowHeight * rows.size()));
    run.color = colour;
    runs.push_back(std::move(run));
    rows.push_back(text);
  };
  const std::vector<data::DungeonStage>* stages = game.dungeonTable().GetStages(dungeon);
  stageCount_ = stages ? stages->size() : 0;
  for (size_t i = 0; i < stageCount_; ++i) {
    // The stage number, counted from 1, goes in the upper 16 bits and the dungeon below: stage 3
    // of dungeon 5 is (3 << 16) | 5 = 196613.
    const int32_t key = static_cast<int32_t>((i + 1) << 16) | dungeon;
    addRow(game.DungeonDisplayName((*stages)[i].name),
           game.beatenStageBosses.count(key) ? kBeatenColour : kPlainColour);
  }
  if (const DeepDungeon* deep = FindDeepDungeon(dungeon)) {
    const auto bits = static_cast<uint32_t>(game.depthBits);
    for (size_t i = 0; i < deep->rows.size(); ++i) {
      if ((bits >> (deep->firstBit + static_cast<int32_t>(i))) & 1u) {
        // The table's rows are UTF-8 and are converted to CP932 for display.
        addRow(platform::Utf8ToCp932(deep->rows[i]), kBeatenColour);
      }
    }
  }
  RenderRows(runs);
  // Widens the rect to make room for the pointer beside the rendered rows.
  rect.right += interface::kPointerColumn;
}

int FloorSelectMenu::OnSelect() {
  DungeonFloor& floor = *DungeonFloor::Instance();
  const auto row = static_cast<size_t>(cursor);
  bool entered = false;
  if (const DeepDungeon* deep = FindDeepDungeon(dungeon)) {
    // The shortcut rows follow the stages; with one stage row n > 0 is milestone n - 1.
    entered = row < stageCount_
                  ? floor.EnterDungeonAtDepth(dungeon, static_cast<int32_t>(row), 1)
                  : floor.EnterDungeonAtDepth(dungeon, 0, deep->depths.at(row - stageCount_));
  } else {
    entered = floor.EnterDungeon(dungeon, static_cast<int32_t>(row));
  }
  // The floor has said why; the school stays as it is.
  if (!entered) return 0;
  // Reached only after a successful entry: the scene change is requested, every menu closes and
  // the club is hidden.
  engine::RequestSceneChange(kDungeonScene);
  interface::MenuSystem::Instance()->CloseAll();
  Club::Instance()->visible = 0;
  return 0;
}

}  // namespace scenes
