#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/graphics/Geometry.h"
#include "engine/text/IntRect.h"
#include "engine/text/TextImage.h"
#include "engine/text/TextWithData.h"

namespace interface {

// The file and label a script window starts from.
struct ScriptStart {
  std::string file;
  std::string label;
};

// What a window's Open is given; each window takes the one alternative it knows (std::get throws
// on any other, which the frame tick reports).
using WindowArgument = std::variant<std::monostate, std::string, std::deque<std::string>, int,
                                    ScriptStart, engine::TextWithData>;

// Base of every menu, list, text box and panel: a content image, a pack the window took itself
// and releases on Close, and the screen position of its content.
class Window {
 public:
  Window() = default;
  // Gives a held image back to the pool, so a derived window need not.
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A small digit of "wnd.qvt" ("numq.png" for anything but 0 to 9), top-left at topLeft.
  void DrawDigit(int digit, int layer, int order, const engine::Vec2* topLeft) const;
  // Appends the character codes of a CP932 text.
  static void DecodeText(std::string_view text, std::deque<uint16_t>& codes);

  virtual void OnClose() {}
  virtual void Open(const WindowArgument& argument) = 0;
  virtual void Draw() = 0;
  virtual int Update() = 0;
  virtual void Notify(int* /*argument*/) {}

  // OnClose, then releases packName's pack and gives the content image back to the pool.
  void Close();

  std::unique_ptr<engine::TextImage> content;
  std::string packName;
  float x = 0;
  float y = 0;

 protected:
  // The content image, taken from the pool at that size when none is held.
  engine::TextImage& TakeContent(int width, int height);
  void GiveBackContent();
};

// A window drawn as its frame around the content rectangle with the content image inside.
class InfoWindow : public Window {
 public:
  void Draw() override;

  engine::IntRect rect;
};

}  // namespace interface
