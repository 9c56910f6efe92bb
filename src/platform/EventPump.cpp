/*
 * Turns SDL events into the game's own queue. Peek fills pending_ from SDL, then falls back to one
 * posted destroy event, then to a posted quit; Get hands events out in order. Key presses also
 * feed the keyboard state and yield backspace and enter characters. Text input arrives as CP932
 * bytes, each its own character event.
 */
#include "platform/EventPump.h"

#include <SDL.h>

#include "platform/Keyboard.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

constexpr uint32_t kCharBackspace = 8;
constexpr uint32_t kCharEnter = 13;

}  // namespace

bool EventPump::Peek() {
  SDL_Event event;
  while (pending_.empty() && SDL_PollEvent(&event)) Translate(event);
  // Posted events come one per Peek and only when SDL has nothing waiting, so window and input
  // events go first.
  if (pending_.empty() && !posted_.empty()) {
    pending_.push_back(posted_.front());
    posted_.pop_front();
  }
  // Like WM_QUIT: taken only once nothing else waits.
  if (pending_.empty() && quitPosted_) {
    // Cleared on taking, so a quit is delivered once; a second PostQuit before then only replaces
    // the code.
    quitPosted_ = false;
    pending_.push_back({EventType::Quit, static_cast<uint32_t>(quitCode_)});
  }
  return !pending_.empty();
}

bool EventPump::Get(Event& out) {
  if (!Peek()) return false;
  out = pending_.front();
  pending_.pop_front();
  return true;
}

void EventPump::PostDestroy() { posted_.push_back({EventType::Destroy}); }

void EventPump::PostQuit(int exitCode) {
  quitPosted_ = true;
  quitCode_ = exitCode;
}

void EventPump::AddText(const char* utf8) {
  // Text carries the repeat bit of the last key down, so characters from a held key are marked as
  // repeats.
  uint32_t flags = 1 | (lastKeyWasRepeat_ ? kKeyRepeatFlag : 0);
  for (char byte : Utf8ToCp932(utf8)) {
    // Through unsigned char, so bytes above 127 keep their value instead of sign-extending.
    pending_.push_back({EventType::Char, static_cast<unsigned char>(byte), flags});
  }
}

void EventPump::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Both the application quit and a window close become Close; only PostQuit produces Quit.
      pending_.push_back({EventType::Close});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        pending_.push_back({EventType::Activate, 1});
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        pending_.push_back({EventType::Activate, 0});
      } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        pending_.push_back({EventType::Close});
      }
      break;
    case SDL_KEYDOWN: {
      RecordKeyEvent(event.key.keysym.scancode, true);
      // Kept for AddText, which marks the characters of the text events that follow.
      lastKeyWasRepeat_ = event.key.repeat != 0;
      uint32_t flags = 1 | (lastKeyWasRepeat_ ? kKeyRepeatFlag : 0);
      if (event.key.keysym.sym == SDLK_BACKSPACE) {
        pending_.push_back({EventType::Char, kCharBackspace, flags});
      } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
        pending_.push_back({EventType::Char, kCharEnter, flags});
      }
      break;
    }
    case SDL_KEYUP:
      RecordKeyEvent(event.key.keysym.scancode, false);
      // Key up clears the repeat state, so later text is not marked as a repeat.
      lastKeyWasRepeat_ = false;
      break;
    case SDL_TEXTINPUT:
      AddText(event.text.text);
      break;
    default:
      break;
  }
}

}  // namespace platform
