#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GoldenImage.h"
#include "data/GameData.h"
#include "engine/RandomGenerator.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/Scene.h"
#include "engine/app/Shell.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "platform/Clock.h"
#include "platform/Keyboard.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "scenes/FrameSnapshot.h"
#include "scenes/GameSetup.h"
#include "scenes/battle/Battle.h"
#include "scenes/battle/BattlePeer.h"
#include "scenes/floor/DungeonFloor.h"
#include "scenes/school/SchoolFixture.h"

namespace {

using scenes::BattleState;
using test::Snapshot;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The battle as the dungeon scene keeps it: updated and drawn every frame; whatever monsters
// stand to fight fall the moment their intro is over.
class OutcomeStage : public engine::Scene {
 public:
  int Update() override {
    if (battle->state() == BattleState::Turns || battle->state() == BattleState::AwaitingInput) {
      for (scenes::Enemy* enemy : battle->activeEnemies()) enemy->record.currentHp = 0;
      test::BattlePeer(*battle).EndTheTurn();
    }
    result = battle->Update();
    return 0;
  }
  void Enter() override {
    battle = std::make_unique<scenes::Battle>();
    battle->StartNormalBattle(36);
  }
  void Leave() override {}
  void Draw() override { battle->Draw(); }

  std::unique_ptr<scenes::Battle> battle;
  int result = 0;
};

// The whole program on the sample data with the real GL device, frames paced by the manual clock
// and keys through the SDL event queue.
class BattleOutcomeFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    shell_ = std::make_unique<engine::Shell>(scenes::GameShellConfig());
    ASSERT_EQ(shell_->InitInstance(), 1);
    test::FillSchoolParty();
    ASSERT_TRUE(scenes::DungeonFloor::Instance()->EnterDungeon(1, 0));
    // With the floor's boss beaten no stage boss can follow the fight.
    data::GameData::Instance()->RecordStageBossBeaten(
        scenes::DungeonFloor::Instance()->StageBossKey());
    engine::RandomGenerator::Instance()->SetSeed(31);
    auto stage = std::make_unique<OutcomeStage>();
    stage_ = stage.get();
    ASSERT_EQ(shell_->sceneManager()->RegisterScene("OUTCOME", std::move(stage)), 1);
    ASSERT_EQ(shell_->sceneManager()->ChangeScene("OUTCOME"), 1);
  }
  void TearDown() override {
    shell_.reset();
    platform::ClearKeyboardState();
    platform::SetClock(nullptr);
  }

  void Frame() {
    shell_->DispatchWaiting();
    clock_.Set(engine::FrameTimer::Instance()->value);
    shell_->FrameTick();
  }
  void Key(SDL_Scancode key) {
    for (bool down : {true, false}) {
      SDL_Event event{};
      event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.keysym.scancode = key;
      event.key.keysym.sym = SDL_GetKeyFromScancode(key);
      SDL_PushEvent(&event);
      Frame();
    }
  }
  bool FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int n = 0; n < limit && !done(); ++n) Frame();
    return done();
  }
  scenes::Battle& TheBattle() const { return *stage_->battle; }
  // The result window on top when it is one of that class, or null.
  template <class W>
  const W* TopAs() const {
    const std::deque<interface::Window*>& windows = TheBattle().outcome().resultWindows();
    return windows.empty() ? nullptr : dynamic_cast<const W*>(windows.back());
  }

  test::TempCurrentFolder folder_;  // no loose file in the way
  platform::ManualClock clock_{1000};
  std::unique_ptr<engine::Shell> shell_;
  OutcomeStage* stage_ = nullptr;  // the scene manager's
};

// Pixels of the rectangle where the two pictures differ, and near-white ones of the first.
struct Counts {
  int changed = 0;
  int light = 0;
};
Counts Compare(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& bare, int left,
               int top, int right, int bottom) {
  Counts counts;
  for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) {
    for (int x = std::max(left, 0); x < std::min(right, kWidth); ++x) {
      const uint32_t p = shown.at(static_cast<size_t>(y) * kWidth + x);
      counts.changed += (p & 0xFFFFFF) != (bare.at(static_cast<size_t>(y) * kWidth + x) & 0xFFFFFF);
      counts.light += (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
    }
  }
  return counts;
}

