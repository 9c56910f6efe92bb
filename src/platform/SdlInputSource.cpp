/*
 * Reads the keyboard from the state Keyboard keeps from window events, and up to kMaxJoypads SDL
 * joysticks opened once in Open. Joypad axes are rescaled from SDL's signed 16-bit range to
 * -1000..1000, and buttons become bytes with bit 7 set while down. The joystick subsystem is shut
 * down only when Open managed to start it.
 */
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/InputSource.h"
#include "platform/Keyboard.h"
#include "platform/Report.h"

namespace platform {
namespace {

constexpr uint8_t kButtonDown = 0x80;

int32_t ScaleAxis(Sint16 value) {
  // For example, 16384 gives 16384 * 1000 / 32767 = 500; the product fits in 32 bits.
  int32_t scaled = static_cast<int32_t>(value) * kJoypadAxisMax / 32767;
  return std::clamp(scaled, kJoypadAxisMin, kJoypadAxisMax);
}

class SdlInputSource : public InputSource {
 public:
  ~SdlInputSource() override {
    for (SDL_Joystick* joystick : joysticks_) SDL_JoystickClose(joystick);
    if (joystickSystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  bool Open() override {
    // The keyboard comes from the window's events and is always there; joypads are optional.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
      Report("no joypads", SDL_GetError());
      return true;
    }
    joystickSystem_ = true;
    int attached = SDL_NumJoysticks();
    // Joysticks attached after Open are never seen; the count stays as Open left it.
    for (int i = 0; i < attached && static_cast<int>(joysticks_.size()) < kMaxJoypads; ++i) {
      SDL_Joystick* joystick = SDL_JoystickOpen(i);
      if (!joystick) break;  // like a device that cannot be created: the enumeration ends
      joysticks_.push_back(joystick);
    }
    return true;
  }

  int JoypadCount() const override { return static_cast<int>(joysticks_.size()); }

  bool ReadKeyboard(KeyBytes& keys) override {
    ReadKeyboardState(keys);
    return true;
  }

  bool ReadJoypad(int index, JoypadRaw& state) override {
    // Cleared first, so a failed read leaves a neutral reading.
    state = {};
    if (index < 0 || index >= JoypadCount()) return false;
    // Joystick state is refreshed only on the read of index 0, so reads of the other indexes see
    // the state fetched then.
    if (index == 0) SDL_JoystickUpdate();
    SDL_Joystick* joystick = joysticks_[index];
    if (!SDL_JoystickGetAttached(joystick)) return false;
    if (SDL_JoystickNumAxes(joystick) > 0) state.x = ScaleAxis(SDL_JoystickGetAxis(joystick, 0));
    if (SDL_JoystickNumAxes(joystick) > 1) state.y = ScaleAxis(SDL_JoystickGetAxis(joystick, 1));
    // Buttons beyond the 32 slots of JoypadRaw are ignored.
    int buttons = std::min(SDL_JoystickNumButtons(joystick), kJoypadButtonCount);
    for (int b = 0; b < buttons; ++b) {
      state.buttons[b] = SDL_JoystickGetButton(joystick, b) ? kButtonDown : 0;
    }
    return true;
  }

  bool AxisRange(int index, int32_t& min, int32_t& max) override {
    if (index < 0 || index >= JoypadCount()) return false;
    min = kJoypadAxisMin;
    max = kJoypadAxisMax;
    return true;
  }

 private:
  bool joystickSystem_ = false;
  std::vector<SDL_Joystick*> joysticks_;
};

}  // namespace

std::unique_ptr<InputSource> CreateSdlInputSource() { return std::make_unique<SdlInputSource>(); }

}  // namespace platform
