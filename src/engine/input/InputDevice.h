#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Singleton.h"
#include "platform/InputSource.h"

namespace platform {
class Window;
}

namespace engine {

constexpr int kLogicalButtonCount = 8;
constexpr int kMaxInputDevices = 1 + platform::kMaxJoypads;

// What one device, or all of them together, hold or pressed: x and y give the direction by their
// sign (negative left or up), a nonzero button byte is down.
struct InputState {
  int32_t x = 0;
  int32_t y = 0;
  std::array<uint8_t, kLogicalButtonCount> buttons{};
};

// The joypad buttons that act as decide and cancel; the game data keeps them.
struct JoypadButtons {
  int decide = 0;
  int cancel = 1;
};

// Keyboard and joypads, read once per frame into what is held and what was pressed (a new press or
// an auto-repeat), in eight logical buttons and four directions.
class InputDevice : public Singleton<InputDevice> {
 public:
  // 1 on success, 0 on failure; the shell ignores the result.
  int Init(platform::Window* window);
  int Init(platform::Window* window, std::unique_ptr<platform::InputSource> source);
  void Poll();

  // 1 when anything was newly pressed this frame on the keyboard or joypad 1. A new button is
  // consumed (a second call this frame does not see it); a new direction is not.
  int AnyNewPress();
  int AnyJoypadNewPress();
  // The raw number (0 to 7) of a joypad-1 button newly pressed this frame, or -1.
  int GetNewJoypadButton();
  int FindNewJoypadButton();
  void Release();

  // Asked at every joypad press; until set, decide is button 0 and cancel button 1.
  void SetJoypadButtons(std::function<JoypadButtons()> source);

  InputState heldState;
  InputState pressedState;
  // The keyboard and the joypads; 0 when Init failed.
  int deviceCount = 0;
  // Nonzero while the window is inactive.
  int disabled = 0;

 private:
  friend class Singleton<InputDevice>;

  enum Direction { kLeft, kRight, kUp, kDown, kDirectionCount };

  struct RepeatRecord {
    std::array<bool, kDirectionCount> directionHeld{};
    std::array<uint32_t, kDirectionCount> directionTime{};
    std::array<bool, kLogicalButtonCount> buttonHeld{};
    std::array<uint32_t, kLogicalButtonCount> buttonTime{};
    // The logical buttons a joypad button's first press set, which its repeats set again.
    std::array<uint8_t, kLogicalButtonCount> joypadMask{};
  };

  struct Thresholds {
    int32_t xLow = -500, xCentre = 0, xHigh = 500;
    int32_t yLow = -500, yCentre = 0, yHigh = 500;
  };

  InputDevice();
  ~InputDevice() = default;

  void ClearAll();
  void ReadThresholds(int joypad);
  void PollKeyboard(uint32_t now);
  void PollJoypad(int device, uint32_t now);
  void DirectionEdge(int device, Direction direction, bool beyond, uint32_t now);
  void KeyboardButtons(const std::array<bool, kLogicalButtonCount>& raw, uint32_t now);
  void JoypadButtonEdges(int device, const platform::JoypadRaw& raw, uint32_t now);
  static bool IsNewPress(const InputState& held, InputState& previous, bool consumeButtons);

  std::unique_ptr<platform::InputSource> source_;
  std::function<JoypadButtons()> joypadButtons_;
  std::array<uint8_t, kLogicalButtonCount> keyTable_{};
  std::array<InputState, kMaxInputDevices> held_{};
  std::array<InputState, kMaxInputDevices> pressed_{};
  std::array<RepeatRecord, kMaxInputDevices> repeat_{};
  std::array<Thresholds, kMaxInputDevices> thresholds_{};
  InputState previousKeyboard_;
  InputState previousJoypadAny_;
  InputState previousJoypadFind_;
};

}  // namespace engine
