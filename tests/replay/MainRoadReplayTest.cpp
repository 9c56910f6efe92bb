#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "engine/app/Shell.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/FileFixtures.h"
#include "platform/Folders.h"
#include "replay/MainRoad.h"

namespace {

namespace fs = std::filesystem;

// The seed the committed main road was recorded with.
constexpr int32_t kMainRoadSeed = 1234567;
constexpr uint32_t kMaxSaveBytes = 1 << 20;

fs::path ReplayPath() { return test::ReplayDataFolder() / "main-road.replay"; }
// The payload of the "game.dat" the road ends with, unpacked.
fs::path SavePath() { return test::ReplayDataFolder() / "main-road.game.dat"; }

// With TOLVARINE_UPDATE_REPLAYS=1 the scripted road rewrites the committed replay and its save,
// for a person to review and commit.
bool Updating() {
  const char* update = std::getenv("TOLVARINE_UPDATE_REPLAYS");
  return update && std::string(update) == "1";
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// A run of the whole game from the title on a clean machine: saves in a folder of its own, no
// loose file in the current folder, the sample pack beside the game.
class MainRoadReplayTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("XDG_DATA_HOME");
    if (previous) previousDataHome_ = previous;
    setenv("XDG_DATA_HOME", dataHome_.path().c_str(), 1);
  }
  void TearDown() override {
    if (previousDataHome_) {
      setenv("XDG_DATA_HOME", previousDataHome_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

  static replay::GameRunOptions Options(int32_t seed) {
    replay::GameRunOptions options;
    options.seed = seed;
    options.pushedEventsOnly = true;
    options.archiveFolder = fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path();
    return options;
  }

  // The written save's payload; empty when there is none.
  static std::vector<uint8_t> WrittenSave() {
    const std::vector<uint8_t> file = ReadBytes(platform::SaveFolder() / "game.dat");
    std::string error;
    auto payload = engine::DecodeCompressedFile(file, kMaxSaveBytes, &error);
    EXPECT_TRUE(payload.has_value()) << "game.dat: " << error;
    return payload.value_or(std::vector<uint8_t>());
  }

  test::TempDir dataHome_;
  std::optional<std::string> previousDataHome_;
  test::TempCurrentFolder folder_;
};

// The road played by its script gives the committed replay again, line for line: the replay is
// made, not hand-edited, and the script still finds its way through the game.
TEST_F(MainRoadReplayTest, TheScriptedRoadGivesTheCommittedReplay) {
  replay::GameRun run(Options(kMainRoadSeed));
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;
  replay::Recorder recorder(run);
  test::RoadScript road(recorder);
  test::PlayMainRoad(road);
  ASSERT_FALSE(road.failure()) << *road.failure();
  const replay::Replay made = recorder.Finish();
  const std::vector<uint8_t> save = WrittenSave();
  ASSERT_FALSE(save.empty());

  if (Updating()) {
    ASSERT_TRUE(replay::WriteReplayFile(ReplayPath().string(), made, error)) << error;
    std::ofstream out(SavePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(save.data()),
              static_cast<std::streamsize>(save.size()));
    ASSERT_TRUE(out.good());
    std::cout << "rewrote " << ReplayPath() << " (" << made.frameCount << " frames) and "
              << SavePath() << "\n";
    return;
  }
  const std::vector<uint8_t> committed = ReadBytes(ReplayPath());
  const std::string difference =
      FirstDifferingLine(std::string(committed.begin(), committed.end()), FormatReplay(made));
  EXPECT_TRUE(difference.empty())
      << ReplayPath() << " is not what the script makes now, " << difference
      << "\nTOLVARINE_UPDATE_REPLAYS=1 rewrites it after a wanted change";
}

// The committed replay through the real frame loop: every check on the way matches, every data
// file the game asks for is there, the save it writes is the reference and the marked frames look
// like their goldens. Prints the frame count, the CPU time of update and queue per frame and the
// process's peak memory.
TEST_F(MainRoadReplayTest, TheReplayPlaysTheRoadToTheReferenceSave) {
  std::string error;
  const auto recorded = replay::ReadReplayFile(ReplayPath().string(), error);
  ASSERT_TRUE(recorded) << error;
  replay::GameRun run(Options(recorded->seed));
  ASSERT_TRUE(run.Start(error)) << error;
  int pictures = 0;
  const replay::PlayResult result =
      replay::Play(run, *recorded, [&](const replay::Picture& picture, const auto& pixels) {
        ++pictures;
        EXPECT_TRUE(test::MatchesGolden("replay-" + picture.name, pixels, engine::kClientWidth,
                                        engine::kClientHeight))
            << "frame " << picture.frame;
      });
  std::cout << "main road replay:\n" << replay::Report(result, recorded->frameCount);

  ASSERT_FALSE(result.divergence) << "the replay parted from its recording at frame "
                                  << result.divergence->frame << ": " << result.divergence->what;
  EXPECT_EQ(result.framesRun, recorded->frameCount);
  EXPECT_EQ(pictures, static_cast<int>(recorded->pictures.size()));
  std::string missing;
  for (const std::string& name : result.notFound) missing += " \"" + name + "\"";
  EXPECT_TRUE(result.notFound.empty()) << "data files asked for and not found:" << missing;

  const std::vector<uint8_t> reference = ReadBytes(SavePath());
  ASSERT_FALSE(reference.empty()) << SavePath();
  const std::string difference = FirstDifferingByte(reference, WrittenSave());
  EXPECT_TRUE(difference.empty()) << "game.dat differs from " << SavePath() << " at " << difference;
}

}  // namespace
