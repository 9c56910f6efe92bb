#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "GameRun.h"
#include "GoldenImage.h"
#include "Player.h"
#include "Recorder.h"
#include "ReplayFile.h"
#include "TestSupport.h"
#include "engine/app/Shell.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/FileFixtures.h"
#include "platform/Folders.h"
#include "replay/MainRoad.h"

namespace {

namespace fs = std::filesystem;

// The seeds the committed roads were recorded with (found by the searches below).
constexpr int32_t kMainRoadSeed = 27;
constexpr int32_t kEndingRoadSeed = 4;
constexpr uint32_t kMaxSaveBytes = 1 << 20;

fs::path DataFile(const std::string& name) { return test::ReplayDataFolder() / name; }
constexpr const char* kMainRoad = "main-road.replay";
// The payload of the "game.dat" the main road ends with, unpacked.
constexpr const char* kMainRoadSave = "main-road.game.dat";
constexpr const char* kEndingRoad = "ending-road.replay";
// The "game.dat" of a late game that the ending road starts from, as the game writes it.
constexpr const char* kEndingRoadStart = "ending-road.start.game.dat";

// With TOLVARINE_UPDATE_REPLAYS=1 the scripted roads rewrite the committed replays and their
// saves, for a person to review and commit.
bool Updating() {
  const char* update = std::getenv("TOLVARINE_UPDATE_REPLAYS");
  return update && std::string(update) == "1";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << path;
}

std::string FirstDifferingLine(const std::string& expected, const std::string& actual) {
  size_t line = 1;
  size_t e = 0;
  size_t a = 0;
  while (e < expected.size() || a < actual.size()) {
    const size_t eEnd = std::min(expected.find('\n', e), expected.size());
    const size_t aEnd = std::min(actual.find('\n', a), actual.size());
    const std::string eLine = expected.substr(e, eEnd - e);
    const std::string aLine = actual.substr(a, aEnd - a);
    if (eLine != aLine) {
      return "line " + std::to_string(line) + ": committed \"" + eLine + "\", made \"" + aLine +
             "\"";
    }
    e = eEnd + 1;
    a = aEnd + 1;
    ++line;
  }
  return {};
}

std::string FirstDifferingByte(const std::vector<uint8_t>& expected,
                               const std::vector<uint8_t>& actual) {
  const size_t common = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < common; ++i) {
    if (expected[i] != actual[i]) {
      return "byte " + std::to_string(i) + ": reference " + std::to_string(expected[i]) +
             ", written " + std::to_string(actual[i]);
    }
  }
  if (expected.size() != actual.size()) {
    return "sizes: reference " + std::to_string(expected.size()) + ", written " +
           std::to_string(actual.size());
  }
  return {};
}

// Runs of the whole game from its title on a clean machine: saves in a folder of their own, no
// loose file in the current folder, the sample pack beside the game.
class MainRoadReplayTest : public testing::Test {
 protected:
  static replay::GameRunOptions Options(int32_t seed) {
    replay::GameRunOptions options;
    options.seed = seed;
    options.pushedEventsOnly = true;
    options.archiveFolder = fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path();
    return options;
  }

  // The save a late game leaves, made in a game of its own.
  static std::vector<uint8_t> LateGameSave() {
    replay::GameRun run(Options(1));
    std::string error;
    EXPECT_TRUE(run.Start(error)) << error;
    return test::SaveALateGame();
  }

  // The written save's payload; empty when there is none.
  static std::vector<uint8_t> WrittenSave() {
    const std::vector<uint8_t> file = ReadBytes(platform::SaveFolder() / "game.dat");
    std::string error;
    auto payload = engine::DecodeCompressedFile(file, kMaxSaveBytes, &error);
    EXPECT_TRUE(payload.has_value()) << "game.dat: " << error;
    return payload.value_or(std::vector<uint8_t>());
  }

  using Script = std::function<void(test::RoadScript&)>;

  // A game started for a script to play and a recorder to write down.
  struct ScriptedRun {
    ScriptedRun(int32_t seed, const std::optional<std::vector<uint8_t>>& start)
        : run(WithStart(Options(seed), start)), recorder(run), road(recorder) {}
    static replay::GameRunOptions WithStart(replay::GameRunOptions options,
                                            const std::optional<std::vector<uint8_t>>& start) {
      options.startSave = start;
      return options;
    }
    replay::GameRun run;
    replay::Recorder recorder;
    test::RoadScript road;
  };

