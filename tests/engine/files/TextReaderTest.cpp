/*
 * Tests CP932-aware splitting of text and the loaders built on it. CutFields, CutLines, SplitCsv,
 * SplitToken and ToCharCodes run on strings in memory, with trail bytes equal to a backslash, zero
 * bytes and lone lead bytes. TextFileTest builds the archive index over an empty temporary folder
 * and makes a second one current, so Loose writes files that the loaders then read by name; loose
 * files, an archive entry, missing files and the rows told when the appended marker joins a last
 * line are each checked.
 */
#include "engine/files/TextReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/FileFixtures.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using Strings = std::vector<std::string>;

Strings ToStrings(const std::vector<std::string_view>& views) {
  return Strings(views.begin(), views.end());
}

// 表 (0x95 0x5C) and ソ (0x83 0x5C) end in a backslash byte; 〜 and Ａ are ordinary two-byte
// characters.
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";

TEST(TextSplitting, FieldsOfRunsOfDelimiters) {
  struct Case {
    std::string text;
    std::string delimiters;
    Strings fields;
  };
  // Bytes 95 5C 5C 83 5C 78: only the 5C at index 2 is a character by itself, so two fields come
  // out.
  const std::string hyoText = kHyo + "\\" + kSo + "x";
  // Runs of delimiters count as one and no field is empty, so ",a,,b," gives two fields and ",,,"
  // none.
  const Case cases[] = {
      {",a,,b,", ",", {"a", "b"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"abc", ",", {"abc"}},
      {"a,b,c,d,e", ",", {"a", "b", "c", "d", "e"}},
      // A trail byte 0x5C never cuts; the lone backslash does.
      {hyoText, "\\", {kHyo, kSo + "x"}},
      {"a\r\n\r\nb\rc\n", "\r\n", {"a", "b", "c"}},
      // A text ends at its first zero byte.
      {std::string("a,b\0,c", 6), ",", {"a", "b"}},
      // A lead byte with nothing after it is a character of its own.
      {"a,\x95", ",", {"a", "\x95"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToStrings(engine::CutFields(c.text, c.delimiters)), c.fields)
        << platform::Cp932ToUtf8(c.text);
  }
}

TEST(TextSplitting, LinesStopAtTheirEndMarker) {
  struct Case {
    std::string text;
    Strings containing;
    Strings exact;
  };
  // Containing ends at any line holding "//", Exact only at a line that is "//" itself; empty
  // lines give nothing in both, and the last line needs no line end.
  const Case cases[] = {
      {"a\r\n\r\nb\r\n//\r\nc\r\n", {"a", "b"}, {"a", "b"}},
      {"\n\na\nx // y\nb\n", {"a"}, {"a", "x // y", "b"}},
      {"a\r\n//Wait,10\r\nb\r\n//\r\nc", {"a"}, {"a", "//Wait,10", "b"}},
      {"a\nb", {"a", "b"}, {"a", "b"}},
      {"last line//", {}, {"last line//"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToStrings(engine::CutLines(c.text, engine::EndMarker::Containing)), c.containing)
        << c.text;
    EXPECT_EQ(ToStrings(engine::CutLines(c.text, engine::EndMarker::Exact)), c.exact) << c.text;
  }
}

TEST(TextSplitting, SplitCsvClearsAndDropsEmptyFields) {
  std::deque<std::string> fields = {"stale"};
  engine::SplitCsv(",a,,b,", fields);
  EXPECT_EQ(fields, (std::deque<std::string>{"a", "b"}));
  engine::SplitCsv(SJIS("名前,表示"), fields);
  EXPECT_EQ(fields, (std::deque<std::string>{SJIS("名前"), SJIS("表示")}));
}

std::vector<std::optional<std::string>> AllTokens(std::string text, std::string delimiters) {
  std::optional<std::string_view> cursor = std::string_view(text);
  std::vector<std::optional<std::string>> tokens;
  // A text of n bytes has at most n + 1 fields.
  while (tokens.size() <= text.size()) {
    // SplitToken moves the cursor past each field it gives, so the loop reads the fields in turn;
    // each is copied at once into a string.
    auto token = engine::SplitToken(cursor, delimiters);
    if (!token) break;
    tokens.emplace_back(std::string(*token));
  }
  tokens.emplace_back(std::nullopt);
  return tokens;
}

TEST(TextSplitting, SplitTokenKeepsEmptyFields) {
  using Tokens = std::vector<std::optional<std::string>>;
  struct Case {
    std::string text;
    std::string delimiters;
    Tokens tokens;  // ends with the null that follows the last field
  };
  // Each delimiter ends one field, unlike CutFields, so "a," ends in an empty field and "" is a
  // single empty field.
  const Case cases[] = {
      {"a,,b", ",", {"a", "", "b", std::nullopt}},
      {"a,", ",", {"a", "", std::nullopt}},
      {",a", ",", {"", "a", std::nullopt}},
      {"", ",", {"", std::nullopt}},
      {"abc", ",", {"abc", std::nullopt}},
      {kHyo + "\\b", "\\", {kHyo, "b", std::nullopt}},
      {"x,y;z", ",;", {"x", "y", "z", std::nullopt}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllTokens(c.text, c.delimiters), c.tokens) << c.text;

  std::optional<std::string_view> done;
  // A cursor that is already null gives null at once, which is how the caller learns the last
  // field was taken.
  EXPECT_EQ(engine::SplitToken(done, ","), std::nullopt);
}

TEST(TextSplitting, CharCodes) {
  using Codes = std::deque<uint16_t>;
  struct Case {
    std::string text;
    Codes codes;
  };
  const std::string fullA = SJIS("Ａ");  // 0x82 0x60
  // A two-byte character gives lead << 8 | trail and a CR LF pair 0x0D0A; a lone CR, LF or tab
  // gives nothing, nor do 0x7F, 0x80, 0xA0 and 0xFD; a lead byte before a zero or the end gives
  // lead << 8 with a zero trail.
  const Case cases[] = {
      {"A\r\n" + fullA, {0x0041, 0x0D0A, 0x8260}},
      {"a\tb\nc\rd", {'a', 'b', 'c', 'd'}},
      {"\xB1\xDF\x7F\x80\xA0\xFD", {0xB1, 0xDF}},
      {"\r", {}},
      {kHyo, {0x955C}},
      // A lone final lead byte ends the text without reading past it.
      {"A\x95", {0x0041, 0x9500}},
      {std::string("A\x95\0B", 4), {0x0041, 0x9500}},
      {std::string("A\0B", 3), {0x0041}},
  };
  for (const Case& c : cases) {
    Codes codes;
    engine::ToCharCodes(c.text, codes);
    EXPECT_EQ(codes, c.codes) << platform::Cp932ToUtf8(c.text);
  }
  Codes appended = {7};
  // Codes are appended to what the deque already holds; it is not cleared.
  engine::ToCharCodes("B", appended);
  EXPECT_EQ(appended, (Codes{7, 'B'}));
}

class TextFileTest : public testing::Test {
 protected:
  test::GameServices services_;
  // The archive folder starts with no archives, so the loaders find only the loose files each test
  // writes.
  void SetUp() override { engine::ArchiveIndex::Instance()->Build(archives_.path()); }
  void TearDown() override { services_.End(); }
  void Loose(const std::string& name, const std::string& text) {
    test::WriteBytes(cwd_.path() / name, test::BytesOf(text));
  }

  test::TempDir archives_;
  // Declared last, so destroyed first after TearDown: the old folder is current again before
  // archives_ is removed.
  test::TempCurrentFolder cwd_;
};

TEST_F(TextFileTest, LoadLinesStopsAtALineContainingTheMarker) {
  Loose("t.txt", "a\r\n\r\nb\r\n//\r\nc\r\n");
  std::deque<std::string> lines = {"stale"};
  engine::LoadLines("t.txt", lines);
  EXPECT_EQ(lines, (std::deque<std::string>{"a", "b"}));
  // A missing file leaves the deque empty rather than keeping the lines from before.
  engine::LoadLines("missing.txt", lines);
  EXPECT_TRUE(lines.empty());
}

TEST_F(TextFileTest, LoadLinesInPlaceKeepsScriptCommands) {
  Loose("s.txt", "text//more\r\n//Wait,10\n\n//\nafter");
  std::deque<char*> lines;
  auto buffer = engine::LoadLinesInPlace("s.txt", lines);
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_STREQ(lines[0], "text//more");
  EXPECT_STREQ(lines[1], "//Wait,10");
  // The line pointers point into the returned buffer, so they stay valid only while it lives; the
  // first line starts at its first byte.
  EXPECT_EQ(lines[0], buffer.get());
}

TEST_F(TextFileTest, InPlaceLastLineEndsInAZero) {
  Loose("s.txt", "\r\none\r\ntwo");
  std::deque<char*> lines;
  // The empty first line is left out; "two" has no line end but still ends in a zero, so the
  // buffer holds a byte past the loaded ones.
  auto buffer = engine::LoadLinesInPlace("s.txt", lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_STREQ(lines[0], "one");
  EXPECT_STREQ(lines[1], "two");

  lines.push_back(nullptr);
  // A missing file returns null and also clears the nullptr pushed just before.
  EXPECT_EQ(engine::LoadLinesInPlace("missing.txt", lines), nullptr);
  EXPECT_TRUE(lines.empty());
}

// A file of 0 bytes, loose or as an archive entry that unpacks to nothing, reads as no lines.
TEST_F(TextFileTest, EmptyFilesLoadAsNothing) {
  for (const bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "archive entry" : "loose file");
    if (packed) {
      engine::ArchiveWriter writer;
      writer.Add("e.txt", {});
      test::WriteBytes(archives_.path() / "pldat100.pr6", writer.Build());
      engine::ArchiveIndex::Instance()->Build(archives_.path());
    } else {
      Loose("e.txt", "");
    }
    std::deque<std::string> lines = {"stale"};
    engine::LoadLines("e.txt", lines);
    EXPECT_TRUE(lines.empty());
    std::deque<char*> inPlace = {nullptr};
    const auto buffer = engine::LoadLinesInPlace("e.txt", inPlace);
    // Not null for a file that exists but is empty, unlike a missing one, and its first byte is
    // the zero that ends the text.
    ASSERT_NE(buffer, nullptr);  // the file is there
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_TRUE(inPlace.empty());
    std::deque<engine::LayoutEntry> entries(1);
    engine::LoadLayoutTable("e.txt", entries);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(engine::ArchiveIndex::Instance()->LoadTextFile("e.txt"),
              (std::vector<uint8_t>{'/', '/', 0, 0}));
    // Removed so that the next round, with packed set, can find e.txt only in the archive.
    std::filesystem::remove(cwd_.path() / "e.txt");
  }
}

TEST_F(TextFileTest, LayoutTable) {
  Loose("l.txt",
        "title,12.5,40,1\r\n"
        ",skip,10,20,2,extra\r\n"     // empty fields vanish: the text is "skip"
        "x12,12abc,  -7.25e1,3z\r\n"  // numbers read as far as they are valid
        "short,5\r\n"                 // missing fields read as 0
        "end // of table,1,2,3\r\n"
        "after,1,2,3\r\n");
  std::deque<engine::LayoutEntry> entries;
  engine::LoadLayoutTable("l.txt", entries);
  // The fifth row contains "//" and so ends the table; the row after it is never read.
  ASSERT_EQ(entries.size(), 4u);
  auto expect = [&entries](size_t i, const char* text, float x, float y, int32_t mode) {
    EXPECT_EQ(entries[i].text, text) << i;
    EXPECT_EQ(entries[i].x, x) << i;
    EXPECT_EQ(entries[i].y, y) << i;
    EXPECT_EQ(entries[i].mode, mode) << i;
  };
  expect(0, "title", 12.5f, 40.0f, 1);
  expect(1, "skip", 10.0f, 20.0f, 2);
  expect(2, "x12", 12.0f, -72.5f, 3);
  expect(3, "short", 5.0f, 0.0f, 0);

  // A missing file clears the entries from the load before.
  engine::LoadLayoutTable("missing.txt", entries);
  EXPECT_TRUE(entries.empty());
}

// What ArchiveIndex::LoadTextFile gives: the "//" it appends joins a last row without its line
// break, which is lost with it and told with its fault; any line break keeps it.
TEST_F(TextFileTest, ARowJoinedToTheAppendedMarkerIsToldAsLeftOut) {
  struct Case {
    std::string file;
    Strings lines;
    std::string told;
  };
  const std::vector<Case> cases = {
      {"a,1\r\nb,2\r\n", {"a,1", "b,2"}, ""},
      {"a,1\nb,2\r", {"a,1", "b,2"}, ""},
      {"a,1\r\nb,2",
       {"a,1"},
       "t.csv, row 2 \"b,2\": ends the file without a line break; left out\n"},
      {"a,1\r\n\r\nb",
       {"a,1"},
       "t.csv, row 2 \"b\": has 1 of its 2 fields, and ends the file without a line break; left "
       "out\n"},
      {"b,x",
       {},
       "t.csv, row 1 \"b,x\": field 2 \"x\" is no number, and ends the file "
       "without a line break; left out\n"},
      // Its own end line ends the table first; a zero byte ends the text before the marker.
      {"a,1\r\n//\r\nb,2", {"a,1"}, ""},
      {std::string("a,1\r\nb,2\0c", 10), {"a,1", "b,2"}, ""},
      {"", {}, "t.csv: has no rows\n"},
      {"//\r\na,1", {}, "t.csv: has no rows\n"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    // Each case gets a new index built over the same empty archive folder, so each load of t.csv
    // starts afresh.
    engine::ArchiveIndex::DestroyInstance();
    engine::ArchiveIndex::Instance()->Build(archives_.path());
    Loose("t.csv", c.file);
    const auto file = engine::ArchiveIndex::Instance()->LoadTextFile("t.csv");
    ASSERT_TRUE(file.has_value());
    const std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
    platform::ReportCapture reports;
    // Shape "ti" asks each row for a text and an integer; any row found at fault is told to the
    // capture made just before.
    EXPECT_EQ(ToStrings(engine::CutTextFileLines("t.csv", text, "ti")), c.lines);
    std::string expected;
    if (!c.told.empty()) expected = "tolvarine: " + c.told;
    EXPECT_EQ(reports.Take(), expected);
  }
}

TEST_F(TextFileTest, TextWithoutAnEndLineEndsWithItsLastByte) {
  // No end marker and no line end: the reader must stop at the loaded size.
  Loose("n.txt", "only,1,2,3");
  std::deque<engine::LayoutEntry> entries;
  engine::LoadLayoutTable("n.txt", entries);
  ASSERT_EQ(entries.size(), 1u);
  // mode is the fourth field, so reading 3 shows the row was read up to the file's last byte.
  EXPECT_EQ(entries[0].mode, 3);
}

}  // namespace
