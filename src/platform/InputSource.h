#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform {

constexpr int kKeyCount = 256;
constexpr int kJoypadButtonCount = 32;
constexpr int kMaxJoypads = 5;
constexpr int32_t kJoypadAxisMin = -1000;
constexpr int32_t kJoypadAxisMax = 1000;

// Bit 7 of byte k is set while the key with scan code k is down.
using KeyBytes = std::array<uint8_t, kKeyCount>;

// One joypad reading: axes in -1000..1000, bit 7 of a button byte set while it is down.
struct JoypadRaw {
  int32_t x = 0;
  int32_t y = 0;
  std::array<uint8_t, kJoypadButtonCount> buttons{};
};

// Where the input device gets its raw readings: the keyboard and the joypads attached at start-up.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // False when there is no keyboard to read.
  virtual bool Open() = 0;
  // Joypads opened by Open, at most kMaxJoypads.
  virtual int JoypadCount() const = 0;
  virtual bool ReadKeyboard(KeyBytes& keys) = 0;
  // False when the joypad cannot be read this time (unplugged).
  virtual bool ReadJoypad(int index, JoypadRaw& state) = 0;
  // The x and y axis range of a joypad; false when it cannot be told.
  virtual bool AxisRange(int index, int32_t& min, int32_t& max) = 0;
};

// The keyboard from the window's key events and the SDL joysticks attached at start-up.
std::unique_ptr<InputSource> CreateSdlInputSource();

}  // namespace platform
