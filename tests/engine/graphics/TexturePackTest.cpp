/*
 * Tests the texture pack file format and TexturePack. The header holds its own size, a
 * 53-character signature, and the unpacked and packed body sizes. The body holds sprite
 * definitions and embedded files, each list behind its count. Loading checks duplicates, the
 * signature, truncated or lying sizes and counts, and full-width name fields, and the writer
 * limits name lengths. TexturePack's record of missing sprites is shared by all packs. Packs make
 * textures through the texture manager once each, share them by reference, and give back only
 * their own on release or reload. The PackRegistry reports a pack or image that cannot be used
 * once, however often it is taken.
 */
#include "engine/graphics/TexturePack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "engine/files/ArchiveFormat.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"
#include "engine/graphics/PackRegistry.h"
#include "platform/Report.h"

namespace {

using engine::kResultFail;
using engine::kResultOk;
using engine::PackWriter;
using engine::TexturePack;
using test::Bytes;

// Byte i is seed + 7 * i, wrapped to a byte, so files of other seeds or sizes differ.
Bytes SmallFile(size_t size, uint8_t seed) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return bytes;
}

PackWriter SmallPack() {
  PackWriter writer;
  // "title.png" is drawn with an offset of -4, -8, and the sprite's name differs from its
  // texture's name.
  writer.AddSprite(test::SpriteOf("title.png", "a.png", 0, 0, 33, 20, 64, 32, -4, -8));
  writer.AddSprite(test::SpriteOf("cursor", "b.bmp", 8, 4, 16, 16, 64, 32));
  writer.AddFile("a.png", SmallFile(10, 1));
  writer.AddFile("b.bmp", SmallFile(3, 2));
  return writer;
}

// Reads the unpacked body size from its header field.
size_t BodySizeOf(const Bytes& file) { return test::U32At(file, engine::kPackUnpackedField); }

TEST(PackFormat, SmallPackHasTheExactBodyAndHeader) {
  const Bytes body = SmallPack().BuildBody();
  // Counts, two 568-byte definitions, counts, two files each behind a size and a 260-byte name.
  EXPECT_EQ(body.size(), 8u + 2 * 568 + 8 + (264 + 10) + (264 + 3));
  EXPECT_EQ(test::U32At(body, 0), 2u);
  EXPECT_EQ(test::U32At(body, 8 + 2 * 568), 2u);

  const Bytes file = SmallPack().Build();
  // The header is the 264 counted in its first field plus the unpacked and packed sizes at 264 and
  // 268, 272 bytes before the packed body.
  EXPECT_EQ(test::U32At(file, 0), 264u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[4]), 53), engine::kPackSignature);
  EXPECT_EQ(file[4 + 53], 0);
  EXPECT_EQ(BodySizeOf(file), body.size());
  EXPECT_EQ(test::U32At(file, engine::kPackPackedField), file.size() - 272);

  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("small.qvt", file), kResultOk);
  EXPECT_EQ(pack.name(), "small.qvt");
  ASSERT_EQ(pack.spriteDefs().size(), 2u);
  const engine::SpriteDef& title = pack.spriteDefs().at("title.png");
  EXPECT_EQ(title.textureName, "a.png");
  EXPECT_EQ(title.width, 33.0f);
  EXPECT_EQ(title.textureWidth, 64.0f);
  EXPECT_EQ(title.textureHeight, 32.0f);
  EXPECT_EQ(title.uRight, 33.0f / 64);
  EXPECT_EQ(title.vBottom, 20.0f / 32);
  // Right and bottom are the offset plus the size: -4 + 33 = 29 and -8 + 20 = 12.
  EXPECT_EQ((std::array{title.left, title.top, title.right, title.bottom}),
            (std::array{-4, -8, 29, 12}));
  const engine::SpriteDef& cursor = pack.spriteDefs().at("cursor");
  EXPECT_EQ(cursor.srcX, 8);
  EXPECT_EQ(cursor.srcY, 4);
  // Texture coordinates are the source position over the texture size: 8 / 64 and 4 / 32.
  EXPECT_EQ(cursor.uLeft, 8.0f / 64);
  EXPECT_EQ(cursor.vTop, 4.0f / 32);

  ASSERT_EQ(pack.embeddedFiles().size(), 2u);
  const TexturePack::EmbeddedFile& a = pack.embeddedFiles().at("a.png");
  // An embedded file is a pointer and a size into the pack's own storage, compared here by copying
  // out.
  EXPECT_EQ(Bytes(a.data, a.data + a.size), SmallFile(10, 1));
  const TexturePack::EmbeddedFile& b = pack.embeddedFiles().at("b.bmp");
  EXPECT_EQ(Bytes(b.data, b.data + b.size), SmallFile(3, 2));
}

