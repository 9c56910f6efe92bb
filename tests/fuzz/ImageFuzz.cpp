// Images inside texture packs: the header's size check, the decoder, and the texture the game
// makes of the picture, cut into tiles when it is larger than the device allows. Linked with the
// checksum mutator and PngChecksums.cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageHeader.h"
#include "engine/graphics/RecordingDevice.h"
#include "engine/graphics/TextureManager.h"

namespace {

// Small enough that pictures over it are cut into tiles.
constexpr int kDeviceMaxTexture = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  auto device = std::make_unique<test::RecordingDevice>();
  device->maxTexture = kDeviceMaxTexture;
  fuzz::Check(engine::Graphics::Instance()->InitWithDevice(std::move(device)) == 1,
              "the recording device is taken");

  const auto header = engine::ReadImageSize(data, size);
  engine::TextureManager& textures = *engine::TextureManager::Instance();
  const int made =
      textures.CreateTextureFromMemory("fuzz.png", std::vector<uint8_t>(data, data + size));
  const engine::TextureEntry* entry = textures.Find("fuzz.png");
  fuzz::Check(entry != nullptr, "a texture entry is made whatever the bytes");
  if (made == 1) {
    fuzz::Check(
        header && entry->imageWidth == header->width && entry->imageHeight == header->height,
        "a texture has the size its header declares");
    fuzz::Check(entry->tiles.size() == static_cast<size_t>(entry->tilesX) * entry->tilesY &&
                    entry->usable(),
                "a texture has all its tiles");
  } else {
    fuzz::Check(!entry->usable(), "a failed image binds nothing");
  }
  textures.ReleaseTexture("fuzz.png");
  return 0;
}
