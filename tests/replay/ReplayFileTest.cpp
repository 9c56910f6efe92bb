/*
 * Tests the replay text format. FormatReplay turns a Replay into one line per entry, ordered by
 * frame, and ParseReplay reads that text back, naming the faulty line when it refuses one. Whole
 * files go to disk and back through WriteReplayFile and ReadReplayFile, and ReadStartSave loads
 * the save that a header names from the folder of the replay. FirstDifference compares two
 * checkpoints and reports the first field that differs. Sample is the shared fixture for the round
 * trips.
 */
#include "ReplayFile.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"

namespace {

using replay::Checkpoint;
using replay::InputEvent;
using replay::InputKind;
using replay::ParseReplay;
using replay::Replay;

// Uses every input kind, one restart, a full checkpoint and an empty one, and a picture, so a
// single round trip covers every line form.
Replay Sample() {
  Replay r;
  r.seed = -42;
  r.inputs = {{0, InputKind::Focus, 0, {}, 1},
              {3, InputKind::KeyDown, SDL_SCANCODE_Z, {}, 0},
              {3, InputKind::Text, 0, "宮本 a", 0},
              {4, InputKind::KeyRepeat, SDL_SCANCODE_Z, {}, 0},
              {5, InputKind::KeyUp, SDL_SCANCODE_LSHIFT, {}, 0},
              {5, InputKind::KeyDown, SDL_SCANCODE_1, {}, 0},
              {8, InputKind::Close, 0, {}, 0}};
  // A restart is written as its frame and the new seed, here frame 6 with seed 99.
  r.restarts = {{6, 99}};
  // Fields in order: frame, scene, state, party, leader x, leader y, facing, random. 288.5 and
  // -96.25 are exact in binary floating point, so they print and parse back unchanged.
  r.checkpoints = {{4, "SCHOOL", 2, {6, 1, 3, 4}, 288.5f, -96.25f, 3, 754775542},
                   {8, "TITLE", 1, {}, 0, 0, 0, 0}};
  r.pictures = {{4, "school-2"}};
  // This must exceed the last entry's frame 8, since an entry on the end frame is refused as lying
  // past the end.
  r.frameCount = 9;
  return r;
}

TEST(ReplayFileTest, AReplayReadsBackAsItWasWritten) {
  const std::string text = replay::FormatReplay(Sample());
  // Entries of one frame keep their input order (up before down at 5). At frame 4 the input comes
  // first, then the check, then the picture. An empty party is written as "-", and a key is
  // written by its name, such as "Left Shift".
  EXPECT_EQ(text,
            "tolvarine-replay 1 seed -42\n"
            "0 focus 1\n"
            "3 down Z\n"
            "3 text 宮本 a\n"
            "4 repeat Z\n"
            "4 check SCHOOL 2 6,1,3,4 288.5 -96.25 3 754775542\n"
            "4 picture school-2\n"
            "5 up Left Shift\n"
            "5 down 1\n"
            "6 restart 99\n"
            "8 close\n"
            "8 check TITLE 1 - 0 0 0 0\n"
            "9 end\n");
  std::string error;
  const auto back = ParseReplay(text, error);
  ASSERT_TRUE(back) << error;
  // Equality after parsing shows the text loses no field of the Replay.
  EXPECT_EQ(*back, Sample());
}

TEST(ReplayFileTest, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
  std::string error;
  // "#44" gives a scancode by number, not by key name. Each "\r" before a newline is stripped, and
  // the "#" line and the empty line are skipped.
  const auto r = ParseReplay(
      "# made by hand\r\ntolvarine-replay 1 seed 7\r\n\r\n2 down #44\r\n3 end\r\n", error);
  ASSERT_TRUE(r) << error;
  EXPECT_EQ(r->seed, 7);
  ASSERT_EQ(r->inputs.size(), 1u);
  EXPECT_EQ(r->inputs[0].scancode, 44);
  // The frame count comes from the end line's frame.
  EXPECT_EQ(r->frameCount, 3);
}

// Every line is outside input: each fault is refused with its line, never read past.
TEST(ReplayFileTest, DamagedFilesAreRefusedWithTheirLine) {
  const std::string head = "tolvarine-replay 1 seed 1\n";
  // Errors from a single line start with "line N:", and checks over the whole file carry no line
  // number. Only the prefix is compared, so a message may add detail after it.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "empty file"},
      {"tolvarine-replay 2 seed 1\n1 end\n", "line 1: only version 1 is read"},
      {"tolvarine-replay 1 seed x\n1 end\n", "line 1: the header is"},
      {"tolvarine-replay 1 seed 99999999999\n1 end\n", "line 1: the header is"},
      {"replay 1 seed 1\n", "line 1: not a replay file"},
      {"tolvarine-replay 1 seed 1 save\n1 end\n", "line 1: a start save is a plain file name"},
      {"tolvarine-replay 1 seed 1 save ../game.dat\n1 end\n",
       "line 1: a start save is a plain file name"},
      {"tolvarine-replay 1 seed 1 save .dat\n1 end\n", "line 1: a start save is a plain file name"},
      {"tolvarine-replay 1 seed 1 save a b\n1 end\n", "line 1: a start save is a plain file name"},
      {"tolvarine-replay 1 seed 1 load a\n1 end\n", "line 1: a start save is a plain file name"},
      {head + "3 down Z\n", "no end line"},
      {head + "3 down Z\n2 up Z\n4 end\n", "line 3: the frames go down"},
      {head + "-1 down Z\n4 end\n", "line 2: a line starts with its frame"},
      {head + "100000001 end\n", "line 2: a line starts with its frame"},
      {head + "1 down\n4 end\n", "line 2: unknown key"},
      {head + "1 down Nokey\n4 end\n", "line 2: unknown key"},
      {head + "1 down #0\n4 end\n", "line 2: unknown key"},
      {head + "1 down #512\n4 end\n", "line 2: unknown key"},
      {head + "1 text \n4 end\n", "line 2: the text"},
      {head + "1 text " + std::string(32, 'a') + "\n4 end\n", "line 2: the text"},
      {head + "1 text \xE5\xAE\n4 end\n", "line 2: the text"},
      {head + "1 text \xC0\xAF\n4 end\n", "line 2: the text"},
      {head + "1 text \xED\xA0\x80\n4 end\n", "line 2: the text"},
      {head + "1 text a\tb\n4 end\n", "line 2: the text"},
      {head + "1 focus 2\n4 end\n", "line 2: focus is 0 or 1"},
      {head + "1 close now\n4 end\n", "line 2: unknown entry"},
      {head + "1 jump\n4 end\n", "line 2: unknown entry"},
      {head + "1 check TITLE 1 - 0 0 0\n4 end\n", "line 2: a check is"},
      {head + "1 check TITLE 1 1,2,3,4,5 0 0 0 0\n4 end\n", "line 2: a check is"},
      {head + "1 check TITLE 1 1,,2 0 0 0 0\n4 end\n", "line 2: a check is"},
      {head + "1 check TITLE 1 - nan 0 0 0\n4 end\n", "line 2: a check is"},
      {head + "1 check TITLE 1 - inf 0 0 0\n4 end\n", "line 2: a check is"},
      {head + "1 check TITLE 1 - 0 0 0 0 extra\n4 end\n", "line 2: a check is"},
      {head + "4 check TITLE 1 - 0 0 0 0\n4 end\n", "a check at frame 4 lies past the end"},
      {head + "1 picture ../x\n4 end\n", "line 2: a picture name"},
      {head + "4 picture a\n4 end\n", "a picture at frame 4 lies past the end"},
      {head + "4 end\n5 down Z\n", "line 3: nothing may follow the end"},
      {head + "4 down Z\n4 end\n", "an event at frame 4 lies past the end"},
      {head + "0 restart 5\n4 end\n", "line 2: a restart is"},
      {head + "2 restart five\n4 end\n", "line 2: a restart is"},
      {head + "4 restart 5\n4 end\n", "a restart at frame 4 lies past the end"},
      {head + "1 down " + std::string(600, 'Z') + "\n4 end\n", "line 2: longer than 512 bytes"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseReplay(c.text, error)) << c.text;
    // A prefix match keeps these cases valid when the messages gain more detail.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text << "\ngave: " << error;
  }
}