TEST(PackFormat, EmptyBodyIsAValidPackWithoutSprites) {
  const Bytes file = PackWriter().Build();
  // An empty body is just the two 8-byte count blocks.
  EXPECT_EQ(BodySizeOf(file), 16u);
  TexturePack pack;
  EXPECT_EQ(pack.LoadFromMemory("empty.qvt", file), kResultOk);
  EXPECT_TRUE(pack.spriteDefs().empty());
  EXPECT_TRUE(pack.embeddedFiles().empty());
}

TEST(PackFormat, LaterRecordsOfTheSameNameWin) {
  PackWriter writer;
  writer.AddSprite(test::SpriteOf("face", "one.png", 0, 0, 8, 8, 16, 16));
  writer.AddSprite(test::SpriteOf("face", "two.png", 4, 4, 8, 8, 16, 16));
  writer.AddFile("img.png", SmallFile(5, 1));
  writer.AddFile("img.png", SmallFile(7, 9));
  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("dup.qvt", writer.Build()), kResultOk);
  ASSERT_EQ(pack.spriteDefs().size(), 1u);
  // Both the second definition and the second file replace the first under the same name.
  EXPECT_EQ(pack.spriteDefs().at("face").textureName, "two.png");
  EXPECT_EQ(pack.spriteDefs().at("face").srcX, 4);
  ASSERT_EQ(pack.embeddedFiles().size(), 1u);
  const TexturePack::EmbeddedFile& img = pack.embeddedFiles().at("img.png");
  EXPECT_EQ(Bytes(img.data, img.data + img.size), SmallFile(7, 9));
}

TEST(PackFormat, SignatureIsComparedOverItsFirst53Characters) {
  const struct {
    size_t at;
    char value;
    bool accepted;
  } cases[] = {{0, 'X', false},   {12, '_', false}, {21, 't', false},    {52, '!', false},
               {30, '\0', false}, {53, 'X', true},  {4 + 255, 'X', true}};
  for (const auto& c : cases) {
    Bytes file = SmallPack().Build();
    file.at(engine::kPackSignatureField + c.at) = static_cast<uint8_t>(c.value);
    TexturePack pack;
    EXPECT_EQ(pack.LoadFromMemory("sig.qvt", file) == kResultOk, c.accepted) << "byte " << c.at;
  }
}

// The body as the writer made it, changed, and packed again with correct header sizes.
Bytes RepackedBody(const std::function<void(Bytes&)>& change) {
  Bytes body = SmallPack().BuildBody();
  change(body);
  return engine::MakePackFile(body);
}

