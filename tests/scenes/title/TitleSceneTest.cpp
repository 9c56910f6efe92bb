#include "scenes/title/TitleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "data/GameData.h"
#include "data/SaveFixtures.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/files/LzssCodec.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/input/ScriptedInput.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Report.h"
#include "scenes/GameSetup.h"
#include "scenes/club/Club.h"
#include "scenes/club/ClubFixture.h"

namespace {

namespace fs = std::filesystem;
using Entry = scenes::TitleMenuEntry;
constexpr uint8_t kZ = 44, kUp = 200, kDown = 208;

class TitleSceneTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    platform::SetClock(&clock_);
    std::filesystem::remove_all(platform::SaveFolder());
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    scenes::ConnectGameServices();
  }
  void TearDown() override {
    if (entered_) scene_.Leave();
    std::filesystem::remove_all(platform::SaveFolder());
    services_.End();
    platform::SetClock(nullptr);
    QueuedQuadTest::TearDown();
  }
  void StartInput(int joypads) {
    input_.pads.resize(static_cast<size_t>(joypads));
    data::GameData::Instance();
    ASSERT_EQ(engine::InputDevice::Instance()->Init(
                  nullptr, std::make_unique<test::ScriptedSource>(&input_)),
              1);
  }
  void Enter() {
    scene_.Enter();
    entered_ = true;
  }
  // One frame with exactly these keys held.
  int Frame(std::vector<uint8_t> keys = {}) {
    input_.keys = {};
    for (uint8_t key : keys) input_.Key(key, true);
    clock_.Advance(33);
    engine::InputDevice::Instance()->Poll();
    return scene_.Update();
  }
  void PastTheFadeIn() {
    for (int frames = 0; scene_.state == scenes::TitleScene::kFadeIn; ++frames) {
      ASSERT_LT(frames, 1000) << "the fade never ended";
      Frame();
    }
  }
  void SaveAGame() {
    const std::vector<data::MemberRecord> members = test::SampleClubMembers();
    for (size_t i = 0; i < 2; ++i) data::Roster::Instance()->AddPartyMember(members.at(i));
    ASSERT_TRUE(data::GameData::Instance()->SaveGame());
    data::Roster::Instance()->Clear();
  }
  static void WriteSave(std::span<const uint8_t> payload) {
    std::deque<std::string> folders = {"Tolvarine", "Data"};
    ASSERT_TRUE(engine::LzssCodec().WriteCompressedFile(folders, "game.dat", payload));
  }
  // A fresh game's progress, then a club block of these members under this party count.
  static std::vector<uint8_t> SaveWithClub(const std::vector<data::MemberRecord>& party,
                                           const std::vector<data::MemberRecord>& club,
                                           std::optional<int32_t> partyCount = std::nullopt) {
    return test::PayloadBuilder()
        .EmptyProgress(data::SaveVersion::V1006)
        .ClubBlock(party, club, 568, {.partyCount = partyCount})
        .bytes;
  }
  // A save whose header tells a game but whose sections end at once.
  static void WriteUnreadableSave() {
    test::PayloadBuilder payload;
    payload.Header(data::kSaveHeaderWord, data::SaveSignature(data::SaveVersion::V1006));
    WriteSave(payload.bytes);
  }
  // Continue chosen over a save that cannot be continued, with the party of two an earlier game
  // left in the club: the menu stays, without continue, the club is as it was, and why is said in
  // one line.
  void ExpectContinueRefused(const std::string& line) {
    const std::vector<data::MemberRecord> members = test::SampleClubMembers();
    for (size_t i = 0; i < 2; ++i) data::Roster::Instance()->AddPartyMember(members.at(i));
    Enter();
    PastTheFadeIn();
    ASSERT_EQ(scene_.menu.at(static_cast<size_t>(scene_.cursor)), Entry::kContinue);
    platform::ReportCapture reports;
    EXPECT_EQ(Frame({kZ}), 0);
    EXPECT_EQ(reports.Take(), line);
    EXPECT_EQ(scene_.state, scenes::TitleScene::kMenu);
    EXPECT_EQ(scene_.menu, (std::deque<Entry>{Entry::kStart, Entry::kEnd}));
    EXPECT_EQ(scene_.cursor, 0);
    EXPECT_NE(scene_.nextSceneName, "SCHOOL");
    EXPECT_EQ(test::PartyIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(data::Roster::Instance()->ClubSize(), 0u);
  }

  platform::ManualClock clock_{1000};
  test::InputScript input_;
  scenes::TitleScene scene_;
  bool entered_ = false;
};

