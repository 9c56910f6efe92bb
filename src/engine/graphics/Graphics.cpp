/*
 * Owns the render device's life and the frame's quad and triangle queues. Init rejects a 24-bit
 * desktop in windowed mode and makes a GL device, and InitWithDevice keeps a device only when its
 * back buffer is 640 x 480 or 400 x 300, derives scale from it, sets the base states and sizes the
 * vertex batch. The Add calls resolve texture names to ids as items are queued and append them to
 * one of ten layer vectors or to the additive list, and ResetFrameQueues empties them and zeroes
 * the screen offset. ReleaseDevice runs before any new device is taken and in the destructor, so
 * textures go before their device.
 */
#include "engine/graphics/Graphics.h"

#include <algorithm>

#include "engine/graphics/TextureManager.h"
#include "platform/GlDevice.h"
#include "platform/MessageBox.h"
#include "platform/Report.h"
#include "platform/Sjis.h"
#include "platform/Window.h"

namespace engine {
namespace {

// scale is the back buffer width over this: 1 for 640 and 0.625 for 400.
constexpr int kGameWidth = 640;
constexpr int kPrimitiveLimit = 65535;
constexpr int kMinPrimitives = 2;  // one quad always fits a batch
constexpr int kPackedRgbDesktopBits = 24;

IdQuad WithTexture(const DrawItem& item, TextureId texture) {
  return {texture, item.corners, item.uLeft, item.uRight, item.vTop, item.vBottom, item.color};
}

}  // namespace

Graphics::~Graphics() { ReleaseDevice(); }

int Graphics::Init(platform::Window* window, int windowed) {
  // The old device's textures go while its context is still the current one.
  if (device_) ReleaseDevice();
  window_ = window;
  windowed_ = windowed;
  // The previous device was already released above, so returning here leaves Graphics with no
  // device.
  if (windowed && platform::DesktopBitsPerPixel() == kPackedRgbDesktopBits) {
    platform::ShowMessageBox(SJIS("ウィンドウモード"),
                             SJIS("画面モードが24Bitの場合、ウィンドウモードでは動作しません。\n"
                                  "16Bit/32Bitに設定後に起動してください。"));
    return 0;
  }
  std::string error;
  std::unique_ptr<platform::GlDevice> device =
      platform::GlDevice::Create(window ? window->handle() : nullptr, error);
  if (!device) {
    platform::Report("no graphics device", error);
    platform::ShowMessageBox("Error",
                             SJIS("デバイスの初期化に失敗しました\n"
                                  "DirectX9.0cが正しくインストールされているか確認してください。"));
    // kResultFail is kept apart from 0, so a caller can tell a missing device from an unusable
    // mode.
    return kResultFail;
  }
  return InitWithDevice(std::move(device));
}

int Graphics::InitWithDevice(std::unique_ptr<platform::RenderDevice> device) {
  if (device_) ReleaseDevice();
  if (!device) return kResultFail;
  // 640 x 480 is tried first; FindDisplayMode changes scale only on a match.
  if (!FindDisplayMode(*device, 640, 480) && !FindDisplayMode(*device, 400, 300)) {
    platform::Report("the back buffer", std::to_string(device->BackBufferWidth()) + " x " +
                                            std::to_string(device->BackBufferHeight()) +
                                            ", neither 640 x 480 nor 400 x 300");
    // The rejected device is destroyed with the parameter, and device_ stays empty.
    return 0;
  }
  device_ = std::move(device);
  // A device that reports 0 or a negative count still gets 2, enough for one quad; a larger count
  // stops at 65535.
  maxPrimitiveCount_ = std::clamp(device_->MaxPrimitiveCount(), kMinPrimitives, kPrimitiveLimit);
  SetDefaultStates();
  device_->Clear(0xFF000000, 1.0f);
  // The batch is reset only after device_ holds the new device, and with the clamped count.
  batch_.Reset(device_.get(), maxPrimitiveCount_);
  return 1;
}

bool Graphics::FindDisplayMode(const platform::RenderDevice& device, int width, int height) {
  if (device.BackBufferWidth() != width || device.BackBufferHeight() != height) return false;
  scale = static_cast<float>(width) / kGameWidth;
  return true;
}

// The rest of the render contract (less-or-equal depth, the alpha test, texture times vertex
// colour, nearest sampling, culling) is fixed in the device itself.
void Graphics::SetDefaultStates() {
  device_->SetBlend(platform::BlendMode::Alpha);
  device_->SetDepthTest(true);
  device_->SetTexture(nullptr);
}

void Graphics::ReleaseDevice() {
  // The batch is emptied before the textures and the device it refers to go.
  batch_.Clear();
  // No texture outlives the device it was made on; the manager itself ends in the teardown list.
  if (TextureManager::Exists()) TextureManager::Instance()->ReleaseAll();
  device_.reset();
}

void Graphics::AddQuad(int layer, const DrawItem& item) {
  if (layer < 0 || layer >= kLayerCount) return;
  TextureId texture = kNoTexture;
  if (!item.textureName.empty()) {
    // Consecutive items with the same name skip Resolve; the cached name is kept across frames.
    if (item.textureName != lastName_) {
      lastName_ = item.textureName;
      lastId_ = TextureNames::Resolve(lastName_);
    }
    texture = lastId_;
  }
  // An empty name never reaches Resolve and queues as kNoTexture.
  AddQuad(layer, WithTexture(item, texture));
}

void Graphics::AddQuad(int layer, const IdQuad& item) {
  // The range is checked again because this overload is public too.
  if (layer < 0 || layer >= kLayerCount) return;
  quadLayers_[layer].push_back(item);
}

void Graphics::AddTriangle(int layer, const TriangleItem& item) {
  AddTriangle(layer, ToIdTriangle(item));
}

void Graphics::AddTriangle(int layer, const IdTriangle& item) {
  if (layer < 0 || layer >= kLayerCount) return;
  triangleLayers_[layer].push_back(item);
}

void Graphics::AddAdditiveQuad(int layer, const DrawItem& item) {
  AddAdditiveQuad(layer, ToIdQuad(item));
}

// Every additive quad goes to the one list, whatever its layer.
void Graphics::AddAdditiveQuad(int /*layer*/, const IdQuad& item) { additive_.push_back(item); }

void Graphics::ResetFrameQueues() {
  for (QuadQueue& layer : quadLayers_) layer.clear();
  for (TriangleQueue& layer : triangleLayers_) layer.clear();
  additive_.clear();
  // The offset is cleared each frame, so a shake lasts only as long as SetScreenOffset is called
  // for each frame.
  screenOffsetX = 0.0f;
  screenOffsetY = 0.0f;
}

IdQuad ToIdQuad(const DrawItem& item) {
  return WithTexture(item, TextureNames::Resolve(item.textureName));
}

IdTriangle ToIdTriangle(const TriangleItem& item) {
  return {TextureNames::Resolve(item.textureName), item.vertices, item.uv, item.color};
}

float SpriteDepth(int layer, int order) {
  // In double, so no layer or order can overflow the sum.
  const double depth = (static_cast<double>(layer) * 10000.0 + order) * 0.00001;
  return depth < 0.0 ? 0.0f : static_cast<float>(depth);
}

uint32_t SpriteColour(float alpha, uint32_t rgb) {
  // Clamped so the byte can't wrap into the colour or come from a negative value (NaN counts as 0).
  const float a = alpha > 0.0f ? std::min(alpha, 1.0f) : 0.0f;
  // The cast truncates: an alpha of 0.5 gives 127, so the result is 0x7F000000 | rgb.
  return static_cast<uint32_t>(a * 255.0f) << 24 | rgb;
}

void DrawScreenFill(float alpha, uint32_t rgb) {
  IdQuad item;
  // Corners in the order top-left, top-right, bottom-left, bottom-right, covering the whole 640 x
  // 480 area at the nearest depth.
  item.corners = {Vec3{0, 0, 0}, Vec3{640, 0, 0}, Vec3{0, 480, 0}, Vec3{640, 480, 0}};
  item.color = SpriteColour(alpha, rgb);
  Graphics::Instance()->AddQuad(0, item);
}

}  // namespace engine