TEST(PackFormat, TruncatedAndLyingPacksAreRefusedAndLeaveThePackEmpty) {
  const Bytes good = SmallPack().Build();
  // packed is the stream after the 272-byte header.
  const size_t packed = good.size() - 272;
  const size_t filesAt = 8 + 2 * 568;
  const struct {
    const char* what;
    std::function<Bytes()> make;
  } cases[] = {
      {"no bytes", [] { return Bytes{}; }},
      {"half a header", [&] { return Bytes(good.begin(), good.begin() + 140); }},
      {"header only", [&] { return Bytes(good.begin(), good.begin() + 272); }},
      {"last packed byte missing", [&] { return Bytes(good.begin(), good.end() - 1); }},
      {"header size 263",
       [&] {
         Bytes b = good;
         test::PatchU32(b, 0, 263);
         return b;
       }},
      {"packed size past the end",
       [&] {
         Bytes b = good;
         test::PatchU32(b, 268, static_cast<uint32_t>(packed + 1));
         return b;
       }},
      {"packed size 0xFFFFFFFF",
       [&] {
         Bytes b = good;
         test::PatchU32(b, 268, 0xFFFFFFFFu);
         return b;
       }},
      {"unpacked over 9 times packed",
       [&] {
         Bytes b = good;
         test::PatchU32(b, 264, static_cast<uint32_t>(9 * packed + 1));
         return b;
       }},
      {"unpacked 0xFFFFFFFF",
       [&] {
         Bytes b = good;
         test::PatchU32(b, 264, 0xFFFFFFFFu);
         return b;
       }},
      {"stream cut short",
       [&] {
         // The header agrees with the file, but the stream decodes to less than the files need.
         Bytes b(good.begin(), good.end() - 20);
         test::PatchU32(b, 268, static_cast<uint32_t>(packed - 20));
         return b;
       }},
      {"body of 4 bytes",
       [] {
         // Four bytes cannot hold even the first count block.
         return engine::MakePackFile(Bytes{0, 0, 0, 0});
       }},
      {"one definition too many",
       [] { return RepackedBody([](Bytes& b) { test::PatchU32(b, 0, 3); }); }},
      {"definition count 0x80000000",
       [] { return RepackedBody([](Bytes& b) { test::PatchU32(b, 0, 0x80000000u); }); }},
      {"no file count", [&] { return RepackedBody([&](Bytes& b) { b.resize(filesAt + 4); }); }},
      {"one file too many",
       [&] { return RepackedBody([&](Bytes& b) { test::PatchU32(b, filesAt, 3); }); }},
      {"file size past the end",
       [&] {
         // filesAt + 8 + 264 + 10 is the second file's size field. It claims 4 bytes where 3
         // remain.
         return RepackedBody([&](Bytes& b) { test::PatchU32(b, filesAt + 8 + 264 + 10, 4); });
       }},
      {"file size 0xFFFFFFFF",
       [&] {
         return RepackedBody([&](Bytes& b) { test::PatchU32(b, filesAt + 8, 0xFFFFFFFFu); });
       }},
  };
  for (const auto& c : cases) {
    TexturePack pack;
    // A good pack is loaded first, so a failed load must clear what it held, not just leave an
    // empty pack empty.
    ASSERT_EQ(pack.LoadFromMemory("good.qvt", good), kResultOk);
    std::string error;
    EXPECT_EQ(pack.LoadFromMemory("bad.qvt", c.make(), &error), kResultFail) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(pack.spriteDefs().empty()) << c.what;
    EXPECT_TRUE(pack.embeddedFiles().empty()) << c.what;
    EXPECT_EQ(pack.FindSpriteDef("title.png"), nullptr) << c.what;
  }
}

TEST(PackFormat, UnpackedSizeIsCappedBeforeAnythingIsAllocated) {
  // Enough packed bytes that nine times them passes the cap.
  const uint32_t packed = engine::kMaxPackBodySize / 9 + 16;
  Bytes file = engine::MakePackFile(Bytes{});
  // The body after the header is filled with zeros to the claimed packed size.
  file.resize(272 + size_t{packed});
  test::PatchU32(file, 268, packed);
  test::PatchU32(file, 264, engine::kMaxPackBodySize + 1);
  std::string error;
  EXPECT_FALSE(engine::DecodePackFile(file, &error));
  EXPECT_NE(error.find("unpacked size"), std::string::npos) << error;
}

TEST(PackFormat, NamesAreReadWithinTheirFields) {
  Bytes body = SmallPack().BuildBody();
  // A name that fills its whole field, with no NUL, ends at the field.
  std::memset(&body[8], 'n', 256);
  std::memset(&body[8 + 256], 't', 256);
  // After the file count block comes the first file's 4-byte size, then its 260-byte name.
  const size_t fileName = 8 + 2 * 568 + 8 + 4;
  std::memset(&body[fileName], 'f', 260);
  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("names.qvt", engine::MakePackFile(body)), kResultOk);
  const engine::SpriteDef* def = pack.FindSpriteDef(std::string(256, 'n'));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->textureName, std::string(256, 't'));
  EXPECT_TRUE(pack.embeddedFiles().contains(std::string(260, 'f')));
}