TEST_F(TitleSceneTest, TheMenuFollowsTheSaveAndTheJoypads) {
  struct Case {
    bool save;
    int joypads;
    std::deque<Entry> menu;
    int cursor;
  };
  const std::vector<Case> cases = {
      {false, 0, {Entry::kStart, Entry::kEnd}, 0},
      {true, 1, {Entry::kStart, Entry::kContinue, Entry::kInitJoypad, Entry::kEnd}, 1},
      {false, 1, {Entry::kStart, Entry::kInitJoypad, Entry::kEnd}, 0},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(platform::SaveFolder());
    engine::InputDevice::DestroyInstance();
    StartInput(c.joypads);
    if (c.save) SaveAGame();
    scenes::TitleScene scene;
    scene.Enter();
    EXPECT_EQ(scene.menu, c.menu) << c.save << " " << c.joypads;
    EXPECT_EQ(scene.cursor, c.cursor);
    scene.Leave();
  }
}

TEST_F(TitleSceneTest, FadesInThenWrapsTheCursorBothWays) {
  StartInput(0);
  Enter();
  EXPECT_FLOAT_EQ(scene_.fadeAlpha, 1.0f);
  int updates = 0;
  while (scene_.state == scenes::TitleScene::kFadeIn) {
    EXPECT_EQ(Frame(), 0);
    ASSERT_LT(++updates, 1000);
  }
  EXPECT_EQ(updates, 20);  // 0.05 at a time, until it falls below 0
  EXPECT_EQ(scene_.fadeAlpha, 0.0f);
  Frame({kUp});
  EXPECT_EQ(scene_.cursor, 1);  // from the first entry to the last
  Frame();
  Frame({kDown});
  EXPECT_EQ(scene_.cursor, 0);  // and past the last back to the first
}

TEST_F(TitleSceneTest, TheEndEntryFadesOutAndEndsTheGame) {
  StartInput(0);
  Enter();
  PastTheFadeIn();
  Frame({kUp});
  Frame();
  EXPECT_EQ(Frame({kZ}), 0);
  EXPECT_EQ(scene_.state, scenes::TitleScene::kFadeOut);
  EXPECT_TRUE(scene_.nextSceneName.empty());
  int updates = 1;
  while (Frame() == 0) ASSERT_LT(++updates, 1000);
  EXPECT_EQ(updates, 20);
  EXPECT_EQ(scene_.state, scenes::TitleScene::kFinished);
  EXPECT_EQ(Frame(), 1);
}

TEST_F(TitleSceneTest, StartResetsTheGameAtOnceAndLeadsToTheNewGame) {
  StartInput(0);
  Enter();
  PastTheFadeIn();
  data::GameData::Instance()->talkCounter = 77;
  Frame({kZ});
  EXPECT_EQ(scene_.nextSceneName, "NEWGAME");
  EXPECT_EQ(data::GameData::Instance()->talkCounter, 0);
}

TEST_F(TitleSceneTest, ContinueLoadsTheSaveBeforeTheFadeOut) {
  StartInput(0);
  SaveAGame();
  Enter();
  PastTheFadeIn();
  Frame({kZ});
  EXPECT_EQ(scene_.nextSceneName, "SCHOOL");
  EXPECT_EQ(data::Roster::Instance()->PartySize(), 2u);
}

// A save that gives no party is not continued into an empty school: the menu stays, without
// continue.
TEST_F(TitleSceneTest, ASaveWithoutAPartyKeepsTheMenuWithoutContinue) {
  StartInput(0);
  ASSERT_TRUE(data::GameData::Instance()->SaveGame());
  Enter();
  PastTheFadeIn();
  ASSERT_EQ(scene_.menu.at(static_cast<size_t>(scene_.cursor)), Entry::kContinue);
  platform::ReportCapture reports;
  Frame({kZ});
  EXPECT_NE(reports.Take().find("cannot be continued"), std::string::npos);
  EXPECT_EQ(scene_.state, scenes::TitleScene::kMenu);
  EXPECT_EQ(scene_.menu, (std::deque<Entry>{Entry::kStart, Entry::kEnd}));
  EXPECT_EQ(scene_.cursor, 0);
}

