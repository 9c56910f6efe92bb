/*
 * Base window plumbing: content images come from the TextImagePool and go back to it, Close runs
 * the derived OnClose before releasing the named pack and the image, and the destructor gives back
 * any image still held. Also draws small digits and the framed InfoWindow.
 */
#include "interface/windows/Window.h"

#include <array>

#include "engine/files/TextReader.h"
#include "engine/graphics/PackRegistry.h"
#include "interface/windows/TextImagePool.h"
#include "interface/windows/WindowDrawing.h"

namespace interface {

namespace {

constexpr const char* kWindowPack = "wnd.qvt";

}  // namespace

Window::~Window() { GiveBackContent(); }

void Window::DrawDigit(int digit, int layer, int order, const engine::Vec2* topLeft) const {
  static const std::array<std::string, 11> kNames = {"num0.png", "num1.png", "num2.png", "num3.png",
                                                     "num4.png", "num5.png", "num6.png", "num7.png",
                                                     "num8.png", "num9.png", "numq.png"};
  // Any value outside 0 to 9 uses the last entry: -1 and 12 both draw numq.png.
  const size_t index = digit >= 0 && digit <= 9 ? static_cast<size_t>(digit) : 10;
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kWindowPack);
  // Nothing is drawn when the registry has no such pack.
  if (pack) pack->DrawSprite(kNames[index], layer, order, nullptr, topLeft, 1.0f);
}

void Window::DecodeText(std::string_view text, std::deque<uint16_t>& codes) {
  engine::ToCharCodes(text, codes);
}

void Window::Close() {
  OnClose();
  // An empty packName means the window took no pack of its own.
  if (!packName.empty()) engine::PackRegistry::Instance()->ReleaseByName(packName);
  GiveBackContent();
}

engine::TextImage& Window::TakeContent(int width, int height) {
  // An image already held is returned whatever its size; the size only matters for the first take.
  if (!content) content = TextImagePool::Instance()->Take(width, height);
  return *content;
}

void Window::GiveBackContent() {
  // At shutdown the pool may already be gone; the image is then simply deleted.
  if (content && TextImagePool::Exists()) TextImagePool::Instance()->GiveBack(std::move(content));
  // After a GiveBack the pointer is already null; when the pool is gone, this reset deletes the
  // image.
  content.reset();
}

void InfoWindow::Draw() {
  const engine::Vec2 at{x, y};
  DrawWindowFrame(rect, kWindowLayer, nullptr, &at);
  if (content) content->Draw(kWindowLayer, nullptr, &at, 1.0f);
}

}  // namespace interface
