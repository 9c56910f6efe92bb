/*
 * Drives SchoolScene one update at a time with hand-set input states and checks walking, walls,
 * talking, the door, the way down, the fade-out and what Draw queues. The fixture writes a message
 * table into a temporary current folder, giving each line a second page that is its own id. It
 * then fills the party and constructs and enters the scene, while an OpenerLog records which
 * windows the scene asks to open. Tests place the leader with PlaceAt and read results back
 * through the leader's trail point, the pending steps and the menu system.
 */
#include "scenes/school/SchoolScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "data/CharacterSheets.h"
#include "data/GameData.h"
#include "engine/app/SceneChangeRequest.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "scenes/school/SchoolFixture.h"

namespace {

namespace fs = std::filesystem;
using scenes::Club;
using scenes::SchoolScene;
using test::Opener;
using Calls = std::vector<test::OpenerLog::Call>;

// Every school line as two pages, the second its own id, so the box tells which line it shows;
// 305 is left out.
std::string LooseMessages() {
  // Each row is the id, then the first page, then the second; type 1 with n 1 gives "101,page,101"
  // and CRLF. Skipping 305 lets progress 5 reach the missing-line path.
  std::string table;
  for (int type = 1; type <= 5; ++type) {
    for (int n = 1; n <= 9; ++n) {
      const int id = type * 100 + n;
      if (id != 305) table += std::to_string(id) + ",page," + std::to_string(id) + "\r\n";
    }
  }
  return table;
}

// The school on the sample map and people, with a party of four, driven update by update with the
// input device's states set by hand and the messages of a loose table.
class SchoolSceneTest : public testing::Test {
 protected:
  test::GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    test::WriteBytes(folder_.path() / "メッセージ.txt", test::BytesOf(LooseMessages()));
    test::FillSchoolParty();
    scene = std::make_unique<SchoolScene>();
    scene->Enter();
  }
  void TearDown() override {
    // The scene goes before the services end. Clearing the global scene change request keeps a
    // request made in one test from reaching the next.
    scene.reset();
    services_.End();
    engine::ClearSceneChangeRequest();
  }

  // One update with what is held and whether decide was newly pressed.
  int Frame(int x, int y, bool decide = false) {
    engine::InputDevice& input = *engine::InputDevice::Instance();
    // Both states are reset on every call, so a direction or a decide press lasts only for that
    // one update; buttons[0] is decide.
    input.heldState = {};
    input.heldState.x = x;
    input.heldState.y = y;
    input.pressedState = {};
    input.pressedState.buttons[0] = decide ? 1 : 0;
    // The tests below see 0 while the scene runs and 1 once its fade-out has finished.
    return scene->Update();
  }
  static data::TrailPoint Leader() { return Club::Instance()->LeaderPosition(); }
  static void PlaceOnCell(float col, float row, float facing) {
    // Cells are 32 pixels, so cell (5, 7) is (160, 224).
    Club::Instance()->PlaceAt(col * 32, row * 32, facing);
  }
  static size_t Pending() { return Club::Instance()->pendingSteps().size(); }
  // Person type n sits at index n - 1, as the construction test checks.
  scenes::SchoolCharacter& Person(int type) { return *scene->people.at(type - 1); }
  static interface::MenuSystem& Menus() { return *interface::MenuSystem::Instance(); }
  // The page still waiting in the message box: the id of the line it shows.
  static std::string ShownLine() {
    const auto& pages = Menus().messageBox.pages;
    // Once the first page is shown, pages holds the second, which is the line's id.
    return pages.empty() ? "" : pages.front();
  }

  test::TempCurrentFolder folder_;
  // Declared between folder_ and scene, so it is destroyed after TearDown has already ended the
  // services; its destructor's Exists checks allow for that.
  test::OpenerLog openers;
  std::unique_ptr<SchoolScene> scene;
};

