/*
 * Drives the InputDevice singleton through a scripted input source and a manual clock, checking
 * key and button repeat timing, joypad axis thresholds, how keyboard and joypads combine, the
 * consuming new-press queries, configured decide and cancel buttons, and the disabled state. Each
 * fixture test sets raw readings in an InputScript, moves the clock with PollAt, and then reads
 * pressedState and heldState; Start must run Init first. The last two tests go through real SDL
 * key events and the platform scan-code table instead of the script.
 */
#include "engine/input/InputDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/input/ScriptedInput.h"
#include "platform/Clock.h"
#include "platform/EventPump.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"

namespace engine {
namespace {

// Keyboard scan codes as the platform reports them; ScanCodesOfTheGameKeys checks Z, Left, Right
// and Up against these same values.
constexpr uint8_t kZ = 44, kX = 45, kLeft = 203, kRight = 205, kUp = 200;

using Script = test::InputScript;
using test::ScriptedSource;

class InputDeviceTest : public testing::Test {
 protected:
  test::GameServices services_;
  // Every Poll takes its time from this clock, so repeat timing depends only on the times given to
  // PollAt.
  void SetUp() override { platform::SetClock(&clock_); }
  void TearDown() override {
    services_.End();
    platform::SetClock(nullptr);
  }
  // The singleton is set up anew in each test and Init returns 1 here; the script's pad count
  // becomes the joypad count the source reports.
  void Start(int joypads = 0) {
    script_.pads.resize(joypads);
    ASSERT_EQ(input_->Init(nullptr, std::make_unique<ScriptedSource>(&script_)), 1);
  }
  // One frame at time ms.
  void PollAt(uint32_t ms) {
    // The clock moves before Poll, so the poll sees this frame's time.
    clock_.Set(ms);
    input_->Poll();
  }
  // The high bit 0x80 marks a key or button as down.
  void Key(uint8_t code, bool down) { script_.keys[code] = down ? 0x80 : 0; }
  void Pad(int index, int button, bool down) {
    script_.pads.at(index).buttons[button] = down ? 0x80 : 0;
  }

