/*
 * Out-of-line members of RecordingDevice. CpuTexture and CpuTarget hold only sizes and never touch
 * a GPU; each texture logs its uploads into the device's uploads vector. CreateTexture honours the
 * maxTexture limit. Describe and Draws read the recorded calls back for tests to compare.
 */
#include "engine/graphics/RecordingDevice.h"

namespace test {
namespace {

// log_ points into the creating device, so a CpuTexture must not outlive that device.
class CpuTexture final : public platform::DeviceTexture {
 public:
  CpuTexture(int w, int h, std::vector<RecordingDevice::Upload>* log)
      : DeviceTexture(w, h), log_(log) {}

 protected:
  // A whole-texture upload is logged as the rectangle 0, 0, width, height.
  void Upload() override { log_->push_back({this, 0, 0, width(), height()}); }
  void UploadRect(int left, int top, int w, int h) override {
    log_->push_back({this, left, top, w, h});
  }

 private:
  std::vector<RecordingDevice::Upload>* log_;
};

class CpuTarget final : public platform::RenderTarget {
 public:
  CpuTarget(int w, int h) : width_(w), height_(h) {}
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  int width_, height_;
};

}  // namespace

std::unique_ptr<platform::DeviceTexture> RecordingDevice::CreateTexture(int w, int h) {
  // Sizes of zero or less, or above maxTexture, yield null; with the default 4096, a width of 4097
  // fails. Creating a texture adds no record.
  if (w <= 0 || h <= 0 || w > maxTexture || h > maxTexture) return nullptr;
  return std::make_unique<CpuTexture>(w, h, &uploads);
}

std::unique_ptr<platform::RenderTarget> RecordingDevice::CreateRenderTarget(int w, int h) {
  Add(Call::CreateTarget);
  return std::make_unique<CpuTarget>(w, h);
}

bool RecordingDevice::CopyRenderTarget(platform::RenderTarget&,
                                       platform::DeviceTexture& destination, int, int) {
  // Only the destination texture is recorded; the source and size are ignored and the copy always
  // reports success.
  records.push_back({Call::CopyTarget, 0, &destination, {}});
  return true;
}

std::vector<std::string> RecordingDevice::Describe(
    const std::map<const platform::DeviceTexture*, std::string>& names) const {
  std::vector<std::string> out;
  for (const Record& r : records) {
    switch (r.call) {
      case Call::Clear:
        out.push_back("clear");
        break;
      case Call::Begin:
        out.push_back("begin");
        break;
      case Call::End:
        out.push_back("end");
        break;
      case Call::Present:
        out.push_back("present");
        break;
      case Call::Layout:
        out.push_back("layout");
        break;
      case Call::Depth:
        out.push_back(r.value ? "depth on" : "depth off");
        break;
      case Call::Blend:
        out.push_back(r.value ? "blend add" : "blend alpha");
        break;
      case Call::Texture: {
        // A null texture prints "tex none", a texture in names prints its name, and any other
        // prints "tex ?".
        auto it = names.find(r.texture);
        out.push_back("tex " + (r.texture == nullptr ? std::string("none")
                                : it != names.end()  ? it->second
                                                     : std::string("?")));
        break;
      }
      case Call::Draw:
        // One quad drawn as two triangles reads "draw 2".
        out.push_back("draw " + std::to_string(r.value));
        break;
      case Call::CreateTarget:
        out.push_back("create target");
        break;
      case Call::SetTarget:
        out.push_back(r.value ? "target capture" : "target back buffer");
        break;
      case Call::CopyTarget:
        out.push_back("copy");
        break;
    }
  }
  return out;
}

// The returned pointers point into records, so they are invalid once records is cleared or grows.
std::vector<const RecordingDevice::Record*> RecordingDevice::Draws() const {
  std::vector<const Record*> out;
  for (const Record& r : records) {
    if (r.call == Call::Draw) out.push_back(&r);
  }
  return out;
}

}  // namespace test
