/*
 * Drives engine::Shell against a real SDL window, with a manual clock and a RecordingScene named
 * TITLE that the config registers. The tests check that the scene is entered while the window is
 * still hidden, and that every quit road runs the teardown steps once and in order. They also
 * check that an exception thrown from a tick is shown in a message box, and that SDL key, text and
 * focus events become the engine's character queue and activity flags. Most tests set onUpdate
 * before calling Config(), because the scene copies it when the shell registers the scene.
 */
#include "engine/app/Shell.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "TestInput.h"
#include "TestSupport.h"
#include "engine/app/FrameTimer.h"
#include "engine/app/RecordingScene.h"
#include "engine/app/TypedText.h"
#include "engine/input/InputDevice.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"

namespace {

using test::RecordingScene;
using Log = std::vector<std::string>;

struct ShellTest : testing::Test {
  // The shell makes graphics and sound, which the test's own two steps leave up.
  test::GameServices services;
  // The manual clock starts at 1000 and is installed for the shell in SetUp.
  platform::ManualClock clock{1000};
  Log log;
  RecordingScene* title = nullptr;
  std::function<int(RecordingScene&)> onUpdate;

  void SetUp() override { platform::SetClock(&clock); }
  // Clears the process-wide clock, the message box hook and the character queue so that the next
  // test starts without them.
  void TearDown() override {
    platform::SetClock(nullptr);
    platform::SetMessageBoxHook({});
    engine::WmCharQueue.clear();
  }

  engine::ShellConfig Config() {
    return {
        [this](engine::SceneManager& manager) {
          auto scene = std::make_unique<RecordingScene>("TITLE", log);
          title = scene.get();
          title->onUpdate = onUpdate;
          title->onEnter = [this] {
            // Logs whether the main window was visible when TITLE was entered.
            log.push_back(engine::MainWindow->visible() ? "shown" : "hidden");
          };
          manager.RegisterScene("TITLE", std::move(scene));
        },
        {
            {"input",
             [this] {
               log.push_back("input");
               engine::InputDevice::DestroyInstance();
             }},
            {"timer",
             [this] {
               log.push_back("timer");
               engine::FrameTimer::DestroyInstance();
             }},
        },
        "TITLE",
    };
  }

