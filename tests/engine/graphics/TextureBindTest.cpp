/*
 * Tests binding textures by name on a recording device whose current folder is a temporary folder
 * for loose image files. An empty name unbinds. An unknown or failed name leaves the bound texture
 * as it was. A loose file is loaded on its first bind and shared by every name with the same file
 * name part. A file missing at its first bind is not looked for again by binding, though an
 * explicit load still looks. FileNamePart is checked against mixed separators, drive prefixes and
 * a two-byte character.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "engine/graphics/GraphicsFixture.h"
#include "engine/graphics/ImageFixtures.h"

namespace {

using engine::TextureManager;

// Binding on a recording device, in a temporary current folder for loose image files.
class TextureBindTest : public test::RecordingGraphicsTest {
 protected:
  // The base fixture is set up first and the folder changed after it. TearDown restores the folder
  // before the base tears down, the reverse order, so loose names resolve in the temporary folder
  // only while the test runs.
  void SetUp() override {
    RecordingGraphicsTest::SetUp();
    previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    RecordingGraphicsTest::TearDown();
  }
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before any bind reads it.
  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir.path() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Bmp() {
    // A 4x4 BMP of one opaque colour; its content matters only in that it decodes.
    return test::MakeBmp(4, 4, [](int, int) { return 0xFF112233u; });
  }

  test::TempDir dir;
  std::filesystem::path previous;
  TextureManager* textures = TextureManager::Instance();
};

TEST_F(TextureBindTest, EmptyNameUnbindsAndUnknownNameLeavesTheBoundTexture) {
  Texture("A");
  textures->BindTexture("A");
  const platform::DeviceTexture* a = device->boundTexture;
  ASSERT_NE(a, nullptr);
  // The failed bind must not disturb the texture that A bound.
  EXPECT_EQ(textures->BindTexture("nowhere.png"), nullptr);
  EXPECT_EQ(device->boundTexture, a);
  // {'B','M',1} has a BMP signature but no header, so creation returns 0 yet leaves an entry under
  // the name; binding that entry still leaves A bound.
  ASSERT_EQ(textures->CreateTextureFromMemory("broken.png", {'B', 'M', 1}), 0);
  EXPECT_EQ(textures->BindTexture("broken.png"), nullptr);
  EXPECT_EQ(device->boundTexture, a);
  EXPECT_EQ(textures->BindTexture(""), nullptr);
  EXPECT_EQ(device->boundTexture, nullptr);
}

TEST_F(TextureBindTest, FileIsLoadedOnFirstUseAndCountedOnce) {
  WriteFile("face.bmp", Bmp());
  // All four names reduce to the file name part "face.bmp" and find one entry, and the count stays
  // 1 because binding loads only once, not once per bind.
  for (const char* name : {"face.bmp", "face.bmp", "chara\\face.bmp", "chara/face.bmp"}) {
    SCOPED_TRACE(name);
    engine::TextureEntry* entry = textures->BindTexture(name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, textures->Find("face.bmp"));
    EXPECT_EQ(entry->refCount, 1);
    EXPECT_EQ(device->boundTexture, entry->tiles.at(0).texture.get());
  }
  EXPECT_EQ(textures->size(), 1u);

  // A name with folders that is not loaded yet is kept under its file name, as requested.
  WriteFile("back.bmp", Bmp());
  ASSERT_NE(textures->BindTexture("chara\\back.bmp"), nullptr);
  // The entry is found by "back.bmp" but keeps the full name it was first bound with.
  EXPECT_EQ(textures->Find("back.bmp")->name, "chara\\back.bmp");
  EXPECT_EQ(textures->Find("back.bmp")->refCount, 1);
  // Loading a name that is already known adds a reference instead of reading again, so the count
  // goes from 1 to 2.
  EXPECT_EQ(textures->LoadTexture("back.bmp"), 1);
  EXPECT_EQ(textures->Find("back.bmp")->refCount, 2);
}

TEST_F(TextureBindTest, MissingFileIsNotLookedForAgainByBinding) {
  EXPECT_EQ(textures->BindTexture("late.bmp"), nullptr);
  EXPECT_EQ(textures->Find("late.bmp"), nullptr);
  WriteFile("late.bmp", Bmp());
  // The first failed bind is remembered, so the file written since is not seen.
  EXPECT_EQ(textures->BindTexture("late.bmp"), nullptr);
  // The folder prefix reduces to the same remembered "late.bmp".
  EXPECT_EQ(textures->BindTexture("dir\\late.bmp"), nullptr);
  // An explicit load still looks.
  EXPECT_EQ(textures->LoadTexture("late.bmp"), 1);
  EXPECT_NE(textures->BindTexture("late.bmp"), nullptr);

  // A file that is no image leaves an entry that binds nothing.
  WriteFile("text.bmp", {'h', 'e', 'l', 'l', 'o'});
  // A file that exists but does not decode still returns 1 and leaves an entry; only an absent
  // file returns 0 with no entry.
  EXPECT_EQ(textures->LoadTexture("text.bmp"), 1);
  EXPECT_FALSE(textures->Find("text.bmp")->usable());
  EXPECT_EQ(textures->BindTexture("text.bmp"), nullptr);
  EXPECT_EQ(textures->LoadTexture("absent.bmp"), 0);
  EXPECT_EQ(textures->Find("absent.bmp"), nullptr);
}

TEST(FileNamePart, KeepsWhatFollowsTheLastSeparatorOfTheText) {
  struct Case {
    std::string path, name;
  };
  // "\x83\x5C" is a two-byte character whose trail byte is the backslash's code.
  const Case cases[] = {{"a.png", "a.png"},
                        {"dir\\a.png", "a.png"},
                        {"d/e\\f.png", "f.png"},
                        {"C:a.png", "a.png"},
                        {"C:\\x\\a.png", "a.png"},
                        {"\x83\x5C.png", "\x83\x5C.png"},
                        {"dir\\\x83\x5C.png", "\x83\x5C.png"},
                        {"dir\\", ""},
                        {"", ""}};
  // Both separators count and a drive prefix ends at its colon; the two-byte character's trail
  // byte is not taken as a separator, so its name stays whole.
  for (const Case& c : cases) EXPECT_EQ(engine::FileNamePart(c.path), c.name) << c.path;
}

}  // namespace
