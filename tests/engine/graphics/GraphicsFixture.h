/*
 * Provides a Quad builder and a fixture that runs Graphics on a RecordingDevice. The fixture maps
 * each created device texture to its name, so Render's log shows names. Init can be called again
 * inside a test to change the size or the batch limit; it clears the name map and the records.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RecordingDevice.h"
#include "engine/graphics/TextureManager.h"

namespace test {

// A quad of w x h game pixels at (x, y), depth from layer and order, the whole texture.
inline engine::DrawItem Quad(const std::string& texture, int layer, int order, float x, float y,
                             float w, float h, uint32_t color = 0xFFFFFFFF) {
  const float z = engine::SpriteDepth(layer, order);
  engine::DrawItem item;
  item.textureName = texture;
  // Corners are top-left, top-right, bottom-left, bottom-right, all at one depth.
  item.corners = {engine::Vec3{x, y, z}, engine::Vec3{x + w, y, z}, engine::Vec3{x, y + h, z},
                  engine::Vec3{x + w, y + h, z}};
  item.uLeft = 0;
  item.uRight = 1;
  item.vTop = 0;
  item.vBottom = 1;
  item.color = color;
  return item;
}

// Graphics on a recording device; textures made through it are named in the log.
class RecordingGraphicsTest : public testing::Test {
 protected:
  GameServices services_;
  // The default batch holds up to 65535 primitives.
  void SetUp() override { Init(640, 480, 65535); }
  void TearDown() override { services_.End(); }

  void Init(int width, int height, int maxPrimitives) {
    auto made = std::make_unique<RecordingDevice>();
    made->width = width;
    made->height = height;
    made->maxPrimitives = maxPrimitives;
    // Kept before the move, since Graphics takes ownership.
    device = made.get();
    graphics = engine::Graphics::Instance();
    ASSERT_EQ(graphics->InitWithDevice(std::move(made)), 1);
    names.clear();
    // Clears what the init itself recorded, so the first log holds only the frame.
    device->records.clear();
  }

  void Texture(const std::string& name) {
    ASSERT_EQ(engine::TextureManager::Instance()->CreateBlankTexture(name, 4, 4), 1);
    // The key is the tile-0 device texture pointer, which is what the device log reports.
    names[engine::TextureManager::Instance()->Find(name)->tiles.at(0).texture.get()] = name;
  }

  // With present set to 0, the frame ends without a "present" entry.
  std::vector<std::string> Render(int present = 1) {
    device->records.clear();
    graphics->RenderFrame(present);
    return device->Describe(names);
  }

  RecordingDevice* device = nullptr;
  engine::Graphics* graphics = nullptr;
  std::map<const platform::DeviceTexture*, std::string> names;
};

}  // namespace test