// The monsters beaten, one of them stands again to negotiate; the spoils give an item and the
// picker asks who receives it, over the battle: the golden outcome-frame.png.
TEST_F(BattleOutcomeFrameTest, TheResultWindowsStandOverTheBattle) {
  ASSERT_TRUE(FramesUntil([this] { return TheBattle().state() == BattleState::Negotiation; }))
      << "state " << static_cast<int>(TheBattle().state());
  const scenes::Enemy* monster = TheBattle().outcome().negotiationMonster();
  ASSERT_NE(monster, nullptr);
  EXPECT_EQ(monster->record.currentHp, 1);
  const interface::NegotiationMenu* options = TopAs<interface::NegotiationMenu>();
  ASSERT_NE(options, nullptr);
  FramesUntil([] { return false; }, 10);
  const std::vector<uint32_t> bare = Snapshot([this] {
    for (const auto& backdrop : TheBattle().backdrops()) backdrop->Draw();
  });
  const std::vector<uint32_t> menu = Snapshot([this] { stage_->Draw(); });

  // Spoils of the common band: an item to hand out.
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  int32_t seed = 1;
  for (; seed < 100000; ++seed) {
    random.SetSeed(seed);
    if (random.NextBelow(500) >= 400) break;
  }
  random.SetSeed(seed);
  Key(SDL_SCANCODE_Z);
  const scenes::ItemReceiverPicker* receivers = TopAs<scenes::ItemReceiverPicker>();
  ASSERT_NE(receivers, nullptr);
  const std::vector<uint32_t> shown = Snapshot([this] { stage_->Draw(); });
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * kHeight));
  EXPECT_TRUE(test::MatchesGolden("outcome-frame", shown, kWidth, kHeight));

  // The menu's four rows at (32, 32) before the decide.
  const Counts rows = Compare(menu, bare, 32, 32, 32 + options->rect.right, 32 + 72);
  EXPECT_GT(rows.light, 300) << "four rows of white text";
  // The picker: its question at the top left, the item's name beside it, the names of the party
  // and the equipment of the first of them.
  const scenes::ItemReceiverPicker& picker = *receivers;
  EXPECT_GT(Compare(shown, bare, 32, 32, 32 + picker.titleBox.rect.right, 50).light, 60);
  EXPECT_GT(Compare(shown, bare, 256, 32, 256 + picker.itemBox.rect.right, 50).light, 40);
  EXPECT_GT(Compare(shown, bare, 160, 96, 260, 96 + 90).light, 200) << "five rows of names";
  const int ex = static_cast<int>(picker.equipmentBox.x);
  const int ey = static_cast<int>(picker.equipmentBox.y);
  EXPECT_GT(Compare(shown, bare, ex, ey, ex + 160, ey + 90).light, 200) << "現在の装備";
  // The monster that negotiates, drawn again where it fell; the party panel along the bottom.
  const engine::Vec2 at = monster->position;
  EXPECT_GT(Compare(shown, bare, static_cast<int>(at.x) - 20, static_cast<int>(at.y) - 20,
                    static_cast<int>(at.x) + 20, static_cast<int>(at.y) + 20)
                .changed,
            300);
  EXPECT_GT(Compare(shown, bare, 200, 380, 440, 460).light, 300) << "the party panel";
  // Away from every window and figure the battle's backdrop shows as it is.
  EXPECT_EQ(Compare(shown, bare, 590, 10, 636, 60).changed, 0);

  // The first member takes it, and the battle ends.
  Key(SDL_SCANCODE_Z);
  EXPECT_EQ(TheBattle().state(), BattleState::End);
  FramesUntil([this] { return stage_->result != 0; }, 5);
  EXPECT_EQ(stage_->result, scenes::kBattleOver);
}

// The fact table lacks the dungeon's line: telling a fact finds nothing to tell, as when every
// fact is known, and the negotiation goes on with an empty box; nothing reaches the frame tick's
// message box, and the table's fault is said once.
TEST_F(BattleOutcomeFrameTest, AFactWithoutTheDungeonsLineLeavesTheNegotiationGoingOn) {
  struct BoxWatch {
    std::vector<std::string> texts;
    BoxWatch() {
      platform::SetMessageBoxHook(
          [this](const std::string&, const std::string& text) { texts.push_back(text); });
    }
    ~BoxWatch() { platform::SetMessageBoxHook({}); }
  } boxes;
  ASSERT_TRUE(FramesUntil([this] { return TheBattle().state() == BattleState::Negotiation; }));
  ASSERT_NE(TopAs<interface::NegotiationMenu>(), nullptr);
  test::WriteBytes(folder_.path() / "monsterdata.txt", test::BytesOf("1-2,1-2,1-2\r\n"));
  scenes::DungeonFloor::Instance()->dungeon = 2;
  platform::ReportCapture reports;

  Key(SDL_SCANCODE_DOWN);
  ASSERT_NE(TopAs<interface::NegotiationMenu>(), nullptr);
  EXPECT_EQ(TopAs<interface::NegotiationMenu>()->cursor, 1) << "the row that tells a fact";
  Key(SDL_SCANCODE_Z);
  EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : boxes.texts.front());
  EXPECT_EQ(TheBattle().state(), BattleState::Negotiation);
  const interface::MessageTextBox* box = TopAs<interface::MessageTextBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->pages.empty());
  EXPECT_EQ(reports.Take(),
            "tolvarine: monsterdata.txt: has no line for dungeon 2; no monster facts are told "
            "there\n");

  Key(SDL_SCANCODE_Z);
  FramesUntil([this] { return stage_->result != 0; }, 5);
  EXPECT_EQ(stage_->result, scenes::kBattleOver);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(reports.Take(), "");
}

}  // namespace