TEST_F(SchoolSceneTest, BuiltWithTheSchoolMapAndFivePeople) {
  EXPECT_EQ(scene->map.width(), 20);
  EXPECT_EQ(scene->map.height(), 15);
  ASSERT_EQ(scene->people.size(), 5u);
  for (int type = 1; type <= 5; ++type) EXPECT_EQ(Person(type).type, type);
  // One pack reference per person.
  EXPECT_EQ(engine::PackRegistry::Instance()->RefCount(data::kCharacterPack), 5);
  const SchoolScene fresh;
  EXPECT_EQ(fresh.state, 1);
  EXPECT_TRUE(fresh.nextSceneName.empty());
}

TEST_F(SchoolSceneTest, EnterPlacesThePartyBelowTheDoor) {
  Club::Instance()->visible = 0;
  // A pending change, a finished state, a half fade and a hidden party are set first, so Enter is
  // seen to reset each one.
  engine::RequestSceneChange("DUNGEON");
  scene->state = SchoolScene::kFinished;
  scene->fadeAlpha = 0.5f;
  scene->Enter();
  EXPECT_EQ(scene->state, SchoolScene::kWalking);
  EXPECT_EQ(scene->fadeAlpha, 1.0f);
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 0);
  EXPECT_TRUE(engine::g_sceneChangeRequest.sceneName.empty());
  EXPECT_EQ(Club::Instance()->visible, 1);
  // All 16 trail points start on cell (9, 4) facing down, one above the door row.
  ASSERT_EQ(Club::Instance()->trail().size(), 16u);
  for (const data::TrailPoint& point : Club::Instance()->trail()) {
    EXPECT_EQ(point.x, 288);
    EXPECT_EQ(point.y, 128);
    EXPECT_EQ(point.facing, 3);
  }
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(data::GameData::Instance()->bgmList.currentKey(), SJIS("大学"));
  // No fade-in: the walking update comes at once.
  EXPECT_EQ(Frame(0, 0), 0);
}

TEST_F(SchoolSceneTest, AStepTakesFourUpdatesAndTheVerticalAxisWins) {
  PlaceOnCell(5, 7, 3);
  // Up and right are held together, and the vertical axis wins. The leader moves 8 pixels from 224
  // to 216 and 3 steps stay pending, so a cell takes four updates.
  EXPECT_EQ(Frame(1, -1), 0);
  EXPECT_EQ(Leader().facing, 1);
  EXPECT_EQ(Leader().x, 160);
  EXPECT_EQ(Leader().y, 216);
  EXPECT_EQ(Pending(), 3u);
  // A new direction while the step is under way changes nothing.
  Frame(1, 0);
  EXPECT_EQ(Leader().facing, 1);
  Frame(-1, 0);
  Frame(0, 0);
  EXPECT_EQ(Leader().y, 192);
  EXPECT_EQ(Leader().x, 160);
  EXPECT_EQ(Pending(), 0u);
  // Only the horizontal axis: it walks that way.
  Frame(-1, 0);
  EXPECT_EQ(Leader().facing, 4);
  EXPECT_EQ(Leader().x, 152);
  EXPECT_TRUE(openers.calls.empty());
}

TEST_F(SchoolSceneTest, AWallTurnsTheLeaderWithoutAStep) {
  // Cell (1, 1) has walls to its left and above; with both axes held, the leader again faces up.
  PlaceOnCell(1, 1, 3);
  const struct {
    int x, y;
    float facing;
  } cases[] = {{-1, 0, 4}, {0, -1, 1}, {-1, -1, 1}};
  for (const auto& c : cases) {
    Frame(c.x, c.y);
    EXPECT_EQ(Leader().facing, c.facing);
    EXPECT_EQ(Leader().x, 32);
    EXPECT_EQ(Leader().y, 32);
    EXPECT_EQ(Pending(), 0u);
  }
}

