/*
 * Turns raw keyboard and joypad readings from a platform input source into per-frame held and
 * pressed states, with auto-repeat. Init opens the source and derives axis thresholds for each
 * joypad. Poll, called once a frame, reads device 0 (the keyboard) and devices 1 onward (the
 * joypads). It runs each direction and button through that device's repeat record and merges the
 * results into heldState and pressedState. The new-press queries then compare this frame's held
 * state of the keyboard and joypad 1 with snapshots Poll took before clearing.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>

#include "platform/Clock.h"

namespace engine {
namespace {

// Scan codes of the logical buttons 0 (decide) to 7: Z X C V A S D F.
constexpr std::array<uint8_t, kLogicalButtonCount> kKeyTable = {44, 45, 46, 47, 30, 31, 32, 33};
constexpr uint8_t kKeyLeft = 203;
constexpr uint8_t kKeyRight = 205;
constexpr uint8_t kKeyUp = 200;
constexpr uint8_t kKeyDown = 208;
constexpr uint8_t kDownBit = 0x80;
constexpr int32_t kDirectionRepeatMs = 500;
constexpr int32_t kButtonRepeatMs = 2000;

bool Down(uint8_t byte) { return (byte & kDownBit) != 0; }

// Opposite directions held together cancel to 0.
int32_t AxisOf(bool negative, bool positive) {
  if (negative == positive) return 0;
  return negative ? -1 : 1;
}

void OrInto(InputState& into, const InputState& from) {
  into.x |= from.x;
  into.y |= from.y;
  for (int i = 0; i < kLogicalButtonCount; ++i) into.buttons[i] |= from.buttons[i];
}

}  // namespace

InputDevice::InputDevice() : keyTable_(kKeyTable) {}

int InputDevice::Init(platform::Window* window) {
  return Init(window, platform::CreateSdlInputSource());
}

int InputDevice::Init(platform::Window* /*window*/, std::unique_ptr<platform::InputSource> source) {
  // Release comes first, so a second Init starts from cleared state even when the new source fails
  // to open.
  Release();
  if (!source || !source->Open()) return 0;
  source_ = std::move(source);
  // Slot 0 is the keyboard, so joypad j lives at device j and is index j - 1 to the source.
  int joypads = std::min(source_->JoypadCount(), platform::kMaxJoypads);
  deviceCount = 1 + joypads;
  for (int j = 1; j < deviceCount; ++j) ReadThresholds(j);
  disabled = 0;
  return 1;
}

void InputDevice::Release() {
  source_.reset();
  deviceCount = 0;
  ClearAll();
}

void InputDevice::SetJoypadButtons(std::function<JoypadButtons()> source) {
  joypadButtons_ = std::move(source);
}

void InputDevice::ReadThresholds(int joypad) {
  int32_t min = platform::kJoypadAxisMin;
  int32_t max = platform::kJoypadAxisMax;
  // A range that cannot be read back is taken to be the one we set.
  if (!source_->AxisRange(joypad - 1, min, max) || min >= max) {
    min = platform::kJoypadAxisMin;
    max = platform::kJoypadAxisMax;
  }
  Thresholds& t = thresholds_[joypad];
  // Each threshold sits halfway between the centre and one end: for -1000 to 1000 the centre is 0,
  // low is -500 and high is 500. The y axis reuses the x values.
  t.xCentre = (min + max) / 2;
  t.xLow = (t.xCentre + min) / 2;
  t.xHigh = (max + t.xCentre) / 2;
  t.yCentre = t.xCentre;
  t.yLow = t.xLow;
  t.yHigh = t.xHigh;
}

void InputDevice::ClearAll() {
  held_.fill({});
  pressed_.fill({});
  repeat_.fill({});
  heldState = {};
  pressedState = {};
  previousKeyboard_ = {};
  previousJoypadAny_ = {};
  previousJoypadFind_ = {};
}

