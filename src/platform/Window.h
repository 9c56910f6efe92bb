#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

// The one game window: a fixed client area, hidden until Show, with an OpenGL-capable surface.
class Window {
 public:
  // Returns null (and says why on stderr) when no window can be made.
  static std::unique_ptr<Window> Create(const std::string& titleCp932, int clientWidth,
                                        int clientHeight);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Show();
  bool visible() const;
  void ClientSize(int& width, int& height) const;
  SDL_Window* handle() const { return window_; }

 private:
  explicit Window(SDL_Window* window) : window_(window) {}
  SDL_Window* window_;
};

// Initialises SDL's event and video subsystems once; SIGINT and SIGTERM then arrive as close
// requests. They stay up until the process ends: unloading Mesa's driver strands what it allocated,
// and the exit frees everything anyway.
bool InitVideo();

// Text input (and with it the desktop's input method) on or off; off until asked for, so keys
// reach the game rather than a composition. Nothing before the video is up.
void SetTextInput(bool on);
bool TextInputOn();

}  // namespace platform
