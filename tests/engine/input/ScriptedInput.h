/*
 * Feeds the input device from a test: InputScript holds raw keyboard bytes and joypad readings
 * that a test changes between polls. ScriptedSource copies them out on each read, always succeeds,
 * and gives every pad an axis range of -1000 to 1000.
 */
#pragma once

#include <vector>

#include "platform/InputSource.h"

namespace test {

// Raw readings a test sets frame by frame.
struct InputScript {
  platform::KeyBytes keys{};
  std::vector<platform::JoypadRaw> pads;

  void Key(uint8_t code, bool down) { keys[code] = down ? 0x80 : 0; }
  void Pad(int index, int button, bool down) { pads.at(index).buttons[button] = down ? 0x80 : 0; }
};

// An input source that reads what the script holds.
class ScriptedSource : public platform::InputSource {
 public:
  explicit ScriptedSource(InputScript* script) : script_(script) {}
  bool Open() override { return true; }
  int JoypadCount() const override { return static_cast<int>(script_->pads.size()); }
  bool ReadKeyboard(platform::KeyBytes& keys) override {
    keys = script_->keys;
    return true;
  }
  bool ReadJoypad(int index, platform::JoypadRaw& state) override {
    // at throws if the index is beyond the script's pads.
    state = script_->pads.at(index);
    return true;
  }
  bool AxisRange(int, int32_t& min, int32_t& max) override {
    min = -1000;
    max = 1000;
    return true;
  }

 private:
  InputScript* script_;
};

}  // namespace test
