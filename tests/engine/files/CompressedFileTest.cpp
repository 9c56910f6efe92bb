/*
 * Checks LzssCodec's compressed save files, which are written to and read from the save folder
 * below the user data folder. A file is a fixed-size header followed by the packed stream. The
 * header holds the zero-terminated name, the unpacked size at offset 260 and the packed size at
 * offset 264. The tests pin this layout byte for byte, refuse damaged headers and unsafe names,
 * and check that a failed write leaves the previous file in place with no temporary files beside
 * it. SetUp deletes the whole data tree, so each test starts with no saves.
 */
#include "engine/files/CompressedFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <deque>
#include <memory>
#include <random>

#include "engine/files/FileFixtures.h"
#include "engine/files/LzssCodec.h"
#include "platform/Folders.h"

namespace {

using engine::LzssCodec;
using test::Bytes;

class CompressedFileTest : public testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove_all(platform::UserDataFolder() / "Tolvarine"); }

  bool Write(const std::string& name, const Bytes& payload) {
    // The codec empties the folder deque it is given. This is checked after every call, whether
    // the call succeeded or not.
    std::deque<std::string> folders = {"Tolvarine", "Data"};
    const bool ok = codec_->WriteCompressedFile(folders, name, payload);
    EXPECT_TRUE(folders.empty());
    return ok;
  }
  std::optional<Bytes> Read(const std::string& name) {
    std::deque<std::string> folders = {"Tolvarine", "Data"};
    auto payload = codec_->ReadCompressedFile(folders, name);
    EXPECT_TRUE(folders.empty());
    return payload;
  }
  std::filesystem::path PathOf(const std::string& name) { return platform::SaveFolder() / name; }

  std::unique_ptr<LzssCodec> codec_ = std::make_unique<LzssCodec>();
};

TEST_F(CompressedFileTest, FileLayoutByteForByte) {
  ASSERT_TRUE(Write("game.cfg", test::BytesOf("ABCDEFGHI")));
  const Bytes file = test::ReadBytes(PathOf("game.cfg"));
  // Eleven packed bytes for nine distinct letters, which give the codec nothing to match.
  const Bytes packed = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x01, 'I'};
  ASSERT_EQ(file.size(), engine::kCompressedHeaderSize + packed.size());
  Bytes header(engine::kCompressedHeaderSize, 0);
  // Eight characters are copied with no terminator. The zero-filled header supplies the terminator
  // and pads the rest of the name field.
  std::copy_n("game.cfg", 8, header.begin());
  // The unpacked size, 9, goes at offset 260, and the packed size, 11, at offset 264.
  test::PatchU32(header, 260, 9);
  test::PatchU32(header, 264, static_cast<uint32_t>(packed.size()));
  EXPECT_EQ(Bytes(file.begin(), file.begin() + engine::kCompressedHeaderSize), header);
  EXPECT_EQ(Bytes(file.begin() + engine::kCompressedHeaderSize, file.end()), packed);
  EXPECT_EQ(Read("game.cfg"), test::BytesOf("ABCDEFGHI"));
}

TEST_F(CompressedFileTest, EmptyPayloadIsAnEmptyBufferNotAFailure) {
  ASSERT_TRUE(Write("game.dat", {}));
  const Bytes file = test::ReadBytes(PathOf("game.dat"));
  // The file is only the header, with both sizes 0. Reading it gives a present but empty buffer.
  ASSERT_EQ(file.size(), engine::kCompressedHeaderSize);
  EXPECT_EQ(test::U32At(file, 260), 0u);
  EXPECT_EQ(test::U32At(file, 264), 0u);
  const auto payload = Read("game.dat");
  ASSERT_TRUE(payload.has_value());
  EXPECT_TRUE(payload->empty());
}

TEST_F(CompressedFileTest, RoundTripOfALargePayloadReplacingAnOldFile) {
  // A fixed seed gives the same 300000-byte payload on every run.
  std::mt19937 random(11);
  Bytes payload(300000);
  for (auto& b : payload) b = static_cast<uint8_t>(random() % 16);
  ASSERT_TRUE(Write("game.dat", test::BytesOf("old")));
  // This second write replaces the three-byte save written just before.
  ASSERT_TRUE(Write("game.dat", payload));
  EXPECT_EQ(Read("game.dat"), payload);
  // No temporary files are left beside the save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::SaveFolder()), {}), 1);
}

TEST_F(CompressedFileTest, MissingFileGivesNothing) { EXPECT_FALSE(Read("game.dat").has_value()); }

