/*
 * Shows an error box with a CP932 caption and text converted to UTF-8, unless a hook set through
 * SetMessageBoxHook takes them instead; with no display, or when SDL cannot show the box, the text
 * goes to Report.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstring>

#include "platform/Report.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

// The offscreen and dummy video drivers have no screen to show a box on.
bool HasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    return false;
  }
  return true;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void ShowMessageBox(const std::string& captionCp932, const std::string& textCp932) {
  if (Hook()) {
    Hook()(captionCp932, textCp932);
    return;
  }
  std::string caption = Cp932ToUtf8(captionCp932);
  std::string text = Cp932ToUtf8(textCp932);
  if (HasDisplay() &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0) {
    return;
  }
  Report(caption, text);
}

}  // namespace platform
