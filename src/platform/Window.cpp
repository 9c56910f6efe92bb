#include "platform/Window.h"

#include <SDL.h>

#include "platform/Report.h"
#include "platform/Sjis.h"

namespace platform {
namespace {

// The game's icon: a gold star on a deep blue tile, 32 x 32 pixels.
void SetGameIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  auto* pixels = static_cast<Uint32*>(icon->pixels);
  const int pitch = icon->pitch / 4;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Five-pointed star by angle: radius alternates between outer and inner points.
      float dx = x + 0.5f - 16.0f, dy = y + 0.5f - 16.0f;
      float r = SDL_sqrtf(dx * dx + dy * dy);
      float a = SDL_atan2f(dy, dx) + 1.5707963f;
      float sector = SDL_fmodf(a + 12.566371f, 1.2566371f) / 1.2566371f;  // 0..1 within one point
      float edge = 5.0f + 9.0f * SDL_fabsf(sector - 0.5f) * 2.0f;
      Uint32 colour = 0xFF1A2A6C;
      if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1) colour = 0xFF0B1238;
      if (r < 14.5f - (edge - 5.0f)) colour = 0xFFF2C230;
      pixels[y * pitch + x] = colour;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

bool InitVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_VIDEO) != 0) {
    Report("cannot start video", SDL_GetError());
    return false;
  }
  // Keeps the GL library loaded for the whole run, not just while a window lives: unloading it
  // mid-run costs a reload and strands what the driver allocated.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    Report("cannot load OpenGL", SDL_GetError());
  }
  return true;
}

std::unique_ptr<Window> Window::Create(const std::string& titleCp932, int clientWidth,
                                       int clientHeight) {
  if (!InitVideo()) return nullptr;
  // The render device needs these before the window's surface is chosen.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  std::string title = Cp932ToUtf8(titleCp932);
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth,
                       clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    Report("cannot create the window", SDL_GetError());
    return nullptr;
  }
  SetGameIcon(window);
  // SDL starts with text input on; the game asks for it only while a name is typed.
  SDL_StopTextInput();
  return std::unique_ptr<Window>(new Window(window));
}

Window::~Window() {
  SDL_StopTextInput();
  SDL_DestroyWindow(window_);
}

void SetTextInput(bool on) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

bool TextInputOn() { return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE; }

void Window::Show() { SDL_ShowWindow(window_); }

bool Window::visible() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }

void Window::ClientSize(int& width, int& height) const {
  SDL_GetWindowSize(window_, &width, &height);
}

}  // namespace platform
