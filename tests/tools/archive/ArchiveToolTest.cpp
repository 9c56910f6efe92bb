/*
 * Runs the archive tool as a command through the fixture's Run, with input files written under
 * dir_, and checks the exit code, stdout, stderr and the files left behind. The tests cover
 * create, list and extract round trips with Japanese names, the optional CP932 conversion of text,
 * and pack and unpack of a single compressed file. They also require that cut archives and bad
 * arguments fail with a one-line error and leave no partial output or changed archive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/files/ArchiveFormat.h"
#include "engine/files/FileFixtures.h"
#include "tools/archive/ToolFixture.h"

namespace {

namespace fs = std::filesystem;

using Result = test::ToolResult;

using ArchiveToolTest = test::ToolTest;

// True only when the text's one newline is its last byte: "x\n" passes, while "", "abc" and
// "a\nb\n" fail, because find returns the first newline or npos.
bool IsOneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST_F(ArchiveToolTest, CreateListExtractRoundTripWithJapaneseNames) {
  // Fixed seed 1 gives the same 5000 bytes on every run, spread over all byte values including
  // zeros.
  std::mt19937 random(1);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  fs::create_directory(dir_.path() / "in");
  Write("in/モンスターデータ.txt", "1,スライム,10\r\n//\r\n");
  Write("in/noise.bin", noise);
  // The empty entry checks that a zero-length file survives the round trip.
  Write("in/empty.txt", "");

  Result created =
      Run({"create", "a.pr6", "in/モンスターデータ.txt", "in/noise.bin", "in/empty.txt"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_EQ(created.err, "");
  // Reproducible: the same inputs give the same bytes.
  ASSERT_EQ(Run({"create", "again.pr6", "in/モンスターデータ.txt", "in/noise.bin", "in/empty.txt"})
                .exitCode,
            0);
  EXPECT_EQ(test::ReadBytes(dir_.path() / "again.pr6"), test::ReadBytes(dir_.path() / "a.pr6"));

  Result listed = Run({"list", "a.pr6"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_NE(listed.out.find("モンスターデータ.txt\n"), std::string::npos) << listed.out;
  // The listing is expected to show noise.bin's size of 5000.
  EXPECT_NE(listed.out.find("5000"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("empty.txt\n"), std::string::npos) << listed.out;

  fs::create_directory(dir_.path() / "all");
  ASSERT_EQ(Run({"extract", "a.pr6", "-C", "all"}).exitCode, 0);
  EXPECT_EQ(ReadText("all/モンスターデータ.txt"), "1,スライム,10\r\n//\r\n");
  EXPECT_EQ(ReadText("all/noise.bin"), noise);
  EXPECT_EQ(ReadText("all/empty.txt"), "");

  fs::create_directory(dir_.path() / "one");
  ASSERT_EQ(Run({"extract", "a.pr6", "-C", "one", "noise.bin"}).exitCode, 0);
  EXPECT_EQ(ReadText("one/noise.bin"), noise);
  // Naming one entry writes only that entry, so the folder holds exactly one file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "one"), {}), 1);
}

TEST_F(ArchiveToolTest, ConvertsTextTablesWhenAsked) {
  Write("表.txt", "名前,1\n");
  ASSERT_EQ(Run({"create", "--cp932-text", "a.pr6", "表.txt"}).exitCode, 0);
  ASSERT_EQ(Run({"create", "b.pr6", "表.txt"}).exitCode, 0);
  fs::create_directory(dir_.path() / "a");
  ASSERT_EQ(Run({"extract", "a.pr6", "-C", "a"}).exitCode, 0);
  // Only a.pr6 was built with --cp932-text, and its entry comes back as the text's CP932 bytes;
  // b.pr6 shows that the same file is accepted without the flag.
  EXPECT_EQ(ReadText("a/表.txt"), "\x96\xBC\x91\x4F,1\n");
  Write("bad.txt", "\xE2\x82");  // cut UTF-8
  Result bad = Run({"create", "--cp932-text", "c.pr6", "bad.txt"});
  EXPECT_NE(bad.exitCode, 0);
  // A failed conversion leaves no archive behind.
  EXPECT_FALSE(Exists("c.pr6"));
}

TEST_F(ArchiveToolTest, DamagedArchivesAreRefused) {
  Write("x.txt", "some text some text some text");
  Write("y.txt", "more");
  ASSERT_EQ(Run({"create", "a.pr6", "x.txt", "y.txt"}).exitCode, 0);
  const test::Bytes whole = test::ReadBytes(dir_.path() / "a.pr6");
  // Four cut lengths run from an empty file to one byte short of the whole archive; each must be
  // refused by both commands.
  for (size_t keep : {size_t{0}, size_t{20}, size_t{400}, whole.size() - 1}) {
    test::WriteBytes(dir_.path() / "cut.pr6",
                     test::Bytes(whole.begin(), whole.begin() + static_cast<long>(keep)));
    for (const char* command : {"list", "extract"}) {
      fs::create_directory(dir_.path() / "out");
      Result result = Run({command, "cut.pr6", "-C", "out"});
      // list is rerun without -C, so the empty out folder is checked after both commands.
      if (std::string(command) == "list") result = Run({command, "cut.pr6"});
      EXPECT_EQ(result.exitCode, 1) << command << " " << keep;
      EXPECT_TRUE(IsOneLine(result.err)) << result.err;
      EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path() / "out"), {}), 0)
          << command << " " << keep;
    }
  }
}

TEST_F(ArchiveToolTest, BadInputWritesNothing) {
  Write("x.txt", "x");
  Write("sub_x.txt", "x");
  fs::create_directory(dir_.path() / "sub");
  Write("sub/x.txt", "other x");
  struct Case {
    std::vector<std::string> args;
    const char* output;  // must not appear
  };
  // Each case must fail with a one-line error; output names a file that must not exist afterwards,
  // or is nullptr when the command names none.
  const Case cases[] = {
      {{"create", "a.pr6", "x.txt", "missing.txt"}, "a.pr6"},
      {{"create", "a.pr6", "x.txt", "sub/x.txt"}, "a.pr6"},  // two entries of one name
      {{"create", "a.pr6", "x.txt", "sub"}, "a.pr6"},
      {{"list", "missing.pr6"}, nullptr},
      {{"unpack", "x.txt", "out.bin"}, "out.bin"},
      {{"pack", "missing.txt", "out.dat"}, "out.dat"},
      {{"frobnicate"}, nullptr},
  };
  for (const Case& c : cases) {
    Result result = Run(c.args);
    EXPECT_NE(result.exitCode, 0) << c.args[0];
    EXPECT_TRUE(IsOneLine(result.err)) << result.err;
    if (c.output) {
      EXPECT_FALSE(Exists(c.output)) << c.args[0];
    }
  }
  // The old archive stays when a new one can't be made.
  ASSERT_EQ(Run({"create", "a.pr6", "x.txt"}).exitCode, 0);
  const test::Bytes before = test::ReadBytes(dir_.path() / "a.pr6");
  // A failed create over an existing archive leaves its bytes unchanged.
  EXPECT_NE(Run({"create", "a.pr6", "missing.txt"}).exitCode, 0);
  EXPECT_EQ(test::ReadBytes(dir_.path() / "a.pr6"), before);
  // An extract that names a missing entry writes none of the others.
  fs::create_directory(dir_.path() / "out");
  EXPECT_NE(Run({"extract", "a.pr6", "-C", "out", "x.txt", "nope.txt"}).exitCode, 0);
  EXPECT_FALSE(Exists("out/x.txt"));
}

// Extraction checks every output name before it writes anything, so a name it can't write leaves
// the folder as it was.
TEST_F(ArchiveToolTest, AnEntryNameThatCantBeWrittenLeavesTheFolderUntouched) {
  std::string longName;
  for (int i = 0; i < 86; ++i) longName += "\x82\xA0";  // 172 bytes in CP932, 258 in UTF-8
  const struct {
    const char* why;
    std::string name;
  } cases[] = {
      {"too long in UTF-8", longName + ".txt"},
      {"no exact UTF-8 form",
       "\x81\x20"
       "bad.txt"},
      {"a folder there", "sub"},
  };
  for (const auto& c : cases) {
    engine::ArchiveWriter writer;
    writer.Add("first.txt", test::BytesOf("first"));
    // The bad name sits between two good ones, so an extractor that wrote entries in order would
    // already have written first.txt before failing.
    writer.Add(c.name, test::BytesOf("bad"));
    writer.Add("last.txt", test::BytesOf("last"));
    test::WriteBytes(dir_.path() / "a.pr6", writer.Build());
    fs::remove_all(dir_.path() / "out");
    // The out/sub folder is made beforehand so that the "sub" entry collides with a folder, and
    // the only name expected afterwards is that folder.
    fs::create_directories(dir_.path() / "out" / "sub");
    const Result result = Run({"extract", "a.pr6", "-C", "out"});
    EXPECT_EQ(result.exitCode, 1) << c.why;
    EXPECT_TRUE(IsOneLine(result.err)) << c.why << ": " << result.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path() / "out")) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"sub"}) << c.why;
    // The good entries still come out when named.
    ASSERT_EQ(Run({"extract", "a.pr6", "-C", "out", "first.txt", "last.txt"}).exitCode, 0) << c.why;
    EXPECT_EQ(ReadText("out/last.txt"), "last");
  }
}

TEST_F(ArchiveToolTest, PackAndUnpackACompressedFile) {
  Write("payload.bin", std::string(1000, 'z') + "end");
  ASSERT_EQ(Run({"pack", "payload.bin", "game.dat"}).exitCode, 0);
  const test::Bytes packed = test::ReadBytes(dir_.path() / "game.dat");
  // A packed file holds at least a 296-byte header.
  ASSERT_GE(packed.size(), 296u);
  // The header starts with the stored name, ended by a NUL; without --name the stored name is
  // game.dat.
  EXPECT_EQ(std::string(packed.begin(), packed.begin() + 9), std::string("game.dat\0", 9));
  EXPECT_EQ(test::U32At(packed, 260), 1003u);
  ASSERT_EQ(Run({"unpack", "game.dat", "back.bin"}).exitCode, 0);
  EXPECT_EQ(ReadText("back.bin"), std::string(1000, 'z') + "end");

  ASSERT_EQ(Run({"pack", "payload.bin", "x.dat", "--name", "game.cfg"}).exitCode, 0);
  const test::Bytes named = test::ReadBytes(dir_.path() / "x.dat");
  // --name sets the stored name independently of the output path.
  EXPECT_EQ(std::string(named.begin(), named.begin() + 9), std::string("game.cfg\0", 9));
}

TEST_F(ArchiveToolTest, HelpSaysHowToUseIt) {
  Result help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* word : {"create", "list", "extract", "pack", "unpack"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
  // Running with no arguments fails, unlike --help.
  EXPECT_NE(Run({}).exitCode, 0);
}

}  // namespace
