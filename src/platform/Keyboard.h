#pragma once

#include "platform/InputSource.h"

namespace platform {

// The keyboard as the game reads it, kept from the window's key events (SDL's own key state does
// not follow events pushed into the queue).
void RecordKeyEvent(int sdlScancode, bool down);
void ReadKeyboardState(KeyBytes& keys);
void ClearKeyboardState();

// The game's scan code of an SDL scancode; 0 when the key has none.
uint8_t ScanCodeOf(int sdlScancode);

}  // namespace platform
