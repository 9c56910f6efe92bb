#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "CreationFixture.h"
#include "engine/graphics/GlFixture.h"
#include "platform/Sjis.h"

namespace {

using State = scenes::CharacterCreationState;

struct Drawn {
  std::string texture;
  float left, top, right, bottom;  // of the call's first quad
};

// What the screen's draw calls show, bottom first, on the recording device.
class CreationDrawTest : public test::CreationTest {
 protected:
  std::vector<Drawn> Render() {
    device->records.clear();
    graphics->RenderFrame(0);
    graphics->ResetFrameQueues();
    std::map<const platform::DeviceTexture*, std::string> names;
    auto name = [&](const std::string& texture, const std::string& as) {
      if (engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(texture)) {
        names[entry->tiles.at(0).texture.get()] = as;
      }
    };
    for (const char* sprite :
         {"chrname01.png", "chrname02.png", "chrname03.png", "chrname04.png", "chrsel01.png",
          "cursor.png", "charset01.png", "charset02c.png", "charset04.png"}) {
      name(sprite, sprite);
    }
    for (int key = 1; key <= 9; ++key) name("w_frame" + std::to_string(key) + ".png", "frame");
    for (size_t field = 0; field < 3; ++field) {
      name(creation->nameImage(field).textureName(), "name" + std::to_string(field));
    }
    std::vector<Drawn> out;
    for (const test::RecordingDevice::Record* r : device->Draws()) {
      const auto found = names.find(r->texture);
      Drawn d{found == names.end() ? "?" : found->second, 1e9f, 1e9f, -1e9f, -1e9f};
      // In game pixels: the renderer moves every vertex half a pixel up and left.
      for (size_t i = 0; i < 6 && i < r->vertices.size(); ++i) {
        d.left = std::min(d.left, r->vertices[i].x + 0.5f);
        d.top = std::min(d.top, r->vertices[i].y + 0.5f);
        d.right = std::max(d.right, r->vertices[i].x + 0.5f);
        d.bottom = std::max(d.bottom, r->vertices[i].y + 0.5f);
      }
      // A frame's nine pieces count as one.
      if (d.texture == "frame" && !out.empty() && out.back().texture == "frame") continue;
      out.push_back(d);
    }
    return out;
  }
  static std::vector<std::string> Textures(const std::vector<Drawn>& drawn) {
    std::vector<std::string> out;
    for (const Drawn& d : drawn) out.push_back(d.texture);
    return out;
  }
  static const Drawn& Find(const std::vector<Drawn>& drawn, const std::string& texture) {
    static const Drawn none{"", 0, 0, 0, 0};
    for (const Drawn& d : drawn) {
      if (d.texture == texture) return d;
    }
    ADD_FAILURE() << texture << " is not drawn";
    return none;
  }
  void Frame() { creation->Draw(); }
};

using Names = std::vector<std::string>;

// Layer 2 is drawn in reverse order: what is queued first lies on top, so each later field's
// window covers the one before, and each label lies on its own frame.
TEST_F(CreationDrawTest, EachFieldIsALabelAndANameOnTopOfTheFieldsBefore) {
  Make();
  Frame();
  EXPECT_TRUE(Render().empty()) << "nothing while waiting";
  StartTyping();
  Frame();
  std::vector<Drawn> drawn = Render();
  EXPECT_EQ(Textures(drawn), (Names{"frame", "name0", "frame", "chrname01.png"}));
  EXPECT_EQ(Find(drawn, "chrname01.png").left, 32);
  EXPECT_EQ(Find(drawn, "chrname01.png").top, 32);
  EXPECT_EQ(Find(drawn, "name0").left, 64);
  EXPECT_EQ(Find(drawn, "name0").top, 96);
  EXPECT_EQ(Find(drawn, "name0").right, 64 + 256);
  EXPECT_EQ(Find(drawn, "name0").bottom, 96 + 32);

  TypeCode(13);
  Update();
  TypeCode(13);
  Update();
  ASSERT_EQ(creation->state(), State::Liking);
  Frame();
  drawn = Render();
  EXPECT_EQ(Textures(drawn),
            (Names{"frame", "name0", "frame", "chrname01.png", "frame", "name1", "frame",
                   "chrname02.png", "frame", "name2", "frame", "chrname03.png"}));
  EXPECT_EQ(Find(drawn, "chrname02.png").left, 36);
  EXPECT_EQ(Find(drawn, "name1").top, 104);
  EXPECT_EQ(Find(drawn, "chrname03.png").top, 40);
  EXPECT_EQ(Find(drawn, "name2").left, 80);
  EXPECT_EQ(Find(drawn, "name2").top, 116);
}

TEST_F(CreationDrawTest, TheStatisticListLiesOnTopWithItsCursor) {
  StartTyping();
  ThroughTheFields();
  Update(kDown);
  Update(kDown);
  Frame();
  const std::vector<Drawn> drawn = Render();
  EXPECT_EQ(Textures(drawn), (Names{"frame", "name0", "frame", "chrname01.png", "frame", "name1",
                                    "frame", "chrname02.png", "frame", "name2", "frame",
                                    "chrname03.png", "frame", "cursor.png", "chrsel01.png"}));
  EXPECT_EQ(Find(drawn, "chrsel01.png").left, 44);
  EXPECT_EQ(Find(drawn, "chrsel01.png").top, 44);
  EXPECT_EQ(Find(drawn, "cursor.png").left, 52);
  EXPECT_EQ(Find(drawn, "cursor.png").top, 82 + 32 * 2);
}

// The look: the first walking frame facing down of the chosen figure, twice its size, on layer
// 1 over its frame and the label.
TEST_F(CreationDrawTest, TheLookShowsTheChosenFigureFacingDown) {
  StartTyping();
  ToTheLook();
  for (int i = 0; i < 13; ++i) Update(kRight);
  Update(kDown);
  Update(kDown);
  Frame();
  const std::vector<Drawn> drawn = Render();
  EXPECT_EQ(Textures(drawn), (Names{"frame", "chrname04.png", "frame", "charset02c.png"}));
  EXPECT_EQ(Find(drawn, "chrname04.png").left, 48);
  const Drawn& look = Find(drawn, "charset02c.png");
  EXPECT_EQ(look.left, 96);
  EXPECT_EQ(look.top, 124);
  EXPECT_EQ(look.right, 144);
  EXPECT_EQ(look.bottom, 188);
  ASSERT_FALSE(device->Draws().empty());
  const test::RecordingDevice::Record& call = *device->Draws().back();
  const engine::SpriteDef* sheet =
      engine::PackRegistry::Instance()->GetPack("char.qvt")->FindSpriteDef("charset02c.png");
  ASSERT_NE(sheet, nullptr);
  float u = 1, v = 1;
  for (size_t i = 0; i < 6; ++i) {
    u = std::min(u, call.vertices[i].u);
    v = std::min(v, call.vertices[i].v);
  }
  EXPECT_FLOAT_EQ(u, (sheet->srcX + 72.0f) / sheet->textureWidth) << "graphic 13: block 1";
  EXPECT_FLOAT_EQ(v, (sheet->srcY + 128.0f + 64.0f) / sheet->textureHeight) << "second row";

  // Figures 24 to 31 share one sheet whatever the colour.
  for (int i = 0; i < 14; ++i) Update(kRight);
  Frame();
  const std::vector<std::string> textures = Textures(Render());
  ASSERT_FALSE(textures.empty());
  EXPECT_EQ(textures.back(), "charset04.png");
  Update(kDecide);
  ASSERT_EQ(creation->state(), State::Finished);
  Frame();
  EXPECT_TRUE(Render().empty()) << "nothing once finished";
}

// The screens on the real device, each compared with its golden: the frames' places and sizes,
// the labels, the typed name, the cursor and the figure.
class CreationGlTest : public test::CreationDriver<test::GlGraphicsTest> {
 protected:
  void Shoot(const char* name) {
    creation->Draw();
    Draw();
    graphics->ResetFrameQueues();
    EXPECT_TRUE(FrameMatchesGolden(name));
  }
  // Pixels of a colour in a rectangle.
  int Count(int left, int top, int right, int bottom, bool (*is)(uint32_t)) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += is(Pixel(x, y));
    }
    return n;
  }
  static bool White(uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0; }
  static bool Yellow(uint32_t c) { return (c >> 16 & 0xFF) > 0xC0 && (c & 0xFF) < 0x90; }
};