// An unreadable save is never continued, not even into the party an earlier game left in the
// club: the menu stays, without continue, and the club is as it was.
TEST_F(TitleSceneTest, AnUnreadableSaveKeepsTheMenuAndTheEarlierParty) {
  StartInput(0);
  WriteUnreadableSave();
  ExpectContinueRefused(
      "tolvarine: game.dat: the file ends before the monster knowledge; the save is not "
      "loaded\n");
}

// A save whose club block holds what no game writes (a party of 9 that would take in the club
// list) is refused like any damaged save.
TEST_F(TitleSceneTest, ASaveWithADamagedClubIsNotContinued) {
  StartInput(0);
  std::vector<data::MemberRecord> clubList;
  for (int32_t id = 10; id < 15; ++id) clubList.push_back(test::Member(id, "Club"));
  WriteSave(SaveWithClub(test::SampleClubMembers(), clubList, 9));
  ExpectContinueRefused(
      "tolvarine: game.dat: the club holds a party of 9, which no game writes; the save is not "
      "loaded\n");
}

// A "game.dat" that is no save at all offers no continue and is said once, not at every visit:
// a compressed file without a save, or text written over the file.
TEST_F(TitleSceneTest, AFileThatHoldsNoSaveIsSaidAtTheFirstVisitOnly) {
  StartInput(0);
  const fs::path file = platform::SaveFolder() / "game.dat";
  const struct {
    const char* what;
    std::function<void()> write;
    std::string line;
  } cases[] = {
      {"a compressed file without a save", [] { WriteSave({}); },
       "tolvarine: game.dat: holds no saved game (0 bytes unpacked); it is skipped\n"},
      {"a short text", [&] { test::WriteBytes(file, test::BytesOf("my best game yet\n")); },
       "tolvarine: game.dat: shorter than the 296-byte header\n"},
      {"a long text", [&] { test::WriteBytes(file, test::BytesOf(std::string(600, 'a'))); },
       "tolvarine: game.dat: unpacked size 1633771873 is over the limit of 16777216\n"},
  };
  for (const auto& c : cases) {
    data::GameData::DestroyInstance();  // a run of its own
    c.write();
    platform::ReportCapture reports;
    for (int visit = 0; visit < 3; ++visit) {
      scenes::TitleScene scene;
      scene.Enter();
      EXPECT_EQ(scene.menu, (std::deque<Entry>{Entry::kStart, Entry::kEnd})) << c.what;
      scene.Leave();
    }
    EXPECT_EQ(reports.Take(), c.line) << c.what;
  }
}

// A save the title was refused is said in one line and not offered again in the run, however
// often the title comes back, until a save is written over it.
TEST_F(TitleSceneTest, ARefusedSaveIsOfferedNoMoreUntilASaveIsWritten) {
  StartInput(0);
  const std::string odd = data::SaveSignature(data::SaveVersion::Unversioned) + " 9.9.9.9";
  const struct {
    const char* what;
    std::vector<uint8_t> payload;
    std::string line;
  } cases[] = {
      {"a party of 9", SaveWithClub(test::SampleClubMembers(), {test::Member(10, "Club")}, 9),
       "tolvarine: game.dat: the club holds a party of 9, which no game writes; the save is not "
       "loaded\n"},
      {"a member twice",
       SaveWithClub({test::Member(1, "Kanda"), test::Member(2, "Mori")}, {test::Member(2, "Mori")}),
       "tolvarine: game.dat: the club holds a member id of 2 twice, which no game writes; the "
       "save is not loaded\n"},
      {"no party", SaveWithClub({}, {test::Member(10, "Club")}),
       "tolvarine: game.dat: the club has no party; it cannot be continued\n"},
      {"another version", test::PayloadBuilder().Header(data::kSaveHeaderWord, odd).bytes,
       "tolvarine: game.dat: holds a save of a version this game does not read; it is "
       "skipped\n"},
  };
  for (const auto& c : cases) {
    if (entered_) scene_.Leave();
    entered_ = false;
    data::GameData::DestroyInstance();  // a run of its own
    WriteSave(c.payload);
    Enter();
    PastTheFadeIn();
    ASSERT_EQ(scene_.menu.at(static_cast<size_t>(scene_.cursor)), Entry::kContinue) << c.what;
    platform::ReportCapture reports;
    Frame({kZ});
    EXPECT_EQ(reports.Take(), c.line) << c.what;
    // Back from a lost battle or the credits, twice.
    for (int visit = 0; visit < 2; ++visit) {
      scene_.Leave();
      scene_.Enter();
      EXPECT_EQ(scene_.menu, (std::deque<Entry>{Entry::kStart, Entry::kEnd})) << c.what;
      EXPECT_EQ(scene_.cursor, 0) << c.what;
    }
    EXPECT_EQ(reports.Take(), "") << c.what;
  }
  // The clubroom writes a save: the next visit offers it, the pointer on it.
  SaveAGame();
  scene_.Leave();
  scene_.Enter();
  EXPECT_EQ(scene_.menu, (std::deque<Entry>{Entry::kStart, Entry::kContinue, Entry::kEnd}));
  EXPECT_EQ(scene_.cursor, 1);
}

