// Scenario scripts: the file cut into lines, then played through the script player frame by
// frame with its message boxes and choice menus answered, as the ending and the battles play
// them. The start text names a label when the script begins with one.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "interface/menus/MenuSystem.h"
#include "interface/script/CharacterScriptPlayer.h"
#include "platform/Sjis.h"

namespace {

constexpr const char* kScript = "fuzz.txt";
constexpr int kMaxFrames = 3000;
constexpr uint32_t kFrameMs = 33;

// A monster on the battlefield that the script may move and shake.
class Figure : public interface::ScriptActor {
 public:
  engine::Vec2 GetPosition() override { return position; }
  void PlaceAt(engine::Vec2 place) override { position = place; }
  void StartShake(float /*amplitude*/) override {}
  engine::Vec2 position{480, 200};
};

// The label a script's first line names, "//label", for a second start after it.
std::string FirstLabel(const uint8_t* data, size_t size) {
  std::string line;
  for (size_t i = 2; i < size && data[0] == '/' && data[1] == '/'; ++i) {
    if (data[i] == '\r' || data[i] == '\n' || data[i] == 0) break;
    line.push_back(static_cast<char>(data[i]));
  }
  return line;
}

void Play(interface::CharacterScriptPlayer& player, platform::ManualClock& clock) {
  interface::MenuSystem& menus = *interface::MenuSystem::Instance();
  bool ended = false;
  for (int frame = 0; frame < kMaxFrames && !ended; ++frame) {
    clock.Advance(kFrameMs);
    fuzz::Tick([&] {
      if (menus.AnyOpen()) {
        // Now and then a step down a choice menu before the decide.
        fuzz::Press({.y = frame % 3 == 0 ? 1 : 0, .decide = frame % 3 != 0});
        (void)menus.UpdateTopWindow();
      } else if (player.Update() == 1) {
        ended = true;
        return;
      }
      player.Draw();
      menus.DrawWindows();
    });
  }
  menus.CloseAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose(kScript, fuzz::BytesOf(data, size));
  Figure figure;
  interface::CharacterScriptPlayer player;
  player.Start(kScript, &figure, SJIS("フォロンメルゥ"));
  Play(player, scope.clock);
  const std::string label = FirstLabel(data, size);
  if (!label.empty()) {
    player.Start(std::string(kScript) + "," + label, nullptr, "");
    Play(player, scope.clock);
  }
  player.Reset();
  return 0;
}