  // Plays a road by its script; its replay, or nothing with the failure in the test.
  static std::optional<replay::Replay> Record(int32_t seed,
                                              const std::optional<std::vector<uint8_t>>& start,
                                              const Script& script) {
    ScriptedRun scripted(seed, start);
    std::string error;
    EXPECT_TRUE(scripted.run.Start(error)) << error;
    script(scripted.road);
    EXPECT_FALSE(scripted.road.failure()) << scripted.road.failure().value_or("");
    if (scripted.road.failure()) return std::nullopt;
    return scripted.recorder.Finish();
  }

  // The script's replay is the committed one, line for line; with TOLVARINE_UPDATE_REPLAYS=1 it
  // is rewritten instead.
  static void ExpectCommitted(const char* name, const replay::Replay& made) {
    if (Updating()) {
      std::string error;
      EXPECT_TRUE(replay::WriteReplayFile(DataFile(name).string(), made, error)) << error;
      std::cout << "rewrote " << DataFile(name) << " (" << made.frameCount << " frames)\n";
      return;
    }
    const std::vector<uint8_t> committed = ReadBytes(DataFile(name));
    const std::string difference =
        FirstDifferingLine(std::string(committed.begin(), committed.end()), FormatReplay(made));
    EXPECT_TRUE(difference.empty())
        << DataFile(name) << " is not what the script makes now, " << difference
        << "\nTOLVARINE_UPDATE_REPLAYS=1 rewrites it after a wanted change";
  }

  // Plays a committed replay through the real frame loop, comparing its marked frames with
  // their goldens, and prints what it cost.
  static replay::PlayResult PlayCommitted(const char* name) {
    std::string error;
    const auto recorded = replay::ReadReplayFile(DataFile(name).string(), error);
    EXPECT_TRUE(recorded) << error;
    if (!recorded) return {};
    replay::GameRunOptions options = Options(recorded->seed);
    if (!recorded->startSave.empty()) {
      options.startSave = replay::ReadStartSave(DataFile(name).string(), *recorded, error);
      EXPECT_TRUE(options.startSave) << error;
    }
    replay::GameRun run(options);
    EXPECT_TRUE(run.Start(error)) << error;
    int pictures = 0;
    const replay::PlayResult result =
        replay::Play(run, *recorded, [&](const replay::Picture& picture, const auto& pixels) {
          ++pictures;
          EXPECT_TRUE(test::MatchesGolden("replay-" + picture.name, pixels, engine::kClientWidth,
                                          engine::kClientHeight))
              << "frame " << picture.frame;
        });
    std::cout << name << ":\n" << replay::Report(result, recorded->frameCount);
    EXPECT_FALSE(result.divergence) << "the replay parted from its recording at frame "
                                    << result.divergence->frame << ": " << result.divergence->what;
    EXPECT_EQ(result.framesRun, recorded->frameCount);
    EXPECT_EQ(pictures, static_cast<int>(recorded->pictures.size()));
    std::string missing;
    for (const std::string& file : result.notFound) missing += " \"" + file + "\"";
    EXPECT_TRUE(result.notFound.empty()) << "data files asked for and not found:" << missing;
    return result;
  }

  // TOLVARINE_SEARCH_<what>_SEEDS=FROM-TO plays a script with each seed and prints how far it
  // got, stopping at the first that goes the whole road.
  void Search(const char* variable, const std::optional<std::vector<uint8_t>>& start,
              const std::function<std::string(test::RoadScript&)>& script) {
    const char* range = std::getenv(variable);
    if (!range) GTEST_SKIP() << variable << "=FROM-TO searches";
    int32_t from = 0;
    int32_t to = 0;
    ASSERT_EQ(std::sscanf(range, "%d-%d", &from, &to), 2);
    for (int32_t seed = from; seed <= to; ++seed) {
      const test::ScopedDataHome saves;
      ScriptedRun scripted(seed, start);
      std::string error;
      ASSERT_TRUE(scripted.run.Start(error)) << error;
      const std::string seen = script(scripted.road);
      std::cout << "seed " << seed << ": " << scripted.run.frame() << " frames, " << seen << "; "
                << scripted.road.failure().value_or("the whole road") << std::endl;
      if (!scripted.road.failure()) return;
    }
    ADD_FAILURE() << "no seed in " << range;
  }

