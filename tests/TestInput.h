#pragma once

#include <SDL.h>

#include <set>

namespace test {

// A key as the desktop delivers it, on SDL's own event queue; a repeat is the key held down.
void PushKey(SDL_Scancode key, bool down, bool repeat = false);
// Text as a desktop delivers it: UTF-8, one event per piece.
void PushText(const char* utf8);

// A player at the keyboard: holds, taps, typed lines and a member made on the creation screen,
// over what each way of driving the game does its own way (a key, a piece of text, a frame).
class InputDriver {
 public:
  virtual ~InputDriver() = default;

  // One frame; false, with nothing run, once the game has quit (or the driver has stopped).
  virtual bool RunFrame() = 0;

  // The key goes down or up from the next frame on.
  void Press(SDL_Scancode key, bool down);
  // Stops early when a frame could not run.
  void RunFrames(int n);
  // Holds the key for n frames, then lets it go in the next.
  void Hold(SDL_Scancode key, int frames);
  void Tap(SDL_Scancode key) { Hold(key, 1); }
  // Keeps exactly these keys down from the next frame on: presses and releases only what changed.
  void HoldOnly(const std::set<SDL_Scancode>& keys);
  // Text as a desktop gives it, ended with Enter, and the frame that takes it.
  void TypeLine(const char* utf8);
  // A member made on the creation screen that has just opened: the three fields typed, the
  // favourite statistic and the look taken as they stand.
  void CreateMember(const char* surname, const char* givenName, const char* liking);

 protected:
  // False when the driver has stopped and took nothing; the key then stays as it was.
  virtual bool SendKey(SDL_Scancode key, bool down) = 0;
  virtual void SendText(const char* utf8) = 0;

 private:
  std::set<SDL_Scancode> held_;
};

// Keys and text pushed as SDL events, for drivers whose game reads SDL's queue.
class SdlInputDriver : public InputDriver {
 protected:
  bool SendKey(SDL_Scancode key, bool down) override {
    PushKey(key, down);
    return true;
  }
  void SendText(const char* utf8) override { PushText(utf8); }
};

}  // namespace test