  // What happened from the first quit road on.
  Log TailFrom(const std::string& entry) {
    // If the entry is missing, find returns end and the tail is empty, which fails any comparison
    // with a non-empty log.
    auto it = std::find(log.begin(), log.end(), entry);
    return Log(it, log.end());
  }
};

// Queues the same SDL_QUIT event that closing the window produces.
void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

// The game's own process ends right after its teardown: there, and nowhere else, the steps that
// only free what the system takes back are left to the exit.
TEST_F(ShellTest, OnlyTheProcessExitSkipsTheStepsMarkedSkip) {
  // Both modes run in one test, with a fresh config built on each pass because the shell takes it
  // by move.
  for (const bool endsProcess : {false, true}) {
    Log ran;
    engine::ShellConfig config;
    config.teardown = {
        {"writes", [&ran] { ran.push_back("writes"); }, {}, engine::AtExit::Run},
        {"frees", [&ran] { ran.push_back("frees"); }, {}, engine::AtExit::Skip},
        {"joins", [&ran] { ran.push_back("joins"); }, {}, engine::AtExit::Run},
    };
    config.endsProcess = endsProcess;
    { engine::Shell shell(std::move(config)); }
    EXPECT_EQ(ran, endsProcess ? (Log{"writes", "joins"}) : (Log{"writes", "frees", "joins"}))
        << "ends the process: " << endsProcess;
  }
}

TEST_F(ShellTest, TitleIsEnteredBeforeTheWindowShows) {
  engine::Shell shell(Config());
  ASSERT_EQ(shell.InitInstance(), 1);
  // "hidden" follows TITLE.Enter, so Enter runs before the window is shown. The visible check
  // after it shows that the window is shown before InitInstance returns 1.
  EXPECT_EQ(log, (Log{"TITLE.Enter", "hidden"}));
  EXPECT_TRUE(engine::MainWindow->visible());
  int w = 0, h = 0;
  engine::MainWindow->ClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(ShellTest, BothQuitRoadsTearDownTheSameWay) {
  Log roads[2];
  for (int road = 0; road < 2; ++road) {
    log.clear();
    onUpdate = [road](RecordingScene& scene) {
      // Each road plays three updates. Road 0 then returns 1, and road 1 queues a quit event and
      // keeps returning 0.
      if (scene.updates < 3) return 0;
      if (road == 0) return 1;  // the scene asks to quit (empty next-scene name)
      PushQuit();               // the player closes the window
      return 0;
    };
    engine::Shell shell(Config());
    EXPECT_EQ(shell.Run(), 0);
    EXPECT_TRUE(shell.tornDown());
    roads[road] = TailFrom("TITLE.~");
  }
  EXPECT_EQ(roads[0], (Log{"TITLE.~", "input", "timer"}));
  // Both roads must produce exactly the same teardown tail.
  EXPECT_EQ(roads[1], roads[0]);
}

TEST_F(ShellTest, CloseAndQuitInOnePassTearDownOnce) {
  onUpdate = [](RecordingScene& scene) {
    if (scene.updates < 2) return 0;
    PushQuit();
    // Both quit roads fire on the same update, yet the expected tail lists each teardown step only
    // once.
    return 1;  // posts the destroy message behind the close request
  };
  engine::Shell shell(Config());
  EXPECT_EQ(shell.Run(), 0);
  EXPECT_EQ(TailFrom("TITLE.~"), (Log{"TITLE.~", "input", "timer"}));
}

TEST_F(ShellTest, NoTickRunsAfterTheTeardown) {
  // Quits on the second update, so exactly two updates are logged, and none of them after the
  // scene is deleted.
  onUpdate = [](RecordingScene& scene) { return scene.updates >= 2 ? 1 : 0; };
  engine::Shell shell(Config());
  shell.Run();
  Log tail = TailFrom("TITLE.~");
  EXPECT_EQ(std::count(tail.begin(), tail.end(), "TITLE.Update"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "TITLE.Update"), 2);
}

TEST_F(ShellTest, ExceptionFromATickIsShownOnceAndPlayGoesOn) {
  std::vector<std::pair<std::string, std::string>> boxes;
  platform::SetMessageBoxHook([&](const std::string& caption, const std::string& text) {
    boxes.emplace_back(caption, text);
  });
  onUpdate = [](RecordingScene& scene) -> int {
    // The first update throws. The second returns 0 and the third returns 1, so three updates
    // prove that play went on after the exception.
    if (scene.updates == 1) throw std::out_of_range("vector::_M_range_check");
    return scene.updates >= 3 ? 1 : 0;
  };
  engine::Shell shell(Config());
  EXPECT_EQ(shell.Run(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  // The box has an empty caption and the exception's what() text as its message.
  EXPECT_EQ(boxes[0].first, "");
  EXPECT_EQ(boxes[0].second, "vector::_M_range_check");
  EXPECT_EQ(std::count(log.begin(), log.end(), "TITLE.Update"), 3);
}

TEST_F(ShellTest, TypedCharactersArriveAsShiftJisBytesWithoutRepeats) {
  engine::Shell shell(Config());
  ASSERT_EQ(shell.InitInstance(), 1);
  // Handles the events from startup first, and the queue is then emptied so that only the pushed
  // keys below are counted.
  shell.DispatchWaiting();
  engine::WmCharQueue.clear();
  const engine::TypedTextRequest typing;

  using test::PushKey;
  using test::PushText;
  PushKey(SDL_SCANCODE_A, true);
  PushText("あ");
  PushKey(SDL_SCANCODE_A, false);
  PushKey(SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDL_SCANCODE_A, true, true);  // auto-repeat: neither its text nor the key counts
  PushText("a");
  PushKey(SDL_SCANCODE_RETURN, true, true);
  PushKey(SDL_SCANCODE_A, false);
  PushText("😀");  // no Shift-JIS form
  PushKey(SDL_SCANCODE_RETURN, true);
  // Released again, as the keyboard was.
  PushKey(SDL_SCANCODE_BACKSPACE, false);
  PushKey(SDL_SCANCODE_RETURN, false);
  shell.DispatchWaiting();

  std::vector<uint32_t> codes;
  for (const engine::WmCharEvent& e : engine::WmCharQueue) codes.push_back(e.code);
  // The two Shift-JIS bytes of "あ", then backspace (8) and the non-repeated Return (13). The
  // repeated 'a', the repeated Return and the emoji add nothing.
  EXPECT_EQ(codes, (std::vector<uint32_t>{0x82, 0xA0, 8, 13}));
}

TEST_F(ShellTest, FocusChangesSwitchInputOffAndOn) {
  engine::Shell shell(Config());
  ASSERT_EQ(shell.InitInstance(), 1);
  shell.DispatchWaiting();
  // Losing focus sets AppActive to 0 and disables the input device, and gaining focus reverses
  // both, as checked after each event.
  for (Uint8 focus : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = focus;
    SDL_PushEvent(&event);
    shell.DispatchWaiting();
    bool gained = focus == SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_EQ(engine::AppActive, gained ? 1 : 0);
    EXPECT_EQ(engine::InputDevice::Instance()->disabled, gained ? 0 : 1);
  }
}

}  // namespace
