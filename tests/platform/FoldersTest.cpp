/*
 * Checks where the platform layer puts save data, where it finds the executable's folder, and how
 * the file helpers write atomically and read with a limit. ScopedEnv saves an environment variable
 * when built and puts it back, or removes it, when destroyed, so tests can change HOME and
 * XDG_DATA_HOME freely.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "TestSupport.h"
#include "platform/Files.h"

namespace {

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    // An unset variable leaves saved_ empty, so the destructor unsets it again instead of setting
    // it to an empty string.
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~ScopedEnv() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(Folders, SaveFolderFollowsXdgDataHome) {
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  setenv("XDG_DATA_HOME", "/data/home", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(platform::SaveFolder(), "/data/home/Tolvarine/Data");
  // A relative XDG_DATA_HOME is ignored, and the folder falls back to HOME plus "/.local/share".
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(platform::SaveFolder(), "/home/player/.local/share/Tolvarine/Data");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(platform::UserDataFolder(), "/home/player/.local/share");
}

TEST(Folders, ExecutableFolderHoldsTheTests) {
  // The game and the tests are built side by side: the test program lies in tests/ below the game.
  const std::filesystem::path game = TOLVARINE_GAME_EXECUTABLE;
  // Both sides are made weakly canonical so that links and ".." cannot cause a mismatch between
  // equal folders.
  EXPECT_EQ(std::filesystem::weakly_canonical(platform::ExecutableFolder()),
            std::filesystem::weakly_canonical(game.parent_path() / "tests"));
}

TEST(Files, WriteReplacesAndReadIsBounded) {
  test::TempDir dir;
  const auto path = dir.path() / "f.bin";
  const std::vector<uint8_t> first = {1, 2, 3};
  const std::vector<uint8_t> second = {4, 5};
  ASSERT_TRUE(platform::WriteFileAtomically(path, first));
  ASSERT_TRUE(platform::WriteFileAtomically(path, second));
  // The limit is inclusive: a limit of 2 reads the 2-byte file, and a limit of 1 refuses it.
  EXPECT_EQ(platform::ReadWholeFile(path, 2), second);
  EXPECT_FALSE(platform::ReadWholeFile(path, 1).has_value());
  // A folder, a missing file and a FIFO all give no value rather than an error or a blocked read.
  EXPECT_FALSE(platform::ReadWholeFile(dir.path(), 100).has_value());
  EXPECT_FALSE(platform::ReadWholeFile(dir.path() / "none", 100).has_value());
  // A FIFO with no writer would block an ordinary open forever.
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(platform::ReadWholeFile(dir.path() / "pipe", 100).has_value());

  std::string error;
  // Writing into a folder that does not exist fails and fills the error text.
  EXPECT_FALSE(platform::WriteFileAtomically(dir.path() / "no" / "folder", first, &error));
  EXPECT_FALSE(error.empty());
}

TEST(Files, AnyNameTheFileSystemTakesCanBeWrittenAtomically) {
  test::TempDir dir;
  const std::vector<uint8_t> bytes = {7, 8, 9};
  const std::string longest(255, 'n');
  ASSERT_TRUE(platform::WriteFileAtomically(dir.path() / longest, bytes));
  EXPECT_EQ(platform::ReadWholeFile(dir.path() / longest, 100), bytes);
  ASSERT_TRUE(platform::WriteFileAtomically(dir.path() / longest, bytes));  // and replaced
  std::string error;
  // A 256-byte name is refused, and the error text is filled.
  EXPECT_FALSE(platform::WriteFileAtomically(dir.path() / (longest + "n"), bytes, &error));
  EXPECT_FALSE(error.empty());
  // No temporary file is left behind, whatever happened.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{longest});
}

}  // namespace
