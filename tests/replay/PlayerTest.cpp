#include "Player.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "GameRun.h"
#include "Recorder.h"
#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "platform/Folders.h"
#include "platform/Sjis.h"
#include "replay/MainRoad.h"
#include "scenes/title/TitleScene.h"

namespace {

namespace fs = std::filesystem;

// Short runs of the real game from its title, each with saves of its own.
class PlayerTest : public testing::Test {
 protected:
  static replay::GameRunOptions Options(bool record) {
    replay::GameRunOptions options;
    options.seed = 77;
    options.pushedEventsOnly = !record;
    options.recordWindowEvents = record;
    options.archiveFolder = fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path();
    return options;
  }

  // From the title: its menu, then the end chosen, until the game has quit.
  static replay::Replay RecordTheTitleToTheEnd() {
    replay::GameRun run(Options(false));
    std::string error;
    EXPECT_TRUE(run.Start(error)) << error;
    replay::Recorder recorder(run);
    test::RoadScript road(recorder);
    road.UntilScene("TITLE", 2);
    road.Tap(SDL_SCANCODE_DOWN);
    road.Tap(SDL_SCANCODE_Z);
    road.Until([] { return false; }, 100, "the end");
    EXPECT_TRUE(road.failure() && road.failure()->starts_with("the game quit"))
        << road.failure().value_or("the game did not quit");
    return recorder.Finish();
  }

  static replay::PlayResult PlayBack(const replay::Replay& recorded) {
    replay::GameRun run(Options(false));
    std::string error;
    EXPECT_TRUE(run.Start(error)) << error;
    return replay::Play(run, recorded);
  }

