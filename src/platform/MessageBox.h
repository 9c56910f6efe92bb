#pragma once

#include <functional>
#include <string>

namespace platform {

// A modal box with an OK button; caption and text are CP932. Without a display the text goes to
// stderr.
void ShowMessageBox(const std::string& captionCp932, const std::string& textCp932);

// Tests watch the boxes instead of showing them (an empty function restores the real box).
using MessageBoxHook = std::function<void(const std::string& caption, const std::string& text)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