TEST_F(TitleSceneTest, BackFromTheJoypadSetUpTheCursorStaysOnIt) {
  StartInput(1);
  Enter();
  PastTheFadeIn();
  Frame({kDown});
  Frame();
  Frame({kZ});
  EXPECT_EQ(scene_.nextSceneName, "CONFIGJOYPAD");
  scene_.Leave();
  scene_.Enter();
  EXPECT_EQ(scene_.menu.at(static_cast<size_t>(scene_.cursor)), Entry::kInitJoypad);
}

// A menu that shrank since the last visit never leaves the cursor past its end.
TEST_F(TitleSceneTest, ACursorPastAShrunkMenuWraps) {
  StartInput(0);
  scene_.cursor = 3;
  Enter();
  EXPECT_EQ(scene_.cursor, 0);
}

// Each entry has its own cursor x beside it; the entries themselves are centred at x 320.
TEST_F(TitleSceneTest, TheCursorStandsAtTheXOfTheEntryUnderIt) {
  StartInput(1);
  SaveAGame();
  Enter();
  PastTheFadeIn();
  ASSERT_EQ(scene_.menu,
            (std::deque<Entry>{Entry::kStart, Entry::kContinue, Entry::kInitJoypad, Entry::kEnd}));
  const float cursorX[] = {288, 270, 248, 290};
  for (int row = 0; row < 4; ++row) {
    scene_.cursor = row;
    scene_.Draw();
    const float y = 320.0f + 32.0f * static_cast<float>(row);
    std::vector<float> xs;
    for (const test::QueuedQuad& q : RenderQuads()) {
      if ((q.corners[0].y + q.corners[3].y) / 2 == y)
        xs.push_back((q.corners[0].x + q.corners[3].x) / 2);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{cursorX[row], 320.0f})) << "row " << row;
  }
}

TEST_F(TitleSceneTest, DrawsTheTitleTheEntriesAndTheCursor) {
  StartInput(0);
  Enter();
  PastTheFadeIn();
  scene_.Draw();
  std::vector<test::QueuedQuad> quads = RenderQuads();
  // Title, two entries, cursor; no fill once faded in.
  ASSERT_EQ(quads.size(), 4u);
  std::vector<std::pair<float, float>> centres;
  for (const test::QueuedQuad& q : quads) {
    centres.emplace_back((q.corners[0].x + q.corners[3].x) / 2,
                         (q.corners[0].y + q.corners[3].y) / 2);
    EXPECT_FLOAT_EQ(q.corners[0].z, engine::SpriteDepth(1, 0));
  }
  std::sort(centres.begin(), centres.end(), [](auto a, auto b) { return a.second < b.second; });
  EXPECT_EQ(centres[0], std::make_pair(320.0f, 120.0f));
  // The cursor on the start entry at x 288, beside the entry at y 320.
  EXPECT_FLOAT_EQ(centres[1].second, 320.0f);
  EXPECT_FLOAT_EQ(centres[2].second, 320.0f);
  EXPECT_TRUE(centres[1].first == 288.0f || centres[2].first == 288.0f);
  EXPECT_EQ(centres[3], std::make_pair(320.0f, 352.0f));

  // While fading, the black fill comes first on layer 0.
  scene_.state = scenes::TitleScene::kFadeOut;
  scene_.fadeAlpha = 0.5f;
  scene_.Draw();
  EXPECT_EQ(RenderQuads().size(), 5u);
  scene_.state = scenes::TitleScene::kFinished;
  scene_.Draw();
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