TEST(PackFormat, WriterRefusesNamesThatDoNotFitTheirFields) {
  PackWriter writer;
  // The writer keeps room for a terminating NUL, so the most it takes is 255 for sprite and
  // texture names and 259 for file names.
  EXPECT_THROW(writer.AddSprite(test::SpriteOf(std::string(256, 'a'), "t", 0, 0, 1, 1, 1, 1)),
               std::length_error);
  EXPECT_THROW(writer.AddSprite(test::SpriteOf("a", std::string(256, 't'), 0, 0, 1, 1, 1, 1)),
               std::length_error);
  EXPECT_THROW(writer.AddFile(std::string(260, 'f'), Bytes{}), std::length_error);
  EXPECT_NO_THROW(writer.AddSprite(test::SpriteOf(std::string(255, 'a'), "t", 0, 0, 1, 1, 1, 1)));
  EXPECT_NO_THROW(writer.AddFile(std::string(259, 'f'), Bytes{}));
}

TEST(TexturePack, FindSpriteDefInsertsNothing) {
  // The missing-sprite record is static and shared by all packs, so it is cleared first to keep
  // other tests out of it.
  TexturePack::ForgetMissingSprites();
  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("small.qvt", SmallPack().Build()), kResultOk);
  EXPECT_EQ(pack.FindSpriteDef("missing.png"), nullptr);
  EXPECT_EQ(pack.FindSpriteDef(""), nullptr);
  EXPECT_EQ(pack.spriteDefs().size(), 2u);
  EXPECT_NE(pack.FindSpriteDef("cursor"), nullptr);
  // What was asked for and lacking is noted once, by pack; an empty pack notes nothing.
  EXPECT_EQ(pack.FindSpriteDef("missing.png"), nullptr);
  TexturePack empty;
  EXPECT_EQ(empty.FindSpriteDef("missing.png"), nullptr);
  // The empty name is noted as the pack name with an empty part. "missing.png" is noted once
  // though asked for twice, and the empty pack added nothing.
  EXPECT_EQ(TexturePack::MissingSprites(),
            (std::set<std::string>{"small.qvt/", "small.qvt/missing.png"}));
  TexturePack::ForgetMissingSprites();
  EXPECT_TRUE(TexturePack::MissingSprites().empty());
}

class TexturePackTextureTest : public test::RecordingGraphicsTest {
 protected:
  static Bytes Sheet() {
    // A 40 x 20 sheet with x in the low byte; "left" and "right" are its two halves on a 64 x 32
    // texture.
    return test::MakePng(40, 20, [](int x, int) { return 0xFF000000u | static_cast<uint32_t>(x); });
  }

  static Bytes SheetPack() {
    PackWriter writer;
    writer.AddSprite(test::SpriteOf("left", "sheet.png", 0, 0, 20, 20, 64, 32));
    writer.AddSprite(test::SpriteOf("right", "sheet.png", 20, 0, 20, 20, 64, 32));
    // "loose.png" is not embedded, so its texture is left to the texture manager.
    writer.AddSprite(test::SpriteOf("elsewhere", "loose.png", 0, 0, 8, 8, 8, 8));
    writer.AddFile("sheet.png", Sheet());
    return writer.Build();
  }

  engine::TextureManager* textures = engine::TextureManager::Instance();
};

TEST_F(TexturePackTextureTest, EnsureTextureMakesEachTextureOncePerPack) {
  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("sheet.qvt", SheetPack()), kResultOk);
  EXPECT_EQ(textures->Find("sheet.png"), nullptr);  // nothing until first use
  const engine::Vec2 at{100, 100};
  for (int i = 0; i < 3; ++i) {
    pack.DrawSprite("left", 5, 0, &at, nullptr, 1.0f);
    pack.DrawSprite("right", 5, 0, &at, nullptr, 1.0f);
  }
  ASSERT_NE(textures->Find("sheet.png"), nullptr);
  // Six draws made the texture once and took one reference, and the 40-wide image is padded to 64.
  EXPECT_EQ(textures->Find("sheet.png")->refCount, 1);
  EXPECT_EQ(textures->Find("sheet.png")->imageWidth, 40);
  EXPECT_EQ(textures->Find("sheet.png")->level0Width, 64);
  EXPECT_EQ(pack.createdTextures(), (std::set<std::string>{"sheet.png"}));

  // A texture that is not embedded is left to the texture manager, and counted once as well.
  pack.PreloadSprite("elsewhere");
  pack.PreloadSprite("elsewhere");
  // No loose file exists, so the manager makes no entry, but the pack still notes the name once
  // among its textures.
  EXPECT_EQ(textures->Find("loose.png"), nullptr);
  EXPECT_EQ(pack.createdTextures(), (std::set<std::string>{"loose.png", "sheet.png"}));

  // Releasing gives back the textures and also empties the definitions and embedded files.
  pack.ReleaseTextures();
  EXPECT_EQ(textures->Find("sheet.png"), nullptr);
  EXPECT_TRUE(pack.spriteDefs().empty());
  EXPECT_TRUE(pack.embeddedFiles().empty());
}