TEST_F(CreationGlTest, TheScreensShowTheirWords) {
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  StartTyping();
  Type(SJIS("神田"));
  Update();
  Shoot("character-creation-name");
  EXPECT_GT(Count(32, 32, 352, 76, White), 80) << "the label's words";
  EXPECT_GT(Count(64, 96, 120, 128, White), 40) << "the typed name";

  ThroughTheFields();
  Update(kDown);
  Shoot("character-creation-stat");
  EXPECT_GT(Count(52, 114, 68, 130, Yellow), 30) << "the cursor on the second row";
  EXPECT_EQ(Count(52, 82, 68, 98, Yellow), 0) << "and not on the first";
  EXPECT_GT(Count(76, 112, 160, 132, White), 30) << "the row's name";

  Update(kDecide);
  Update();
  Update(kRight);
  Shoot("character-creation-look");
  int figure = 0;
  for (int y = 124; y < 188; ++y) {
    for (int x = 96; x < 144; ++x) figure += Pixel(x, y) != Pixel(90, 126);
  }
  EXPECT_GT(figure, 300) << "the figure stands in its frame";
}

// Each label of the making screens and the statistic list, on the device, against its picture:
// every column the picture inks at half strength or more shows its ink at half strength at least
// (the words whole, neither cut nor faded), and past the words the frame's see-through inside runs
// on to the frame's inner edge, which the picture's size sets.
TEST_F(CreationGlTest, EveryLabelShowsItsWordsWholeInsideItsFrame) {
  ASSERT_NE(engine::FontTable::Instance()->Get(18).font, nullptr) << "no Mincho font";
  struct Label {
    const char* sprite;
    int left, top;
  };
  // The inside over the bare screen; over anything else it is bluer still.
  uint32_t insideBlue = 0;
  const auto check = [&](const Label& label) {
    SCOPED_TRACE(label.sprite);
    creation->Draw();
    Draw();
    graphics->ResetFrameQueues();
    const engine::SpriteDef* def =
        engine::PackRegistry::Instance()->GetPack("making.qvt")->FindSpriteDef(label.sprite);
    const engine::TextureEntry* entry = engine::TextureManager::Instance()->Find(label.sprite);
    ASSERT_NE(def, nullptr);
    ASSERT_TRUE(entry && entry->usable());
    const platform::DeviceTexture& texture = *entry->tiles.front().texture;
    const std::vector<uint32_t>& picture = texture.pixels();
    const int width = def->right - def->left;
    const int height = def->bottom - def->top;
    ASSERT_LE(width, texture.width());
    ASSERT_LE(height, texture.height());
    ASSERT_EQ(picture.size(), static_cast<size_t>(texture.width()) * texture.height());
    const auto alpha = [&](int x, int y) {
      return picture[static_cast<size_t>(y) * texture.width() + x] >> 24;
    };
    const auto inked = [](uint32_t c) { return (c >> 16 & 0xFF) >= 0x80; };
    if (insideBlue == 0) insideBlue = Pixel(label.left, label.top) & 0xFF;
    ASSERT_GT(insideBlue, 0x20u) << "the frame's inside";
    int lastWord = -1;
    int faded = 0;
    for (int x = 0; x < width; ++x) {
      int strongest = 0;
      bool shown = false;
      for (int y = 0; y < height; ++y) {
        strongest = std::max(strongest, static_cast<int>(alpha(x, y)));
        shown = shown || (alpha(x, y) > 0 && inked(Pixel(label.left + x, label.top + y)));
      }
      if (strongest > 0) lastWord = x;
      faded += strongest >= 0x80 && !shown;
    }
    ASSERT_GT(lastWord, 0) << "the picture holds words";
    EXPECT_EQ(faded, 0) << "columns of the words that do not show";
    EXPECT_LT(lastWord, width - 1) << "words up to the picture's edge";
    int outside = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = lastWord + 1; x < width; ++x)
        outside += (Pixel(label.left + x, label.top + y) & 0xFF) < insideBlue;
    }
    EXPECT_EQ(outside, 0) << "pixels past the words off the frame's inside";
  };
  StartTyping();
  check({"chrname01.png", 32, 32});
  TypeCode(13);
  Update();
  check({"chrname02.png", 36, 36});
  TypeCode(13);
  Update();
  check({"chrname03.png", 40, 40});
  TypeCode(13);
  Update();
  ASSERT_EQ(creation->state(), State::FavouriteStat);
  check({"chrsel01.png", 44, 44});
  Update(kDecide);
  Update();
  ASSERT_EQ(creation->state(), State::Look);
  check({"chrname04.png", 48, 48});
}

}  // namespace