  test::ScopedDataHome dataHome_;
  test::TempCurrentFolder folder_;
};

// How the main road's seed was found.
TEST_F(MainRoadReplayTest, SearchForAMainRoadSeed) {
  Search("TOLVARINE_SEARCH_ROAD_SEEDS", std::nullopt, [](test::RoadScript& road) {
    test::VisitLog v;
    test::PlayMainRoad(road, &v);
    return std::to_string(v.shatters) + " shatters, " + std::to_string(v.battlesWon) + " won, " +
           std::to_string(v.spoils) + " spoils, " + std::to_string(v.levelUps) + " level-ups, " +
           std::to_string(v.rushes) + " rushes, " + std::to_string(v.bossBattles) +
           " boss battles, left for " + v.leftFor;
  });
}

// How the ending road's seed was found.
TEST_F(MainRoadReplayTest, SearchForAnEndingRoadSeed) {
  const std::vector<uint8_t> start = LateGameSave();
  Search("TOLVARINE_SEARCH_ENDING_SEEDS", start, [](test::RoadScript& road) {
    test::EndingLog e;
    test::PlayTheEndingRoad(road, &e);
    return std::to_string(e.rushes) + " rushes, " +
           (e.finalBoss ? "the final boss" : "no final boss") + (e.credits ? ", the credits" : "");
  });
}

// The main road played by its script gives the committed replay again, line for line, and the
// save the road writes: the replay is made, not hand-edited, and the script still finds its way.
TEST_F(MainRoadReplayTest, TheScriptedMainRoadGivesTheCommittedReplay) {
  const auto made =
      Record(kMainRoadSeed, std::nullopt, [](test::RoadScript& road) { test::PlayMainRoad(road); });
  ASSERT_TRUE(made);
  const std::vector<uint8_t> save = WrittenSave();
  ASSERT_FALSE(save.empty());
  ExpectCommitted(kMainRoad, *made);
  if (Updating()) WriteBytes(DataFile(kMainRoadSave), save);
}

// The committed main road through the real frame loop, from the title through a new game, the
// clubroom, a visit to the first dungeon with its stage boss, a save and the end of the game, to
// the next session's continue: every check on the way matches, every data file the game asks
// for is there, the save it writes is the reference and the marked frames look like their
// goldens. Prints the frame count, the CPU time of update and queue per frame and the peak
// memory.
TEST_F(MainRoadReplayTest, TheMainRoadPlaysToTheReferenceSave) {
  PlayCommitted(kMainRoad);
  if (HasFailure()) return;
  const std::vector<uint8_t> reference = ReadBytes(DataFile(kMainRoadSave));
  ASSERT_FALSE(reference.empty()) << DataFile(kMainRoadSave);
  const std::string difference = FirstDifferingByte(reference, WrittenSave());
  EXPECT_TRUE(difference.empty()) << "game.dat differs from " << DataFile(kMainRoadSave) << " at "
                                  << difference;
}

// The ending road and its start save are what the script and the late game's recipe make.
TEST_F(MainRoadReplayTest, TheScriptedEndingRoadGivesTheCommittedReplay) {
  const std::vector<uint8_t> start = LateGameSave();
  ASSERT_FALSE(start.empty());
  if (Updating()) {
    WriteBytes(DataFile(kEndingRoadStart), start);
  } else {
    EXPECT_TRUE(FirstDifferingByte(ReadBytes(DataFile(kEndingRoadStart)), start).empty())
        << DataFile(kEndingRoadStart) << " is not what the late game saves now";
  }
  const test::ScopedDataHome saves;
  auto made =
      Record(kEndingRoadSeed, start, [](test::RoadScript& road) { test::PlayTheEndingRoad(road); });
  ASSERT_TRUE(made);
  made->startSave = kEndingRoadStart;
  ExpectCommitted(kEndingRoad, *made);
}

// A late game continued from the title to its last boss, the ending, the credits and the title.
TEST_F(MainRoadReplayTest, TheEndingRoadPlaysToTheCreditsAndTheTitle) {
  const replay::PlayResult result = PlayCommitted(kEndingRoad);
  EXPECT_GT(result.framesRun, 0);
}

}  // namespace
