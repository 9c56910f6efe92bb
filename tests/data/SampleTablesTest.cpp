#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "data/DungeonTable.h"
#include "data/GameData.h"
#include "data/ItemTable.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterFacts.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/TextReader.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"

namespace data {
namespace {

// What the table readers and the music tell is damage: the sample data set has none. Every
// table, every layout and every track the game reads, read as the game reads them.
TEST(SampleTables, ReadWithoutAWord) {
  test::GameServices services;
  test::DataFolder folder;  // an empty current folder: no loose files
  engine::ArchiveIndex::Instance()->Build(
      std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  ASSERT_EQ(engine::SoundSystem::Instance()->Init(nullptr, 1), 0);
  platform::ReportCapture reports;

  GameData& game = *GameData::Instance();
  EXPECT_FALSE(game.bgmList.entries().empty());
  for (const auto& [key, file] : game.bgmList.entries()) {
    game.PlayBgm(key);
    EXPECT_NE(engine::MusicCache::Instance()->Find(file), nullptr) << file;
  }
  EXPECT_FALSE(ItemTable::Instance()->items().empty());
  EXPECT_FALSE(MonsterDatabase::Instance()->records().empty());
  DungeonTable dungeons;
  for (int32_t dungeon = 1; dungeon <= 9; ++dungeon) {
    EXPECT_NE(dungeons.GetStages(dungeon), nullptr) << dungeon;
    EXPECT_FALSE(LoadFactRanges(dungeon).empty()) << dungeon;
  }
  std::deque<std::string> lines;
  engine::LoadLines("experience.txt", lines);
  EXPECT_FALSE(lines.empty());
  for (const char* layout : {"clubroomwnd.txt", "sure.txt", "negotiation.txt", "awake.txt",
                             "statuswnd1.txt", "statuswnd2.txt", "levelup.txt", "monster.txt"}) {
    std::deque<engine::LayoutEntry> entries;
    EXPECT_TRUE(engine::LoadLayoutTable(layout, entries)) << layout;
    EXPECT_FALSE(entries.empty()) << layout;
  }
  EXPECT_EQ(reports.Take(), "");
  services.End();
}

}  // namespace
}  // namespace data
