#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/files/ArchiveFormat.h"
#include "engine/files/FileFixtures.h"
#include "platform/Sjis.h"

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

}  // namespace