  platform::ManualClock clock_;
  Script script_;
  InputDevice* input_ = InputDevice::Instance();
};

TEST_F(InputDeviceTest, AHeldDirectionRepeatsAfterHalfASecond) {
  Start();
  Key(kRight, true);
  std::vector<uint32_t> pressedAt;
  // Polling every 33 ms, the first poll at or past 500 ms after the last report is 528 (16 frames;
  // 495 falls short), and the next is 1056, which is 528 ms after that.
  for (uint32_t t = 0; t <= 1100; t += 33) {
    PollAt(t);
    EXPECT_EQ(input_->heldState.x, 1) << t;
    if (input_->pressedState.x != 0) {
      EXPECT_EQ(input_->pressedState.x, 1);
      pressedAt.push_back(t);
    }
  }
  EXPECT_EQ(pressedAt, (std::vector<uint32_t>{0, 528, 1056}));
}

TEST_F(InputDeviceTest, AHeldButtonRepeatsAfterTwoSeconds) {
  Start();
  Key(kZ, true);
  std::vector<uint32_t> pressedAt;
  // Buttons repeat after 2000 ms: 61 frames give 2013 (1980 falls short), and 122 frames give
  // 4026, which is 2013 ms after it.
  for (uint32_t t = 0; t <= 4100; t += 33) {
    PollAt(t);
    if (input_->pressedState.buttons[0]) pressedAt.push_back(t);
  }
  EXPECT_EQ(pressedAt, (std::vector<uint32_t>{0, 2013, 4026}));
}

TEST_F(InputDeviceTest, JoypadThresholds) {
  Start(1);
  struct Case {
    int32_t x;
    int32_t pressed;
    int32_t held;
  };
  // The source's axis runs from -1000 to 1000, and only a value beyond 500 either way counts. Held
  // then reports 500 with the sign, even at -1000.
  const Case cases[] = {{-500, 0, 0},  {-501, -1, -500}, {500, 0, 0},
                        {501, 1, 500}, {0, 0, 0},        {-1000, -1, -500}};
  uint32_t t = 0;
  for (const Case& c : cases) {
    // Centering the axis first makes each case a fresh press rather than a held one.
    script_.pads[0].x = 0;
    PollAt(t += 33);
    script_.pads[0].x = c.x;
    PollAt(t += 33);
    EXPECT_EQ(input_->pressedState.x, c.pressed) << c.x;
    EXPECT_EQ(input_->heldState.x, c.held) << c.x;
  }
}

TEST_F(InputDeviceTest, DevicesCombineAndLeftWins) {
  Start(1);
  Key(kLeft, true);
  // The pad pushes right while the keyboard pushes left, and the keyboard's left wins for x; y
  // comes from the pad alone. The two devices are the keyboard plus one pad.
  script_.pads[0].x = 1000;
  script_.pads[0].y = 800;
  PollAt(0);
  EXPECT_EQ(input_->pressedState.x, -1);
  EXPECT_LT(input_->heldState.x, 0);
  EXPECT_EQ(input_->pressedState.y, 1);
  EXPECT_GT(input_->heldState.y, 0);
  EXPECT_EQ(input_->deviceCount, 2);
}

TEST_F(InputDeviceTest, AnyNewPressConsumesButtonsButNotDirections) {
  Start(1);
  PollAt(0);
  EXPECT_EQ(input_->AnyNewPress(), 0);
  Key(kX, true);
  PollAt(33);
  EXPECT_EQ(input_->AnyNewPress(), 1);
  // A new button press is reported once, because the first query consumes it.
  EXPECT_EQ(input_->AnyNewPress(), 0);
  PollAt(66);
  EXPECT_EQ(input_->AnyNewPress(), 0);  // still held: not new
  Key(kUp, true);
  PollAt(99);
  EXPECT_EQ(input_->AnyNewPress(), 1);
  // A direction is not consumed, so the same press answers 1 again.
  EXPECT_EQ(input_->AnyNewPress(), 1);
  // Joypad 1 counts too, any of its eight buttons.
  Pad(0, 6, true);
  PollAt(132);
  EXPECT_EQ(input_->AnyJoypadNewPress(), 1);
  EXPECT_EQ(input_->AnyJoypadNewPress(), 0);
}

TEST_F(InputDeviceTest, ConfiguredJoypadButtonsGiveDecideAndCancel) {
  Start(1);
  // Pad button 3 becomes decide (buttons[0]) and 5 becomes cancel (buttons[1]); decide repeats at
  // 2013 ms like a keyboard button.
  input_->SetJoypadButtons([] { return JoypadButtons{3, 5}; });
  Pad(0, 3, true);
  std::vector<uint32_t> decideAt;
  for (uint32_t t = 0; t <= 2100; t += 33) {
    PollAt(t);
    if (input_->pressedState.buttons[0]) decideAt.push_back(t);
    EXPECT_EQ(input_->pressedState.buttons[3], 0);
  }
  EXPECT_EQ(decideAt, (std::vector<uint32_t>{0, 2013}));
  Pad(0, 3, false);
  Pad(0, 5, true);
  PollAt(3000);
  EXPECT_EQ(input_->pressedState.buttons[1], 1);
  EXPECT_EQ(input_->pressedState.buttons[0], 0);
  // Button 0 is neither now: nothing pressed, yet the raw queries see it.
  Pad(0, 0, true);
  PollAt(3033);
  EXPECT_EQ(input_->pressedState.buttons[0], 0);
  // GetNewJoypadButton reports the raw index once and then -1; AnyNewPress still sees the press
  // after that.
  EXPECT_EQ(input_->GetNewJoypadButton(), 0);
  EXPECT_EQ(input_->GetNewJoypadButton(), -1);
  EXPECT_EQ(input_->AnyNewPress(), 1);
}

TEST_F(InputDeviceTest, OneButtonCanBeBothDecideAndCancel) {
  Start(1);
  input_->SetJoypadButtons([] { return JoypadButtons{2, 2}; });
  Pad(0, 2, true);
  PollAt(0);
  EXPECT_EQ(input_->pressedState.buttons[0], 1);
  EXPECT_EQ(input_->pressedState.buttons[1], 1);
}

TEST_F(InputDeviceTest, AnInactiveWindowReportsNothingAndAHeldKeyIsNewOnReturn) {
  Start(1);
  Key(kZ, true);
  Key(kRight, true);
  Pad(0, 0, true);
  PollAt(0);
  ASSERT_EQ(input_->pressedState.buttons[0], 1);
  // While disabled, every query reads nothing pressed or held, though the script still holds the
  // keys down.
  input_->disabled = 1;
  for (uint32_t t = 33; t < 330; t += 33) {
    PollAt(t);
    EXPECT_EQ(input_->pressedState.buttons[0], 0);
    EXPECT_EQ(input_->pressedState.x, 0);
    EXPECT_EQ(input_->heldState.x, 0);
    EXPECT_EQ(input_->heldState.buttons[0], 0);
    EXPECT_EQ(input_->AnyNewPress(), 0);
    EXPECT_EQ(input_->GetNewJoypadButton(), -1);
  }
  input_->disabled = 0;
  // Back from disabled, keys and buttons that are still held count as new presses, long before any
  // 2000 ms repeat.
  PollAt(330);
  EXPECT_EQ(input_->pressedState.buttons[0], 1);
  EXPECT_EQ(input_->pressedState.x, 1);
  EXPECT_EQ(input_->AnyNewPress(), 1);
  EXPECT_EQ(input_->GetNewJoypadButton(), 0);
}

TEST_F(InputDeviceTest, AtMostFiveJoypads) {
  // Six pads are given and six devices counted: the keyboard and five pads.
  Start(6);
  EXPECT_EQ(input_->deviceCount, 6);
}

TEST_F(InputDeviceTest, WithoutDevicesNothingIsPressed) {
  // With no source, Init returns 0, and polling still runs with no devices.
  EXPECT_EQ(input_->Init(nullptr, nullptr), 0);
  PollAt(0);
  EXPECT_EQ(input_->deviceCount, 0);
  EXPECT_EQ(input_->AnyNewPress(), 0);
  EXPECT_EQ(input_->GetNewJoypadButton(), -1);
}

TEST(InputDeviceKeyboard, RealKeyEventsReachTheKeyboardState) {
  test::GameServices services;
  ASSERT_TRUE(platform::InitVideo());
  platform::ManualClock clock;
  platform::SetClock(&clock);
  InputDevice* input = InputDevice::Instance();
  // Init is given no source here; the key events below reach it only through the event pump.
  ASSERT_EQ(input->Init(nullptr), 1);
  platform::EventPump pump;
  auto push = [](Uint32 type, SDL_Scancode code) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  auto drain = [&pump] {
    platform::Event event;
    // Drains the queued events, stopping after 1000 so a pump that keeps returning events cannot
    // hang the test.
    for (int i = 0; i < 1000 && pump.Get(event); ++i) {
    }
  };
  push(SDL_KEYDOWN, SDL_SCANCODE_Z);
  push(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  drain();
  input->Poll();
  EXPECT_EQ(input->pressedState.buttons[0], 1);
  EXPECT_EQ(input->pressedState.x, -1);
  push(SDL_KEYUP, SDL_SCANCODE_Z);
  push(SDL_KEYUP, SDL_SCANCODE_LEFT);
  drain();
  // The clock moves between polls, so this is a later frame.
  clock.Advance(33);
  input->Poll();
  EXPECT_EQ(input->heldState.buttons[0], 0);
  EXPECT_EQ(input->heldState.x, 0);
  services.End();
  // Clears the keyboard state that the pushed events left behind.
  platform::ClearKeyboardState();
  platform::SetClock(nullptr);
}

TEST(InputDeviceKeyboard, ScanCodesOfTheGameKeys) {
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_Z), 44);
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_F), 33);
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_A), 30);
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_LEFT), 203);
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_RIGHT), 205);
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_UP), 200);
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_DOWN), 208);
  // A key without a game code maps to 0.
  EXPECT_EQ(platform::ScanCodeOf(SDL_SCANCODE_AUDIOPLAY), 0);
}

}  // namespace
}  // namespace engine
