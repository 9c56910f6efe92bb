/*
 * Tests PackRegistry's reference counting of texture packs. The covered rules are: AddRef and
 * Release change the count; GetPack registers an unknown pack with one reference but adds none to
 * a known one; releasing to zero unregisters the pack and frees its textures; a pack that fails to
 * load stays registered and empty; a pack released to zero is reloaded from disk next time;
 * destroying the registry leaves its textures with the TextureManager. Packs are written as loose
 * files in a temporary current folder, and SetUp indexes that folder so pack names resolve against
 * it. Textures are created on a recording device.
 */
#include "engine/graphics/PackRegistry.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"
#include "engine/graphics/PackFixtures.h"

namespace {

using engine::PackRegistry;
using engine::PackWriter;

// Packs as loose files in a temporary current folder, on a recording device.
class PackRegistryTest : public test::RecordingGraphicsTest {
 protected:
  void SetUp() override {
    RecordingGraphicsTest::SetUp();
    engine::ArchiveIndex::Instance()->Build(folder.path());
  }
  void TearDown() override {
    // The services end before the base TearDown.
    services_.End();
    RecordingGraphicsTest::TearDown();
  }

  // A pack whose one sprite, spriteName, lies in its embedded image "img.png".
  void WritePack(const std::string& packName, const std::string& spriteName) {
    PackWriter writer;
    // The sprite covers the whole 8 x 8 embedded image, so preloading it creates the texture
    // "img.png".
    writer.AddSprite(test::SpriteOf(spriteName, "img.png", 0, 0, 8, 8, 8, 8));
    writer.AddFile("img.png", test::MakePng(8, 8, [](int, int) { return 0xFFFFFFFFu; }));
    test::WriteBytes(folder.path() / packName, writer.Build());
  }

  test::TempCurrentFolder folder;
  // Both pointers are fetched when the fixture is constructed; the destroy test sets registry to
  // null once it dangles.
  PackRegistry* registry = PackRegistry::Instance();
  engine::TextureManager* textures = engine::TextureManager::Instance();
};

TEST_F(PackRegistryTest, LastReleaseReleasesTexturesAndDeletesThePack) {
  WritePack("title.qvt", "title.png");
  registry->AddRef("title.qvt");
  registry->AddRef("title.qvt");
  // Two AddRefs give a count of two.
  EXPECT_EQ(registry->RefCount("title.qvt"), 2);
  registry->GetPack("title.qvt")->PreloadSprite("title.png");
  ASSERT_NE(textures->Find("img.png"), nullptr);

  // The count drops from two to one, so the pack and its texture remain.
  registry->Release("title.qvt");
  EXPECT_TRUE(registry->IsRegistered("title.qvt"));
  EXPECT_NE(textures->Find("img.png"), nullptr);
  // ReleaseByName takes the last reference: the pack is unregistered and its texture leaves the
  // manager.
  registry->ReleaseByName("title.qvt");
  EXPECT_FALSE(registry->IsRegistered("title.qvt"));
  EXPECT_EQ(textures->Find("img.png"), nullptr);

  // An unregistered name changes nothing.
  registry->Release("title.qvt");
  registry->Release("other.qvt");
  EXPECT_FALSE(registry->IsRegistered("other.qvt"));
}

TEST_F(PackRegistryTest, GetPackAddsNoReferenceButRegistersANewPackWithOne) {
  WritePack("wnd.qvt", "cursor.png");
  registry->AddRef("wnd.qvt");
  engine::TexturePack* pack = registry->GetPack("wnd.qvt");
  // A second GetPack returns the same pack and leaves the count at one.
  EXPECT_EQ(registry->GetPack("wnd.qvt"), pack);
  EXPECT_EQ(registry->RefCount("wnd.qvt"), 1);
  EXPECT_NE(pack->FindSpriteDef("cursor.png"), nullptr);

  WritePack("number.qvt", "0.png");
  // A pack not yet registered is loaded and registered by GetPack with one reference, so a single
  // Release removes it.
  engine::TexturePack* unowned = registry->GetPack("number.qvt");
  EXPECT_EQ(registry->RefCount("number.qvt"), 1);
  EXPECT_NE(unowned->FindSpriteDef("0.png"), nullptr);
  registry->Release("number.qvt");
  EXPECT_FALSE(registry->IsRegistered("number.qvt"));
}

TEST_F(PackRegistryTest, APackThatFailsToLoadStaysRegisteredAndEmpty) {
  // A file that doesn't exist still yields a non-null, registered pack.
  engine::TexturePack* pack = registry->GetPack("missing.qvt");
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(registry->IsRegistered("missing.qvt"));
  EXPECT_TRUE(pack->spriteDefs().empty());
  const engine::Vec2 at{10, 10};
  // Drawing from the empty pack queues nothing for the device.
  pack->DrawSprite("title.png", 5, 0, &at, nullptr, 1.0f);
  graphics->RenderFrame(0);
  EXPECT_TRUE(device->Draws().empty());

  // Not looked for again while registered, even once the file is there.
  WritePack("missing.qvt", "title.png");
  EXPECT_EQ(registry->GetPack("missing.qvt"), pack);
  EXPECT_TRUE(pack->spriteDefs().empty());
}

TEST_F(PackRegistryTest, APackReleasedToZeroIsLoadedAfreshNextTime) {
  WritePack("bg.qvt", "old.png");
  registry->AddRef("bg.qvt");
  EXPECT_NE(registry->GetPack("bg.qvt")->FindSpriteDef("old.png"), nullptr);
  // The count falls to zero here, so the pack is dropped before the file is rewritten.
  registry->Release("bg.qvt");

  WritePack("bg.qvt", "new.png");
  registry->AddRef("bg.qvt");
  engine::TexturePack* pack = registry->GetPack("bg.qvt");
  // The reload sees only the rewritten file's sprite.
  EXPECT_EQ(pack->FindSpriteDef("old.png"), nullptr);
  EXPECT_NE(pack->FindSpriteDef("new.png"), nullptr);
  EXPECT_EQ(registry->RefCount("bg.qvt"), 1);
}

TEST_F(PackRegistryTest, DestroyingTheRegistryLeavesTexturesToTheTextureManager) {
  WritePack("char.qvt", "charset01.png");
  registry->AddRef("char.qvt");
  registry->GetPack("char.qvt")->PreloadSprite("charset01.png");
  // After the registry is destroyed, the texture is still held with one reference.
  PackRegistry::DestroyInstance();
  registry = nullptr;
  ASSERT_NE(textures->Find("img.png"), nullptr);
  EXPECT_EQ(textures->Find("img.png")->refCount, 1);
  // The texture manager goes with graphics and takes the texture with it.
}

}  // namespace