TEST_F(SchoolSceneTest, WalkingIntoAPersonTurnsBothAndTakesNoStep) {
  // Person 3 stands on (11, 7).
  const struct {
    float col, row;
    int x, y;
    float leader, person;
  } cases[] = {
      {10, 7, 1, 0, 2, 4}, {12, 7, -1, 0, 4, 2}, {11, 6, 0, 1, 3, 1}, {11, 8, 0, -1, 1, 3}};
  for (const auto& c : cases) {
    // The leader faces the direction pressed and the person faces the opposite one: from (10, 7),
    // pressing right gives leader 2 and person 4.
    PlaceOnCell(c.col, c.row, 0);
    Person(3).facing = 3;
    Frame(c.x, c.y);
    EXPECT_EQ(Leader().facing, c.leader);
    EXPECT_EQ(Person(3).facing, c.person) << c.col << "," << c.row;
    EXPECT_EQ(Leader().x, c.col * 32);
    EXPECT_EQ(Leader().y, c.row * 32);
    EXPECT_EQ(Pending(), 0u);
  }
}

TEST_F(SchoolSceneTest, DecideWithNobodyAheadOpensTheCommandMenuWithoutEscape) {
  // After Enter the leader is on (9, 4) facing down, and the cell ahead, (9, 5), holds nobody.
  Frame(0, 0, true);
  EXPECT_EQ(openers.calls, (Calls{{Opener::CommandMenu, 0}}));
  EXPECT_EQ(Menus().TopWindow(), &scenes::FieldWindows::Instance()->commandMenu);
}

TEST_F(SchoolSceneTest, DecideFacingAPersonShowsTheLineOfTheProgress) {
  const struct {
    int type;
    int32_t bossBits;
    const char* line;
  } cases[] = {{3, 0, "301"},    {3, 1, "302"},   {1, 0x80, "109"},
               {5, 0x40, "508"}, {2, 0x3, "203"}, {4, -1, "409"}};
  for (const auto& c : cases) {
    data::GameData::Instance()->bossBits = c.bossBits;
    const scenes::SchoolCharacter& person = Person(c.type);
    // Stand above the person, facing down.
    PlaceOnCell(person.cellX, person.cellY - 1, 3);
    Frame(0, 0, true);
    ASSERT_TRUE(Menus().AnyOpen()) << c.line;
    EXPECT_EQ(Menus().TopWindow(), &Menus().messageBox);
    EXPECT_EQ(ShownLine(), c.line);
    // The person turns up, back towards the leader, who faces down.
    EXPECT_EQ(person.facing, 1);
    Menus().CloseAll();
  }
  EXPECT_TRUE(openers.calls.empty());
}

TEST_F(SchoolSceneTest, AMissingLineOpensNothingButThePersonTurns) {
  data::GameData::Instance()->bossBits = 0xF;  // progress 5: line 305, missing
  PlaceOnCell(10, 7, 2);
  Person(3).facing = 3;
  Frame(0, 0, true);
  EXPECT_FALSE(Menus().AnyOpen());
  EXPECT_TRUE(openers.calls.empty()) << "the press is used up, no command menu";
  // The person still turns to face the leader, who faces right.
  EXPECT_EQ(Person(3).facing, 4);
}

TEST(SchoolTalkProgress, OnePlusTheBitLengthOfTheBeatenBosses) {
  const struct {
    int32_t bits, progress;
  } cases[] = {{0, 1},    {1, 2},    {2, 3},     {3, 3}, {0x40, 8},
               {0x7F, 8}, {0x80, 9}, {0x100, 9}, {-1, 9}};
  // 0x40 has bit length 7, so progress 8; 0x100 would give 10 but is held at 9, as is -1.
  for (const auto& c : cases) EXPECT_EQ(scenes::TalkProgress(c.bits), c.progress) << c.bits;
}

TEST_F(SchoolSceneTest, DecideWhileSteppingOpensTheCommandMenu) {
  // Between cells nobody is ever ahead, not even the person the step walks towards.
  PlaceOnCell(11, 5, 3);
  // After one update the leader is at y 168, row 5.25, so the cell ahead is (11, 6.25), which does
  // not match person 3 on (11, 7).
  Frame(0, 1, true);
  EXPECT_EQ(Pending(), 3u);
  EXPECT_EQ(openers.calls, (Calls{{Opener::CommandMenu, 0}}));
  EXPECT_EQ(Person(3).facing, 3);
}