void InputDevice::Poll() {
  // In the background nothing is reported, and a key still held on return is a new press.
  if (disabled) {
    ClearAll();
    return;
  }
  // The snapshots are taken before held_ is cleared, and they are what the new-press queries
  // compare against. Only joypad 1 is tracked.
  previousKeyboard_ = held_[0];
  if (deviceCount > 1) {
    previousJoypadAny_ = held_[1];
    previousJoypadFind_ = held_[1];
  }
  held_.fill({});
  pressed_.fill({});
  heldState = {};
  pressedState = {};
  if (deviceCount == 0 || !source_) return;

  const uint32_t now = platform::TimeGetTime();
  PollKeyboard(now);
  // pressedState starts as the keyboard's, and each joypad's is merged in by bitwise OR. heldState
  // is the OR of every device, field by field.
  pressedState = pressed_[0];
  for (int j = 1; j < deviceCount; ++j) {
    PollJoypad(j, now);
    OrInto(pressedState, pressed_[j]);
  }
  for (int d = 0; d < deviceCount; ++d) OrInto(heldState, held_[d]);
}

void InputDevice::PollKeyboard(uint32_t now) {
  platform::KeyBytes keys{};
  if (!source_->ReadKeyboard(keys)) keys.fill(0);
  const int32_t x = AxisOf(Down(keys[kKeyLeft]), Down(keys[kKeyRight]));
  const int32_t y = AxisOf(Down(keys[kKeyUp]), Down(keys[kKeyDown]));
  DirectionEdge(0, kLeft, x < 0, now);
  DirectionEdge(0, kRight, x > 0, now);
  DirectionEdge(0, kUp, y < 0, now);
  DirectionEdge(0, kDown, y > 0, now);
  std::array<bool, kLogicalButtonCount> raw{};
  for (int i = 0; i < kLogicalButtonCount; ++i) raw[i] = Down(keys[keyTable_[i]]);
  KeyboardButtons(raw, now);
}

void InputDevice::PollJoypad(int device, uint32_t now) {
  platform::JoypadRaw raw;
  // An unreadable joypad reads as nothing held this frame.
  if (!source_->ReadJoypad(device - 1, raw)) raw = {};
  const Thresholds& t = thresholds_[device];
  DirectionEdge(device, kLeft, raw.x < t.xLow, now);
  DirectionEdge(device, kRight, raw.x > t.xHigh, now);
  DirectionEdge(device, kUp, raw.y < t.yLow, now);
  DirectionEdge(device, kDown, raw.y > t.yHigh, now);
  JoypadButtonEdges(device, raw, now);
}

void InputDevice::DirectionEdge(int device, Direction direction, bool beyond, uint32_t now) {
  RepeatRecord& record = repeat_[device];
  bool& flag = record.directionHeld[direction];
  uint32_t& time = record.directionTime[direction];
  const bool horizontal = direction == kLeft || direction == kRight;
  const int32_t step = (direction == kLeft || direction == kUp) ? -1 : 1;
  int32_t& pressed = horizontal ? pressed_[device].x : pressed_[device].y;
  // Letting go only clears the flag, so the next push counts as a new press at once.
  if (!beyond) {
    flag = false;
    return;
  }
  // The first frame past the threshold adds one step to pressed. While it stays held, another step
  // is added each time more than 500 ms have passed since the last one. For example, held from 0
  // ms and polled every 16 ms, steps come at 0, 512 and 1024.
  if (!flag) {
    pressed += step;
    flag = true;
    time = now;
  } else if (platform::TimeDiff(now, time) > kDirectionRepeatMs) {
    pressed += step;
    time = now;
  }
  int32_t& held = horizontal ? held_[device].x : held_[device].y;
  // The keyboard holds ±1, while a joypad holds the low or high threshold it crossed instead of
  // its raw reading.
  if (device == 0) {
    held = step;
  } else {
    const Thresholds& t = thresholds_[device];
    if (horizontal)
      held = step < 0 ? t.xLow : t.xHigh;
    else
      held = step < 0 ? t.yLow : t.yHigh;
  }
}

