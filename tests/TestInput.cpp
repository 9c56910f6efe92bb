/*
 * Drives the program from tests by pushing SDL key and text events and running frames. InputDriver
 * keeps the keys it has pressed in held_, which lets HoldOnly change the held set to exactly the
 * keys asked for.
 */
#include "TestInput.h"

namespace test {

void PushKey(SDL_Scancode key, bool down, bool repeat) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.scancode = key;
  event.key.keysym.sym = SDL_GetKeyFromScancode(key);
  event.key.repeat = repeat ? 1 : 0;
  SDL_PushEvent(&event);
}

void PushText(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // SDL_strlcpy cuts longer text to fit SDL's fixed text buffer, always leaving it terminated.
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  SDL_PushEvent(&event);
}

void InputDriver::Press(SDL_Scancode key, bool down) {
  // held_ changes only when SendKey reports that the key was sent.
  if (!SendKey(key, down)) return;
  if (down) {
    held_.insert(key);
  } else {
    held_.erase(key);
  }
}

void InputDriver::RunFrames(int n) {
  for (int i = 0; i < n && RunFrame(); ++i) {
  }
}

void InputDriver::Hold(SDL_Scancode key, int frames) {
  Press(key, true);
  RunFrames(frames);
  Press(key, false);
  // The extra frame lets the program see the release before the next action.
  RunFrames(1);
}

void InputDriver::HoldOnly(const std::set<SDL_Scancode>& keys) {
  // The loop iterates over a copy because Press erases entries from held_ during the loop.
  for (SDL_Scancode key : std::set<SDL_Scancode>(held_)) {
    if (!keys.contains(key)) Press(key, false);
  }
  for (SDL_Scancode key : keys) {
    if (!held_.contains(key)) Press(key, true);
  }
}

void InputDriver::TypeLine(const char* utf8) {
  SendText(utf8);
  Press(SDL_SCANCODE_RETURN, true);
  Press(SDL_SCANCODE_RETURN, false);
  RunFrames(1);
}

void InputDriver::CreateMember(const char* surname, const char* givenName, const char* liking) {
  RunFrames(10);
  TypeLine(surname);
  TypeLine(givenName);
  TypeLine(liking);
  Tap(SDL_SCANCODE_Z);  // the statistic, then the rolls
  Tap(SDL_SCANCODE_Z);  // the look, then finished
}

}  // namespace test