TEST_F(SchoolSceneTest, DecideInTheUpdateThatEndsAStepTalksFromTheNewCell) {
  PlaceOnCell(11, 5, 3);
  for (int i = 0; i < 3; ++i) Frame(0, 1);
  Frame(0, 0, true);
  EXPECT_EQ(Leader().y, 6 * 32);
  EXPECT_EQ(ShownLine(), "301");
  EXPECT_EQ(Person(3).facing, 1);
  EXPECT_TRUE(openers.calls.empty());
}

TEST_F(SchoolSceneTest, TheWayDownOpensOnceTheStepIsComplete) {
  for (float col : {2.0f, 3.0f}) {
    openers.calls.clear();
    PlaceOnCell(col, 13, 3);
    // Three updates leave the step one short, so the opener fires only on the update that lands on
    // row 14 below column 2 or 3.
    for (int i = 0; i < 3; ++i) Frame(0, 1);
    EXPECT_TRUE(openers.calls.empty()) << "not while walking onto the cell";
    Frame(0, 0);
    EXPECT_EQ(openers.calls, (Calls{{Opener::DungeonSelectMenu, 0}})) << col;
    // Unlike the clubroom door, the way down leaves the party shown.
    EXPECT_EQ(Club::Instance()->visible, 1);
    EXPECT_EQ(Menus().TopWindow(), &scenes::DungeonMenus::Instance()->dungeonSelect);
    // Standing on it opens nothing more.
    Menus().CloseAll();
    // Opening happens on arrival only, so another update on the same cell adds no call.
    Frame(0, 0);
    EXPECT_EQ(openers.calls.size(), 1u);
  }
  // Its walls lead nowhere.
  Menus().CloseAll();
  openers.calls.clear();
  PlaceOnCell(4, 13, 3);
  for (int i = 0; i < 4; ++i) Frame(0, 1);
  EXPECT_EQ(Leader().y, 13 * 32);
  EXPECT_TRUE(openers.calls.empty());
}

TEST_F(SchoolSceneTest, TheDoorOpensTheClubroomAndHidesTheParty) {
  // Up from (9, 4) towards door row 3: after three updates the leader is still between cells.
  for (int i = 0; i < 3; ++i) Frame(0, -1);
  EXPECT_TRUE(openers.calls.empty());
  EXPECT_EQ(Club::Instance()->visible, 1);
  Frame(0, -1);
  EXPECT_EQ(Leader().y, 96);
  EXPECT_EQ(openers.calls, (Calls{{Opener::ClubroomMenu, 0}}));
  EXPECT_EQ(Club::Instance()->visible, 0);
}

TEST_F(SchoolSceneTest, WhileAWindowIsOpenTheTopWindowTakesTheInput) {
  PlaceOnCell(10, 7, 2);
  Frame(0, 0, true);
  ASSERT_EQ(ShownLine(), "301");
  // The walk waits; decide turns the box's page instead of talking again.
  EXPECT_EQ(Frame(0, 1, true), 0);
  EXPECT_EQ(Leader().facing, 2);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(Menus().AnyOpen());
  EXPECT_TRUE(Menus().messageBox.pages.empty());
  Frame(0, 0, true);
  EXPECT_FALSE(Menus().AnyOpen());
  // With every window closed, the same input walks again.
  Frame(0, 1);
  EXPECT_EQ(Leader().facing, 3);
  EXPECT_EQ(Pending(), 3u);
}