void InputDevice::KeyboardButtons(const std::array<bool, kLogicalButtonCount>& raw, uint32_t now) {
  RepeatRecord& record = repeat_[0];
  for (int i = 0; i < kLogicalButtonCount; ++i) {
    held_[0].buttons[i] = raw[i] ? 1 : 0;
    // Keyboard buttons follow the same edge-and-repeat rule as directions, but repeat after 2000
    // ms.
    if (!raw[i]) {
      record.buttonHeld[i] = false;
    } else if (!record.buttonHeld[i]) {
      pressed_[0].buttons[i] = 1;
      record.buttonHeld[i] = true;
      record.buttonTime[i] = now;
    } else if (platform::TimeDiff(now, record.buttonTime[i]) > kButtonRepeatMs) {
      pressed_[0].buttons[i] = 1;
      record.buttonTime[i] = now;
    }
  }
}

void InputDevice::JoypadButtonEdges(int device, const platform::JoypadRaw& raw, uint32_t now) {
  RepeatRecord& record = repeat_[device];
  InputState& pressed = pressed_[device];
  for (int i = 0; i < kLogicalButtonCount; ++i) {
    const bool down = Down(raw.buttons[i]);
    held_[device].buttons[i] = down ? 1 : 0;
    if (!down) {
      record.buttonHeld[i] = false;
      continue;
    }
    if (!record.buttonHeld[i]) {
      // The decide/cancel mapping is asked afresh on each first press. The mask saved below makes
      // repeats set the same logical buttons even if the mapping changes in the meantime. An
      // unmapped button never sets buttonHeld, so the mapping is asked again every frame it stays
      // down.
      const JoypadButtons config = joypadButtons_ ? joypadButtons_() : JoypadButtons{};
      uint8_t mask = 0;
      if (i == config.decide) mask |= 1;
      if (i == config.cancel) mask |= 2;
      if (mask == 0) continue;  // neither decide nor cancel: sets nothing, never repeats
      record.joypadMask[i] = mask;
      record.buttonHeld[i] = true;
      record.buttonTime[i] = now;
    } else if (platform::TimeDiff(now, record.buttonTime[i]) > kButtonRepeatMs) {
      record.buttonTime[i] = now;
    } else {
      continue;
    }
    // Joypad presses only ever reach logical buttons 0 and 1; a button mapped as both decide and
    // cancel sets both.
    if (record.joypadMask[i] & 1) pressed.buttons[0] = 1;
    if (record.joypadMask[i] & 2) pressed.buttons[1] = 1;
  }
}

bool InputDevice::IsNewPress(const InputState& held, InputState& previous, bool consumeButtons) {
  // A new or reversed direction counts every time it is asked this frame.
  if (held.x != 0 && (previous.x == 0 || (held.x < 0) != (previous.x < 0))) return true;
  if (held.y != 0 && (previous.y == 0 || (held.y < 0) != (previous.y < 0))) return true;
  for (int i = 0; i < kLogicalButtonCount; ++i) {
    if (held.buttons[i] && !previous.buttons[i]) {
      // Consuming copies the whole held state, directions included, so a later call this frame
      // sees no new direction either.
      if (consumeButtons) previous = held;
      return true;
    }
  }
  return false;
}

int InputDevice::AnyNewPress() {
  if (deviceCount > 0 && IsNewPress(held_[0], previousKeyboard_, true)) return 1;
  return AnyJoypadNewPress();
}

int InputDevice::AnyJoypadNewPress() {
  // Joypad 1 is device 1, which is present only when deviceCount is at least 2.
  if (deviceCount < 2) return 0;
  return IsNewPress(held_[1], previousJoypadAny_, true) ? 1 : 0;
}

int InputDevice::GetNewJoypadButton() { return FindNewJoypadButton(); }

int InputDevice::FindNewJoypadButton() {
  if (deviceCount < 2) return -1;
  for (int i = 0; i < kLogicalButtonCount; ++i) {
    // This query keeps its own snapshot, apart from AnyJoypadNewPress's. The lowest-numbered new
    // button is returned, and the copy consumes any others that are new this frame.
    if (held_[1].buttons[i] && !previousJoypadFind_.buttons[i]) {
      previousJoypadFind_ = held_[1];
      return i;
    }
  }
  return -1;
}

}  // namespace engine