TEST_F(TexturePackTextureTest, PreloadMakesTheTextureWithoutDrawing) {
  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("sheet.qvt", SheetPack()), kResultOk);
  pack.PreloadSprite("right");
  // A sprite the pack lacks is skipped without making anything.
  pack.PreloadSprite("missing");
  ASSERT_NE(textures->Find("sheet.png"), nullptr);
  EXPECT_TRUE(textures->Find("sheet.png")->usable());
  EXPECT_EQ(pack.createdTextures(), (std::set<std::string>{"sheet.png"}));
  EXPECT_TRUE(device->Draws().empty());
  // Preloading queued nothing, so even a rendered frame draws nothing.
  graphics->RenderFrame(0);
  EXPECT_TRUE(device->Draws().empty());
}

TEST_F(TexturePackTextureTest, ReleasingTwiceGivesBackOnlyTheOwnReference) {
  TexturePack first, second;
  ASSERT_EQ(first.LoadFromMemory("a.qvt", SheetPack()), kResultOk);
  ASSERT_EQ(second.LoadFromMemory("b.qvt", SheetPack()), kResultOk);
  first.PreloadSprite("left");
  second.PreloadSprite("left");
  EXPECT_EQ(textures->Find("sheet.png")->refCount, 2);
  first.ReleaseTextures();
  // The second release finds nothing of its own left and leaves the other pack's reference.
  first.ReleaseTextures();
  ASSERT_NE(textures->Find("sheet.png"), nullptr);
  EXPECT_EQ(textures->Find("sheet.png")->refCount, 1);
  second.ReleaseTextures();
  EXPECT_EQ(textures->Find("sheet.png"), nullptr);
}

TEST_F(TexturePackTextureTest, LoadingAgainGivesBackTheTexturesOfTheOldContents) {
  TexturePack pack;
  ASSERT_EQ(pack.LoadFromMemory("sheet.qvt", SheetPack()), kResultOk);
  pack.PreloadSprite("left");
  // Loading new contents gives back the old textures first, so the sheet's only reference goes and
  // its entry with it.
  ASSERT_EQ(pack.LoadFromMemory("empty.qvt", PackWriter().Build()), kResultOk);
  EXPECT_EQ(textures->Find("sheet.png"), nullptr);
  EXPECT_TRUE(pack.createdTextures().empty());
}

TEST_F(TexturePackTextureTest, LoadReadsALooseFileAndRefusesABadOneWithoutLeaking) {
  test::TempCurrentFolder folder;
  // The index is built from the temporary folder, so Load finds the loose pack files written
  // there.
  engine::ArchiveIndex::Instance()->Build(folder.path());
  test::WriteBytes(folder.path() / "sheet.qvt", SheetPack());
  Bytes bad = SheetPack();
  // Half a pack fails to load.
  bad.resize(bad.size() / 2);
  test::WriteBytes(folder.path() / "bad.qvt", bad);

  TexturePack pack;
  EXPECT_EQ(pack.Load("sheet.qvt"), kResultOk);
  EXPECT_EQ(pack.spriteDefs().size(), 3u);
  // The sanitizer's leak check covers the rejected file's bytes.
  EXPECT_EQ(pack.Load("bad.qvt"), kResultFail);
  EXPECT_TRUE(pack.spriteDefs().empty());
  platform::ReportCapture reports;
  EXPECT_EQ(pack.Load("missing.qvt"), kResultFail);
  // A pack that is not found is reported in one line naming it.
  EXPECT_EQ(reports.Take(), "tolvarine: texture pack \"missing.qvt\": not found\n");
}

