#include "replay/MainRoad.h"

#include <SDL.h>

#include "interface/menus/MenuSystem.h"
#include "scenes/club/Club.h"
#include "scenes/windows/FieldWindows.h"

namespace test {
namespace {

interface::MenuSystem& Menus() {
  return *interface::MenuSystem::Instance();
}
scenes::FieldWindows& Windows() { return *scenes::FieldWindows::Instance(); }

// Rows of the sample "clubroomwnd.txt".
constexpr int kRecruit = 0;
constexpr int kDismiss = 1;
constexpr int kForm = 2;
constexpr int kSave = 3;

// A member made on the creation screen just opened: the three fields typed, the favourite
// statistic and the look taken as they stand.
void CreateMember(RoadScript& road, const char* surname, const char* givenName,
                  const char* liking) {
  road.Frames(10);
  road.TypeLine(surname);
  road.TypeLine(givenName);
  road.TypeLine(liking);
  road.Tap(SDL_SCANCODE_Z);  // the statistic, then the rolls
  road.Tap(SDL_SCANCODE_Z);  // the look, then finished
}

void ChooseClubroomRow(RoadScript& road, int row) {
  road.Until([] { return Menus().TopWindow() == &Windows().clubroomMenu; }, 120,
             "the clubroom menu on top");
  for (int i = 0; i < 10 && !road.failure() && Windows().clubroomMenu.cursor != row; ++i) {
    road.Tap(SDL_SCANCODE_DOWN);
  }
  if (Windows().clubroomMenu.cursor != row) road.Fail("the pointer on row " + std::to_string(row));
  road.Tap(SDL_SCANCODE_Z);
}

}  // namespace

std::filesystem::path ReplayDataFolder() {
  return std::filesystem::path(TOLVARINE_SOURCE_DIR) / "tests" / "replay" / "data";
}

void RoadScript::Fail(const std::string& what) {
  if (!failure_) {
    failure_ = "no " + what + " at frame " + std::to_string(recorder_.run().frame());
  }
}

bool RoadScript::Step() {
  if (failure_) return false;
  if (!recorder_.RunFrame()) {
    failure_ = "the game quit at frame " + std::to_string(recorder_.run().frame() - 1);
    quit_ = true;
    return false;
  }
  return true;
}

void RoadScript::Restart(int32_t seed) {
  if (failure_ && !quit_) return;
  if (!recorder_.run().quit()) {
    Fail("quit before the restart");
    return;
  }
  failure_.reset();
  quit_ = false;
  std::string error;
  if (!recorder_.Restart(seed, error)) failure_ = "no restart: " + error;
}

void RoadScript::Frames(int n) {
  for (int i = 0; i < n && Step(); ++i) {
  }
}

void RoadScript::Press(int scancode, bool down) {
  if (failure_) return;
  replay::InputEvent event;
  event.kind = down ? replay::InputKind::KeyDown : replay::InputKind::KeyUp;
  event.scancode = scancode;
  recorder_.Push(event);
}

void RoadScript::Hold(int scancode, int frames) {
  Press(scancode, true);
  Frames(frames);
  Press(scancode, false);
  Frames(1);
}

void RoadScript::TypeLine(const char* utf8) {
  if (failure_) return;
  replay::InputEvent text;
  text.kind = replay::InputKind::Text;
  text.text = utf8;
  recorder_.Push(text);
  Press(SDL_SCANCODE_RETURN, true);
  Press(SDL_SCANCODE_RETURN, false);
  Frames(1);
}

void RoadScript::Until(const std::function<bool()>& done, int limit, const std::string& what) {
  for (int i = 0; !failure_; ++i) {
    if (done()) return;
    if (i == limit) {
      failure_ = "waited " + std::to_string(limit) + " frames for " + what + " at frame " +
                 std::to_string(recorder_.run().frame());
      return;
    }
    Step();
  }
}

void RoadScript::UntilScene(const std::string& scene, int state, int limit) {
  Until(
      [this, &scene, state] {
        const replay::Checkpoint now = recorder_.run().Check();
        return now.scene == scene && (state < 0 || now.state == state);
      },
      limit, "scene " + scene + (state < 0 ? "" : " in state " + std::to_string(state)));
}

void PlayMainRoad(RoadScript& road) {
  // The title's menu, once it has faded in: START.
  road.UntilScene("TITLE", 2);
  road.Picture("title-menu");
  road.Tap(SDL_SCANCODE_Z);

  // A new game: the first member, then the three who always join.
  road.UntilScene("NEWGAME");
  road.Frames(10);
  road.TypeLine("宮本");
  road.Picture("new-game-name");
  road.TypeLine("武蔵");
  road.TypeLine("剣道");
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_Z);

  // The school, and one step up into the clubroom.
  road.UntilScene("SCHOOL");
  road.Frames(30);
  road.Picture("school");
  road.Hold(SDL_SCANCODE_UP, 4);

  // Two recruits, the first of the club list dismissed.
  ChooseClubroomRow(road, kRecruit);
  CreateMember(road, "佐々木", "小次郎", "燕");
  ChooseClubroomRow(road, kRecruit);
  CreateMember(road, "吉岡", "清十郎", "名門");
  ChooseClubroomRow(road, kDismiss);
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_Z);

  // A new party: from 6, 1, 2, 3, 4 the party becomes 6, 1, 3, 4.
  ChooseClubroomRow(road, kForm);
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_Z);
  road.Tap(SDL_SCANCODE_DOWN);
  road.Tap(SDL_SCANCODE_Z);
  road.Picture("clubroom-formation");
  road.Tap(SDL_SCANCODE_Z);

  // Back in, save, and out of the clubroom again.
  road.Until([] { return !Menus().AnyOpen(); }, 60, "the windows closed");
  road.Hold(SDL_SCANCODE_UP, 4);
  ChooseClubroomRow(road, kSave);
  road.Frames(5);
  road.Tap(SDL_SCANCODE_X);
  road.Until([] { return !Menus().AnyOpen(); }, 60, "the clubroom left");
  road.Hold(SDL_SCANCODE_DOWN, 8);
  road.Frames(30);
}

}  // namespace test
