/*
 * Builds texture packs with qvt-create from a folder of images and an optional sprite list, then
 * reads them back with engine::TexturePack::LoadFromMemory. Every image is embedded once, on a
 * texture padded to powers of two, and each sprite records its source rectangle, UV bounds and
 * drawing offsets. qvt-list prints the sprites and files, and qvt-check compares several packs for
 * images that share a name but differ in bytes. Mistakes must fail with one line and leave no
 * pack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/TexturePack.h"
#include "platform/Sjis.h"
#include "tools/archive/ToolFixture.h"

namespace {

namespace fs = std::filesystem;

using Result = test::ToolResult;

class PackToolTest : public test::ToolTest {
 protected:
  // The folder holds a 100 x 60 PNG, a 20 x 30 BMP with a non-ASCII name, and a text file that
  // qvt-create must pass over, since only two sprites are expected.
  void SetUp() override {
    fs::create_directory(dir_.path() / "img");
    Image("sheet.png", test::MakePng(100, 60, [](int, int) { return 0xFF00FF00u; }));
    Image("顔.bmp", test::MakeBmp(20, 30, [](int, int) { return 0xFFFF0000u; }));
    Write("img/notes.txt", "not an image");
  }

  void Image(const std::string& name, const test::Bytes& bytes) {
    test::WriteBytes(dir_.path() / "img" / name, bytes);
  }

  // Loads a pack from the test folder; a load failure is recorded, and the returned pack is still
  // usable, though empty.
  std::unique_ptr<engine::TexturePack> Load(const std::string& name) {
    auto pack = std::make_unique<engine::TexturePack>();
    EXPECT_EQ(pack->LoadFromMemory(name, test::ReadBytes(dir_.path() / name)), engine::kResultOk);
    return pack;
  }
};

// With no sprite list, each image becomes one sprite named after its file, covering the whole
// image.
TEST_F(PackToolTest, EachImageIsASpriteAgainstItsPaddedTexture) {
  const Result made = Run({"qvt-create", "all.qvt", "img"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.err, "");
  const auto loaded = Load("all.qvt");
  const engine::TexturePack& pack = *loaded;
  ASSERT_EQ(pack.spriteDefs().size(), 2u);
  ASSERT_EQ(pack.embeddedFiles().size(), 2u);
  const engine::SpriteDef& sheet = pack.spriteDefs().at("sheet.png");
  EXPECT_EQ(sheet.textureName, "sheet.png");
  // Each side is padded up to a power of two: 100 becomes 128 and 60 becomes 64.
  EXPECT_EQ(sheet.textureWidth, 128);
  EXPECT_EQ(sheet.textureHeight, 64);
  // UVs reach only the image's part of the padded texture: 100 / 128 across and 60 / 64 down.
  EXPECT_EQ(sheet.uRight, 100.0f / 128);
  EXPECT_EQ(sheet.vBottom, 60.0f / 64);
  EXPECT_EQ(sheet.width, 100);
  EXPECT_EQ((std::array{sheet.left, sheet.top, sheet.right, sheet.bottom}),
            (std::array{0, 0, 100, 60}));
  // Names inside a pack are CP932, so the non-ASCII file name is looked up in that form.
  const std::string face = platform::Utf8ToCp932("顔.bmp");
  // The 20-pixel-wide BMP pads to 32.
  EXPECT_EQ(pack.spriteDefs().at(face).textureWidth, 32);
  const engine::TexturePack::EmbeddedFile& file = pack.embeddedFiles().at(face);
  // The image file is embedded byte for byte, not re-encoded.
  EXPECT_EQ(test::Bytes(file.data, file.data + file.size),
            test::ReadBytes(dir_.path() / "img/顔.bmp"));

  // Reproducible.
  ASSERT_EQ(Run({"qvt-create", "again.qvt", "img"}).exitCode, 0);
  // Building twice from the same folder must give identical bytes.
  EXPECT_EQ(test::ReadBytes(dir_.path() / "again.qvt"), test::ReadBytes(dir_.path() / "all.qvt"));
}

// Each list line is name, image, then optionally x, y, width, height, and optionally left, top; a
// line with only name and image takes the whole image.
TEST_F(PackToolTest, SpriteListGivesRectanglesAndOffsetsAndTheListerShowsThem) {
  Write("sprites.txt",
        "# name, image, x, y, width, height, left, top\n"
        "cursor.png, sheet.png, 8, 4, 16, 16\n"
        "\n"
        "顔, 顔.bmp\n"
        "shadow, sheet.png, 0, 40, 32, 20, -16, -10\r\n");
  const Result made = Run({"qvt-create", "wnd.qvt", "img", "sprites.txt"});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const auto loaded = Load("wnd.qvt");
  const engine::TexturePack& pack = *loaded;
  ASSERT_EQ(pack.spriteDefs().size(), 3u);
  const engine::SpriteDef& cursor = pack.spriteDefs().at("cursor.png");
  // cursor takes 16 x 16 from (8, 4) of sheet.png, so its UVs run from 8 / 128 to 24 / 128 across
  // and from 4 / 64 to 20 / 64 down.
  EXPECT_EQ(cursor.srcX, 8);
  EXPECT_EQ(cursor.srcY, 4);
  EXPECT_EQ(cursor.uLeft, 8.0f / 128);
  EXPECT_EQ(cursor.uRight, 24.0f / 128);
  EXPECT_EQ(cursor.vTop, 4.0f / 64);
  EXPECT_EQ(cursor.vBottom, 20.0f / 64);
  const engine::SpriteDef& shadow = pack.spriteDefs().at("shadow");
  // Offsets move the drawn rectangle: left -16 and top -10 with a 32 x 20 rectangle give right 16
  // and bottom 10.
  EXPECT_EQ((std::array{shadow.left, shadow.top, shadow.right, shadow.bottom}),
            (std::array{-16, -10, 16, 10}));
  EXPECT_EQ(pack.spriteDefs().at(platform::Utf8ToCp932("顔")).textureName,
            platform::Utf8ToCp932("顔.bmp"));

  const Result listed = Run({"qvt-list", "wnd.qvt"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // Three sprites draw on only two images, because sheet.png is embedded once for both sprites
  // that use it.
  EXPECT_NE(listed.out.find("3 sprites, 2 files"), std::string::npos) << listed.out;
  EXPECT_NE(
      listed.out.find("sprite cursor.png  texture sheet.png 128x64  rect 0,0,16,16  source 8,4"),
      std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("sprite 顔  texture 顔.bmp 32x32"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("rect -16,-10,16,10"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("  顔.bmp\n"), std::string::npos) << listed.out;
}

// Each mistake in a sprite list exits 1, prints one line containing the given words, and leaves no
// bad.qvt.
TEST_F(PackToolTest, MistakesFailWithOneLineAndWriteNothing) {
  const struct {
    const char* list;
    const char* says;
  } cases[] = {
      {"a, missing.png\n", "no image"},
      {"a, sheet.png, 90, 0, 20, 10\n", "leaves the 100 x 60 image"},
      {"a, sheet.png, 0, 0, 0, 10\n", "leaves"},
      {"a, sheet.png, 0, 0, 10\n", "expected name, image"},
      {"a, sheet.png, 0, x, 10, 10\n", "not a whole number"},
      {"a, sheet.png\na, 顔.bmp\n", "a second sprite named"},
  };
  for (const auto& c : cases) {
    Write("bad.txt", c.list);
    const Result result = Run({"qvt-create", "bad.qvt", "img", "bad.txt"});
    EXPECT_EQ(result.exitCode, 1) << c.list;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "bad.qvt")) << c.list;
  }

  // One image that can't be decoded fails the whole folder, and the message names that file.
  Image("broken.png", test::BytesOf("not a png at all"));
  const Result broken = Run({"qvt-create", "bad.qvt", "img"});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.err.find("broken.png"), std::string::npos) << broken.err;
  EXPECT_EQ(Run({"qvt-create", "bad.qvt", "nowhere"}).exitCode, 1);
  // Without a folder, qvt-create reports a usage error, which exits 2.
  EXPECT_EQ(Run({"qvt-create", "bad.qvt"}).exitCode, 2);

  // Three hundred letters are not a texture pack, and listing them fails on the header size.
  Write("not.qvt", std::string(300, 'x'));
  const Result listed = Run({"qvt-list", "not.qvt"});
  EXPECT_EQ(listed.exitCode, 1);
  EXPECT_NE(listed.err.find("not a texture pack: wrong header size"), std::string::npos)
      << listed.err;
}

// The game keeps one texture per image name for all packs: two packs may share a name only with
// the same bytes, or whichever is drawn first would show in both.
TEST_F(PackToolTest, CheckRefusesTwoPacksWithDifferentImagesUnderOneName) {
  // Two different images, used below under one shared name so that the check has a conflict to
  // find.
  const auto arrow = test::MakePng(16, 16, [](int, int) { return 0xFFF8E060u; });
  const auto diamond = test::MakePng(24, 32, [](int x, int) { return x < 12 ? 0xFFF8E060u : 0u; });
  for (const char* folder : {"wnd", "title", "making", "credit"}) {
    fs::create_directory(dir_.path() / folder);
  }
  test::WriteBytes(dir_.path() / "wnd" / "cursor.png", arrow);
  test::WriteBytes(dir_.path() / "title" / "cursor.png", arrow);
  test::WriteBytes(dir_.path() / "title" / "顔.bmp", test::ReadBytes(dir_.path() / "img/顔.bmp"));
  test::WriteBytes(dir_.path() / "making" / "cursor.png", diamond);
  test::WriteBytes(dir_.path() / "credit" / "1.png", diamond);
  for (const char* pack : {"wnd", "title", "making", "credit"}) {
    ASSERT_EQ(Run({"qvt-create", std::string(pack) + ".qvt", pack}).exitCode, 0) << pack;
  }
  ASSERT_EQ(Run({"qvt-create", "all.qvt", "img"}).exitCode, 0);

  // The same bytes under one name, and different names, are fine.
  const Result same = Run({"qvt-check", "wnd.qvt", "title.qvt", "credit.qvt", "all.qvt"});
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.err, "");

  const Result planted = Run({"qvt-check", "wnd.qvt", "title.qvt", "making.qvt", "credit.qvt"});
  EXPECT_EQ(planted.exitCode, 1);
  // making.qvt's cursor.png differs from wnd.qvt's, and the message names that pair of packs and
  // the image.
  EXPECT_EQ(planted.err,
            "tolvarine-archive: wnd.qvt and making.qvt embed different images named "
            "\"cursor.png\"\n");

  Write("not.qvt", std::string(300, 'x'));
  const Result foreign = Run({"qvt-check", "wnd.qvt", "not.qvt"});
  EXPECT_EQ(foreign.exitCode, 1);
  EXPECT_NE(foreign.err.find("not.qvt: not a texture pack"), std::string::npos) << foreign.err;
  // qvt-check with no packs is a usage error.
  EXPECT_EQ(Run({"qvt-check"}).exitCode, 2);
}

}  // namespace