// A pack whose entry a cut archive lost was told of when the archive was read; loading it says
// nothing more.
TEST_F(TexturePackTextureTest, APackLostToACutArchiveIsNotToldAgain) {
  test::TempCurrentFolder folder;
  engine::ArchiveWriter writer;
  writer.Add("sheet.qvt", SheetPack());
  const Bytes archive = writer.Build();
  // The archive loses its last 10 bytes, so reading it drops the pack's entry and reports that
  // once.
  test::WriteBytes(folder.path() / "pldat100.pr6", Bytes(archive.begin(), archive.end() - 10));
  platform::ReportCapture reports;
  engine::ArchiveIndex::Instance()->Build(folder.path());
  EXPECT_NE(reports.Take().find("\"sheet.qvt\" left out"), std::string::npos);
  TexturePack pack;
  EXPECT_EQ(pack.Load("sheet.qvt"), kResultFail);
  // The loss was reported when the archive was read, so loading adds no line.
  EXPECT_EQ(reports.Take(), "");
}

// An image of a pack that cannot be made is told of by its pack and its name inside it, once,
// however often the pack is taken and given back; the pack's other images still draw.
TEST_F(TexturePackTextureTest, ADamagedImageIsToldOnceByItsPackAndName) {
  test::TempCurrentFolder folder;
  engine::ArchiveIndex::Instance()->Build(folder.path());
  Bytes damaged = Sheet();
  const size_t idat = 8 + 25;  // the signature, then the 13-byte header chunk
  ASSERT_EQ(std::memcmp(damaged.data() + idat + 4, "IDAT", 4), 0);
  // Byte idat + 9 is the second byte of the IDAT data, after the chunk's length and type, so the
  // checksum fails.
  damaged.at(idat + 9) ^= 0x5A;
  PackWriter writer;
  writer.AddSprite(test::SpriteOf("title.png", "title.png", 0, 0, 40, 20, 64, 32));
  writer.AddSprite(test::SpriteOf("press", "sheet.png", 0, 0, 20, 20, 64, 32));
  writer.AddFile("title.png", damaged);
  writer.AddFile("sheet.png", Sheet());
  test::WriteBytes(folder.path() / "title.qvt", writer.Build());

  engine::PackRegistry& packs = *engine::PackRegistry::Instance();
  platform::ReportCapture reports;
  // Each round takes the pack through the registry and gives it back, yet the damaged image is
  // reported once across all three, and the sheet still makes its texture.
  for (int entered = 0; entered < 3; ++entered) {
    packs.AddRef("title.qvt");
    TexturePack* pack = packs.GetPack("title.qvt");
    ASSERT_NE(pack, nullptr);
    pack->PreloadSprite("title.png");
    pack->PreloadSprite("press");
    ASSERT_NE(textures->Find("sheet.png"), nullptr);
    EXPECT_TRUE(textures->Find("sheet.png")->usable());
    packs.Release("title.qvt");
  }
  EXPECT_EQ(reports.Take(),
            "tolvarine: texture pack \"title.qvt\", image \"title.png\": not loaded, a PNG chunk "
            "fails its checksum\n");
}

// A pack that cannot be read is told of once, however often it is asked for again.
TEST_F(TexturePackTextureTest, APackThatCannotBeReadIsToldOnce) {
  test::TempCurrentFolder folder;
  engine::ArchiveIndex::Instance()->Build(folder.path());
  Bytes bad = SheetPack();
  bad.resize(bad.size() / 2);
  test::WriteBytes(folder.path() / "bad.qvt", bad);
  engine::PackRegistry& packs = *engine::PackRegistry::Instance();
  platform::ReportCapture reports;
  // Both packs are taken and given back three times, but each is reported only once.
  for (int entered = 0; entered < 3; ++entered) {
    packs.AddRef("bad.qvt");
    packs.AddRef("gone.qvt");
    packs.Release("bad.qvt");
    packs.Release("gone.qvt");
  }
  const std::string said = reports.Take();
  // Two lines: one for the unreadable pack and one for the pack that is not found.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  EXPECT_TRUE(said.starts_with("tolvarine: texture pack \"bad.qvt\": not loaded, ")) << said;
  EXPECT_NE(said.find("tolvarine: texture pack \"gone.qvt\": not found\n"), std::string::npos)
      << said;
}

}  // namespace