TEST_F(SchoolSceneTest, AQuitRequestFadesToBlackInTwentyUpdates) {
  // An empty name still starts the fade. fadeAlpha is 0.05 after one update, as the next test
  // shows, and the twentieth update finishes it.
  engine::RequestSceneChange("");
  for (int i = 1; i < 20; ++i) ASSERT_EQ(Frame(0, 1), 0) << i;
  EXPECT_EQ(scene->state, SchoolScene::kFadingOut);
  EXPECT_EQ(Pending(), 0u) << "no walking while fading";
  EXPECT_EQ(Frame(0, 0), 1);
  EXPECT_EQ(scene->state, SchoolScene::kFinished);
  EXPECT_EQ(scene->fadeAlpha, 1.0f);
  // Finishing consumes the pending request, and the empty name gives no next scene.
  EXPECT_EQ(engine::g_sceneChangeRequest.pending, 0);
  EXPECT_TRUE(scene->GetNextSceneName().empty());
  // A finished scene keeps returning 1.
  EXPECT_EQ(Frame(0, 0), 1);
}

TEST_F(SchoolSceneTest, TheRequestedSceneBecomesTheNextScene) {
  Frame(0, 0, true);  // a window is open: the fade starts all the same
  engine::RequestSceneChange("DUNGEON");
  EXPECT_EQ(Frame(0, 0), 0);
  EXPECT_EQ(scene->state, SchoolScene::kFadingOut);
  EXPECT_FLOAT_EQ(scene->fadeAlpha, 0.05f);
  EXPECT_EQ(scene->GetNextSceneName(), "DUNGEON");
}

// What the scene queues, read back from the recording device.
class SchoolSceneDrawTest : public test::QueuedQuadTest {
 protected:
  void SetUp() override {
    QueuedQuadTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    test::FillSchoolParty();
    scene = std::make_unique<SchoolScene>();
    scene->Enter();
  }
  void TearDown() override {
    scene.reset();
    services_.End();
    QueuedQuadTest::TearDown();
  }
  static bool IsScreenFill(const test::QueuedQuad& q) {
    // A fill spans the whole 640 x 480 screen, corner to corner.
    return q.corners[0].x == 0 && q.corners[0].y == 0 && q.corners[3].x == 640 &&
           q.corners[3].y == 480;
  }
  test::TempCurrentFolder folder_;
  std::unique_ptr<SchoolScene> scene;
};

TEST_F(SchoolSceneDrawTest, MapPartyAndPeopleWithoutAFadeWhileWalking) {
  scene->Draw();
  int figures = 0, tiles = 0, fills = 0;
  for (const test::QueuedQuad& q : RenderQuads()) {
    // Figures draw at SpriteDepth(5, 0) and map tiles at SpriteDepth(8, 0), so counting by depth
    // separates them: 4 party members plus 5 people, and one tile per cell of the 20 x 15 map.
    figures += q.corners[0].z == engine::SpriteDepth(5, 0);
    tiles += q.corners[0].z == engine::SpriteDepth(8, 0);
    fills += IsScreenFill(q);
  }
  EXPECT_EQ(figures, 4 + 5);
  EXPECT_EQ(tiles, 20 * 15);
  EXPECT_EQ(fills, 0);
}

TEST_F(SchoolSceneDrawTest, TheFadeCoversTheSchoolUntilItIsFinished) {
  scene->state = SchoolScene::kFadingOut;
  scene->fadeAlpha = 0.5f;
  scene->Draw();
  const std::vector<test::QueuedQuad> quads = RenderQuads();
  ASSERT_FALSE(quads.empty());
  const test::QueuedQuad& last = quads.back();  // layer 0 comes last
  EXPECT_TRUE(IsScreenFill(last));
  // Alpha 0.5 of 255 is 127.5, queued as 0x7F over black.
  EXPECT_EQ(last.color, 0x7F000000u);
  EXPECT_EQ(last.corners[0].z, 0.0f);
  EXPECT_GT(quads.size(), 300u) << "the school is still drawn under the fill";

  scene->state = SchoolScene::kFinished;
  // A finished scene queues nothing at all, not even the map.
  scene->Draw();
  EXPECT_TRUE(RenderQuads().empty());
}

}  // namespace