  test::ScopedDataHome dataHome_;
  test::TempCurrentFolder folder_;
};

TEST_F(PlayerTest, ARecordedRunPlaysBackAndAChangedOneSaysWhereItParts) {
  const replay::Replay recorded = RecordTheTitleToTheEnd();
  ASSERT_GE(recorded.checkpoints.size(), 2u);
  EXPECT_EQ(recorded.checkpoints.back().scene, "TITLE");
  // The last frame is the one in which the game quit: it has no tick and no check.
  EXPECT_EQ(recorded.checkpoints.back().frame, recorded.frameCount - 2);

  const replay::PlayResult same = PlayBack(recorded);
  EXPECT_FALSE(same.divergence) << same.divergence->what;
  EXPECT_EQ(same.framesRun, recorded.frameCount);
  EXPECT_EQ(same.cost.max >= same.cost.p99 && same.cost.p99 > 0, true);
  EXPECT_GT(same.peakMemoryKb, 0);
  EXPECT_TRUE(same.notFound.empty());

  // One frame late with the decide key: the fade starts later, and the first check after says so.
  replay::Replay late = recorded;
  for (replay::InputEvent& event : late.inputs) {
    if (event.scancode == SDL_SCANCODE_Z) ++event.frame;
  }
  const replay::PlayResult parted = PlayBack(late);
  ASSERT_TRUE(parted.divergence);
  EXPECT_EQ(parted.divergence->frame, recorded.checkpoints.at(1).frame);
  EXPECT_EQ(parted.divergence->what.substr(0, 12), "scene state:") << parted.divergence->what;

  // A recording that runs on after the game quit.
  replay::Replay longer = recorded;
  longer.frameCount += 10;
  const replay::PlayResult quit = PlayBack(longer);
  ASSERT_TRUE(quit.divergence);
  EXPECT_EQ(quit.divergence->frame, recorded.frameCount);
  EXPECT_EQ(quit.divergence->what,
            "the game quit in frame " + std::to_string(recorded.frameCount - 1) +
                "; the recording runs on to frame " + std::to_string(longer.frameCount));
}

// A later session: the game that quit starts again on the same saves, with a seed of its own.
TEST_F(PlayerTest, AGameThatQuitStartsAgainAndPlaysBack) {
  replay::GameRun run(Options(false));
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;
  EXPECT_FALSE(run.Restart(5, error)) << "not while it runs";
  EXPECT_EQ(error, "the game is still running");
  replay::Recorder recorder(run);
  test::RoadScript road(recorder);
  road.UntilScene("TITLE", 2);
  road.Tap(SDL_SCANCODE_DOWN);
  road.Hold(SDL_SCANCODE_Z, 100);  // still held when the game quits
  ASSERT_TRUE(run.quit());
  const int32_t quitFrame = run.frame() - 1;
  road.Restart(31);
  road.UntilScene("TITLE", 2);
  EXPECT_EQ(run.Check().random, 31) << "the title draws nothing";
  EXPECT_EQ(run.Check().frame, quitFrame + 20) << "the new title's fade";
  const replay::Replay recorded = recorder.Finish();
  ASSERT_EQ(recorded.restarts, (std::vector<replay::Restart>{{quitFrame + 1, 31}}));

  const replay::PlayResult same = PlayBack(recorded);
  EXPECT_FALSE(same.divergence) << same.divergence->what;
  EXPECT_EQ(same.framesRun, recorded.frameCount);

  replay::Replay early = recorded;
  ASSERT_FALSE(early.restarts.empty());
  --early.restarts.front().frame;
  const replay::PlayResult parted = PlayBack(early);
  ASSERT_TRUE(parted.divergence);
  EXPECT_EQ(parted.divergence->frame, quitFrame);
  EXPECT_EQ(parted.divergence->what,
            "the recording starts the game again here, but the game is still running");
}

// A run that starts from a save finds it in place when the title first looks.
TEST_F(PlayerTest, AStartSaveIsInPlaceBeforeTheTitleEnters) {
  std::vector<uint8_t> saved;
  {
    replay::GameRun first(Options(false));
    std::string error;
    ASSERT_TRUE(first.Start(error)) << error;
    saved = test::SaveALateGame();
    ASSERT_FALSE(saved.empty());
  }
  fs::remove(platform::SaveFolder() / "game.dat");
  replay::GameRunOptions options = Options(false);
  options.startSave = saved;
  replay::GameRun run(options);
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;
  const auto& title = *static_cast<scenes::TitleScene*>(run.GameScene("TITLE"));
  EXPECT_EQ(title.menu.size(), 3u) << "start, continue, end";
  EXPECT_EQ(title.cursor, 1) << "on continue";
}

// The window's own events: noted with the frame that takes them when recording, kept from the
// game when playing back, where only what the replay gives counts.
TEST_F(PlayerTest, TheWindowsOwnEventsAreNotedWhenRecordingAndKeptOutWhenPlaying) {
  auto push = [](SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
  };
  for (bool record : {true, false}) {
    SCOPED_TRACE(record ? "recording" : "playing");
    replay::GameRun run(Options(record));
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    for (int i = 0; i < 25; ++i) run.RunFrame();
    ASSERT_EQ(run.Check().state, 2) << "the title's menu";
    run.TakeWindowEvents();
    push(SDL_SCANCODE_Z, true);
    run.RunFrame();
    push(SDL_SCANCODE_Z, false);
    run.RunFrame();
    EXPECT_EQ(run.Check().state, record ? 3 : 2);
    const std::vector<replay::InputEvent> noted = run.TakeWindowEvents();
    if (record) {
      ASSERT_EQ(noted.size(), 2u);
      EXPECT_EQ(noted[0],
                (replay::InputEvent{25, replay::InputKind::KeyDown, SDL_SCANCODE_Z, {}, 0}));
      EXPECT_EQ(noted[1],
                (replay::InputEvent{26, replay::InputKind::KeyUp, SDL_SCANCODE_Z, {}, 0}));
    } else {
      EXPECT_TRUE(noted.empty());
    }
  }
}

TEST(ArchiveIndexNotFoundTest, EveryNameFoundNowhereIsListedOnce) {
  test::GameServices services;
  test::TempCurrentFolder folder;
  engine::ArchiveIndex& index = *engine::ArchiveIndex::Instance();
  index.Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  EXPECT_TRUE(index.LoadFile("item.txt"));
  {
    std::ofstream loose("loose.txt");
    loose << "x";
  }
  EXPECT_TRUE(index.LoadFile("loose.txt"));
  EXPECT_FALSE(index.LoadFile(SJIS("無い.txt")));
  EXPECT_FALSE(index.LoadTextFile("absent.txt"));
  EXPECT_FALSE(index.LoadFile(SJIS("無い.txt")));
  EXPECT_EQ(index.NotFound(), (std::set<std::string>{"absent.txt", SJIS("無い.txt")}));
  services.End();
}

}  // namespace
