#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/files/ArchiveFormat.h"
#include "engine/files/FileFixtures.h"
#include "platform/Sjis.h"
#include "tools/archive/ToolFixture.h"

namespace {

namespace fs = std::filesystem;

// The pack beside the game holds every committed sample file under its CP932 name, text tables
// converted to CP932. Generated files come from later build steps and are checked by their owners.
TEST(SampleDataPack, HoldsEveryCommittedFile) {
  const fs::path pack = fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path() / "pldat100.pr6";
  engine::ArchiveFile archive(pack);
  ASSERT_TRUE(archive.IsOpen()) << pack;
  std::string error;
  std::vector<std::string> skipped;
  const auto directory = archive.ReadDirectory(&error, &skipped);
  ASSERT_TRUE(directory.has_value()) << error;
  EXPECT_TRUE(skipped.empty());
  std::map<std::string, uint32_t> entries;
  for (const auto& entry : *directory)
    EXPECT_TRUE(entries.emplace(entry.name, entry.offset).second) << entry.name;

  const fs::path files = fs::path(TOLVARINE_SOURCE_DIR) / "sample-data" / "files";
  for (const auto& file : fs::recursive_directory_iterator(files)) {
    const std::string name = file.path().filename().string();
    if (!file.is_regular_file() || name.starts_with(".")) continue;
    const auto found = entries.find(platform::Utf8ToCp932(name));
    ASSERT_NE(found, entries.end()) << name;
    const auto bytes = archive.ReadItem(found->second, engine::kMaxArchiveEntrySize, &error);
    ASSERT_TRUE(bytes.has_value()) << name << ": " << error;
    test::Bytes expected = test::ReadBytes(file.path());
    const std::string extension = file.path().extension().string();
    if (extension == ".txt" || extension == ".csv") {
      expected =
          test::BytesOf(platform::Utf8ToCp932(std::string(expected.begin(), expected.end())));
    }
    EXPECT_EQ(*bytes, expected) << name;
  }
}

using SamplePacksTest = test::ToolTest;

// The game keeps one texture per image name for all packs, so an image that two packs embed under
// one name must be the same in both, or whichever pack is drawn first would decide for the other.
TEST_F(SamplePacksTest, NoTwoPacksEmbedDifferentImagesUnderOneName) {
  const fs::path archive = fs::path(TOLVARINE_GAME_EXECUTABLE).parent_path() / "pldat100.pr6";
  fs::create_directory(dir_.path() / "data");
  const test::ToolResult extracted = Run({"extract", archive.string(), "-C", "data"});
  ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
  std::vector<std::string> check{"qvt-check"};
  for (const auto& file : fs::directory_iterator(dir_.path() / "data")) {
    if (file.path().extension() == ".qvt")
      check.push_back("data/" + file.path().filename().string());
  }
  ASSERT_GT(check.size(), 2u);
  const test::ToolResult checked = Run(check);
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_EQ(checked.err, "");
}

}  // namespace