TEST_F(CompressedFileTest, HostileHeadersLoadNothing) {
  const Bytes good =
      engine::MakeCompressedFile(*codec_, "game.dat", test::BytesOf("payload payload"));
  struct Case {
    const char* what;
    Bytes file;
  };
  auto withU32 = [&good](size_t offset, uint32_t value) {
    Bytes file = good;
    test::PatchU32(file, offset, value);
    return file;
  };
  // Each case changes one thing in a good file. None of them may load.
  const Case cases[] = {
      {"empty file", {}},
      {"shorter than the header", Bytes(good.begin(), good.begin() + 295)},
      {"packed size past the end", withU32(264, static_cast<uint32_t>(good.size()))},
      {"packed size near 4 GiB", withU32(264, 0xFFFFFFF0u)},
      {"unpacked size over 16 MiB", withU32(260, LzssCodec::kMaxSavePayload + 1)},
      {"unpacked size near 4 GiB", withU32(260, 0xFFFFFFFFu)},
      {"more than the packed bytes can decode to", withU32(260, 9 * test::U32At(good, 264) + 1)},
  };
  // SetUp deleted the folders and nothing has been written yet, so the folder is made here before
  // raw files are placed in it.
  std::filesystem::create_directories(platform::SaveFolder());
  for (const Case& c : cases) {
    test::WriteBytes(PathOf("game.dat"), c.file);
    EXPECT_FALSE(Read("game.dat").has_value()) << c.what;
  }
}

TEST_F(CompressedFileTest, ShortStreamLeavesTheRestZero) {
  Bytes file = engine::MakeCompressedFile(*codec_, "game.dat", test::BytesOf("AB"));
  // The header claims 5 unpacked bytes while the stream holds only "AB". The three missing bytes
  // read as zero, and the read still succeeds.
  test::PatchU32(file, 260, 5);
  std::filesystem::create_directories(platform::SaveFolder());
  test::WriteBytes(PathOf("game.dat"), file);
  EXPECT_EQ(Read("game.dat"), (Bytes{'A', 'B', 0, 0, 0}));
}

TEST_F(CompressedFileTest, LongNameIsCutToStayZeroTerminated) {
  const Bytes file = engine::MakeCompressedFile(*codec_, std::string(300, 'n'), {});
  // A 300-character name is cut to 259 bytes. Byte 258 is the last 'n', and byte 259 stays zero.
  EXPECT_EQ(file.at(258), 'n');
  EXPECT_EQ(file.at(259), 0);
}

TEST_F(CompressedFileTest, FailedWriteKeepsThePreviousFile) {
  ASSERT_TRUE(Write("game.dat", test::BytesOf("the previous save")));
  const Bytes before = test::ReadBytes(PathOf("game.dat"));

  std::mt19937 random(5);
  Bytes large(200000);
  for (auto& b : large) b = static_cast<uint8_t>(random());
  // A file size limit makes the write fail part way, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  // 4096 bytes is far below what 200000 random bytes pack to, so the write fails part way through.
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const bool written = Write("game.dat", large);
  // The limit is restored before any check, so the reads and later tests are not limited.
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_FALSE(written);
  EXPECT_EQ(test::ReadBytes(PathOf("game.dat")), before);
  EXPECT_EQ(Read("game.dat"), test::BytesOf("the previous save"));
  // One entry in the folder: the old save remains and no temporary file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(platform::SaveFolder()), {}), 1);
}

// A fresh account may have no data folder at all yet: the first save makes it.
TEST_F(CompressedFileTest, ADataFolderNotMadeYetIsMade) {
  const std::string saved = getenv("XDG_DATA_HOME");
  test::TempDir home;
  // Points the data home at a folder that does not exist yet. The original value is restored right
  // after the reads, before any check can stop the test.
  setenv("XDG_DATA_HOME", (home.path() / "not" / "made").c_str(), 1);
  const bool written = Write("game.cfg", test::BytesOf("settings"));
  const auto read = Read("game.cfg");
  setenv("XDG_DATA_HOME", saved.c_str(), 1);
  EXPECT_TRUE(written);
  EXPECT_EQ(read, test::BytesOf("settings"));
}

TEST_F(CompressedFileTest, NamesThatLeaveTheFolderAreRefused) {
  // A climb out of the folder, a subfolder, ".." and the empty name are each refused for both
  // writing and reading.
  for (const char* name : {"../escape.dat", "sub/game.dat", "..", ""}) {
    EXPECT_FALSE(Write(name, test::BytesOf("x"))) << name;
    EXPECT_FALSE(Read(name).has_value()) << name;
  }
  // Nothing was written one level above the save folder either.
  EXPECT_FALSE(std::filesystem::exists(platform::UserDataFolder() / "Tolvarine" / "escape.dat"));
}

}  // namespace
