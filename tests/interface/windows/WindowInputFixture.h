#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/TextImagePool.h"
#include "platform/Sjis.h"

namespace test {

// Windows driven frame by frame through the input device's pressed state, with the sound events
// they play recorded and loose layout files in a temporary current folder.
class WindowInputTest : public testing::Test {
 protected:
  GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(archives_.path());
    interface::SetSoundEventPlayer([this](const std::string& event) { sounds.push_back(event); });
  }
  void TearDown() override { services_.End(); }

  enum Key { kNone = 0, kUp = 1, kDown = 2, kDecide = 4, kCancel = 8 };
  // What this frame pressed.
  static void Press(int keys) {
    engine::InputState& pressed = engine::InputDevice::Instance()->pressedState;
    pressed = {};
    pressed.y = (keys & kUp) ? -1 : (keys & kDown) ? 1 : 0;
    pressed.buttons[0] = (keys & kDecide) ? 1 : 0;
    pressed.buttons[1] = (keys & kCancel) ? 1 : 0;
  }
  void Loose(const std::string& name, const std::string& text) {
    WriteBytes(cwd_.path() / platform::Cp932ToUtf8(name), BytesOf(text));
  }
  static interface::MenuSystem& Menus() { return *interface::MenuSystem::Instance(); }

  std::vector<std::string> sounds;

 private:
  TempDir archives_;
  TempCurrentFolder cwd_;
};

}  // namespace test
