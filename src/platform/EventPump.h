#pragma once

#include <cstdint>
#include <deque>

union SDL_Event;

namespace platform {

enum class EventType {
  Activate,  // param: 1 gained, 0 lost
  Char,      // param: one byte of CP932 text; flags: key flags (bit 30 set on auto-repeat)
  Close,     // the close button, SIGINT or SIGTERM
  Destroy,   // posted by the game when it is to quit
  Quit,      // posted by the teardown; param: exit code
};

struct Event {
  EventType type;
  uint32_t param = 0;
  uint32_t flags = 0;
};

constexpr uint32_t kKeyRepeatFlag = 0x40000000;

// The window's message queue over SDL's event queue: SDL events translated into the few messages
// the game handles, in arrival order. Events the game does not handle are consumed silently.
class EventPump {
 public:
  // True when a message is waiting.
  bool Peek();
  // Takes the oldest waiting message; false when none is waiting.
  bool Get(Event& out);

  // Taken after the window's own events; the quit message only once nothing else waits.
  void PostDestroy();
  void PostQuit(int exitCode);

 private:
  void Translate(const SDL_Event& event);
  void AddText(const char* utf8);

  std::deque<Event> pending_;
  std::deque<Event> posted_;
  bool quitPosted_ = false;
  int quitCode_ = 0;
  bool lastKeyWasRepeat_ = false;
};

}  // namespace platform