TEST(ReplayFileTest, AStartSaveIsNamedInTheHeaderAndReadFromBesideTheReplay) {
  Replay r = Sample();
  // The name must be a plain file name; the damaged-file cases refuse a path, a bare extension and
  // a name with a space.
  r.startSave = "late-game.start.game.dat";
  const std::string text = replay::FormatReplay(r);
  // The start save shows only as a "save <name>" suffix on the header.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "tolvarine-replay 1 seed -42 save late-game.start.game.dat");
  std::string error;
  const auto back = ParseReplay(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, r);

  test::TempDir dir;
  const std::string path = (dir.path() / "run.replay").string();
  // The save is looked for in the replay's own folder, so the read fails until that file is
  // written.
  EXPECT_FALSE(replay::ReadStartSave(path, r, error)) << "not there yet";
  {
    std::ofstream save(dir.path() / r.startSave, std::ios::binary);
    save << "saved";
  }
  const auto bytes = replay::ReadStartSave(path, r, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "saved");
  // One byte over the limit is enough for the save to be refused.
  std::filesystem::resize_file(dir.path() / r.startSave, replay::kMaxSaveBytes + 1);
  EXPECT_FALSE(replay::ReadStartSave(path, r, error)) << "larger than a save can be";
}

TEST(ReplayFileTest, AFileIsReadThroughATemporaryOneAndRefusedWhenNotThere) {
  test::TempDir dir;
  const std::string path = (dir.path() / "run.replay").string();
  std::string error;
  ASSERT_TRUE(replay::WriteReplayFile(path, Sample(), error)) << error;
  // After a successful write, no ".part" file may be left beside the replay.
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  const auto back = replay::ReadReplayFile(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, Sample());
  // A folder path is refused with a message that contains "not a file".
  EXPECT_FALSE(replay::ReadReplayFile(dir.path().string(), error));
  EXPECT_NE(error.find("not a file"), std::string::npos) << error;
  // A missing parent folder makes the write fail; it is not created.
  EXPECT_FALSE(replay::WriteReplayFile((dir.path() / "no" / "x").string(), Sample(), error));
}

// The first field that differs is told, in the order a reader looks for the cause.
TEST(ReplayFileTest, TheFirstDifferenceOfTwoChecksIsNamed) {
  // Each case below changes two fields, so the message shows which of them is checked first.
  const Checkpoint base{30, "SCHOOL", 2, {1, 2, 3, 4}, 288, 128, 3, 99};
  auto with = [&](auto change) {
    Checkpoint c = base;
    change(c);
    return c;
  };
  // Identical checkpoints give an empty string, not a message.
  EXPECT_EQ(replay::FirstDifference(base, base), "");
  // Scene and state both differ, and only the scene is named, so scene is checked before state.
  EXPECT_EQ(replay::FirstDifference(base, with([](Checkpoint& c) {
                                      c.scene = "DUNGEON";
                                      c.state = 5;
                                    })),
            "scene: expected SCHOOL, got DUNGEON");
  // State is checked before party.
  EXPECT_EQ(replay::FirstDifference(base, with([](Checkpoint& c) {
                                      c.state = 5;
                                      c.party = {};
                                    })),
            "scene state: expected 2, got 5");
  // Party is checked before the leader's position.
  EXPECT_EQ(replay::FirstDifference(base, with([](Checkpoint& c) {
                                      c.party = {1, 3, 4};
                                      c.leaderX = 0;
                                    })),
            "party: expected 1,2,3,4, got 1,3,4");
  // Position and facing form one field: a change in facing alone still prints both coordinates,
  // and it is named before the random seed.
  EXPECT_EQ(replay::FirstDifference(base, with([](Checkpoint& c) {
                                      c.leaderFacing = 1;
                                      c.random = 0;
                                    })),
            "leader position: expected 288,128 facing 3, got 288,128 facing 1");
  // The random seed is checked last, so it is named only when every other field matches.
  EXPECT_EQ(replay::FirstDifference(base, with([](Checkpoint& c) { c.random = 100; })),
            "random seed: expected 99, got 100");
}

}  // namespace
