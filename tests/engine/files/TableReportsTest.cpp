#include "engine/files/TableReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace {

using Fields = std::vector<std::string_view>;

size_t LinesIn(const std::string& text) {
  size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

TEST(TableRows, AFaultIsTheFirstFieldThatDoesNotFitTheShape) {
  struct Case {
    Fields fields;
    std::string_view shape;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {{"7", "sword", "12"}, "iti", ""},
      {{" -7 ", "", "+12"}, "iti", ""},           // blanks around a sign and digits; an empty text
      {{"7", "sword", "12", "more"}, "iti", ""},  // fields past the shape are not looked at
      {{"1.5", "2e3", "-.5"}, "fff", ""},
      {{"7", "sword"}, "iti", "has 2 of its 3 fields"},
      {{}, "t", "has no fields"},
      {{}, "", ""},
      {{"x", "sword", "12"}, "iti", "field 1 \"x\" is no number"},
      {{"7", "sword", "12abc"}, "iti", "field 3 \"12abc\" is no number"},
      {{"7", "sword", ""}, "iti", "field 3 \"\" is no number"},
      {{"7", "1.5"}, "ii", "field 2 \"1.5\" is no number"},
      {{"1.", "."}, "ff", "field 2 \".\" is no number"},
      {{"\x82\x4F"}, "i", "field 1 \"０\" is no number"},  // a full-width digit is no digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::RowFault(c.fields, c.shape), c.fault) << c.shape << " " << c.fault;
  }
}

// A name is characters only: no control byte, no lead byte without its trail, no pair CP932
// lacks. A clean name with spaces, half-width katakana and full-width text fits.
TEST(TableRows, ANameHoldsCharactersOnly) {
  const std::string sjisName = platform::Utf8ToCp932("戦闘・ボス ｶﾅ");
  const std::string noisy = "bgm_title.m\x85\x40J";  // 0x85 0x40 is no CP932 character
  struct Case {
    Fields fields;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {{sjisName, "bgm_title.ogg"}, ""},
      {{sjisName, "my track.ogg"}, ""},
      {{sjisName, noisy}, "field 2 \"bgm_title.m?J\" holds bytes that are no text"},
      {{"\x01key", "a.ogg"}, "field 1 \"\x01key\" holds bytes that are no text"},
      {{"key", "a.ogg\x7F"}, "field 2 \"a.ogg\x7F\" holds bytes that are no text"},
      {{"key", "a.ogg\t"}, "field 2 \"a.ogg\t\" holds bytes that are no text"},
      {{"key\x82"}, "field 1 \"key?\" holds bytes that are no text"},  // a lead byte alone
      {{""}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::RowFault(c.fields, std::string(c.fields.size(), 'n')), c.fault) << c.fault;
  }
}

class TableReportsTest : public testing::Test {
 protected:
  test::GameServices services_;
  platform::ReportCapture reports_;
};

TEST_F(TableReportsTest, ARowIsToldOnceWithItsFileNumberAndText) {
  for (int reading = 0; reading < 3; ++reading) {
    engine::CheckTableRow("item.txt", 2, "7,sword", {"7", "sword"}, "iti");
    engine::CheckTableRow("item.txt", 3, "8,gun,9", {"8", "gun", "9"}, "iti");
    EXPECT_FALSE(engine::KeepTableRow("item.txt", 4, "9", {"9"}, "iti"));
    EXPECT_TRUE(engine::KeepTableRow("item.txt", 5, "x,bow,1", {"x", "bow", "1"}, "iti"));
    engine::ReportEmptyTable(platform::Utf8ToCp932("メッセージ.txt"));
  }
  EXPECT_EQ(reports_.Take(),
            "tolvarine: item.txt, row 2 \"7,sword\": has 2 of its 3 fields; kept as read\n"
            "tolvarine: item.txt, row 4 \"9\": has 1 of its 3 fields; left out\n"
            "tolvarine: item.txt, row 5 \"x,bow,1\": field 1 \"x\" is no number; kept as read\n"
            "tolvarine: メッセージ.txt: has no rows\n");
  // The same row of another file is another row.
  engine::CheckTableRow("sure.txt", 2, "7,sword", {"7", "sword"}, "iti");
  EXPECT_EQ(LinesIn(reports_.Take()), 1u);
}

TEST_F(TableReportsTest, ARowIsShownInBoundedPrintableText) {
  // Control bytes, a byte that is no CP932 character, and more text than a line should hold.
  const std::string line = "\x1b[2J\t\x80" + platform::Utf8ToCp932(std::string(60, 'a') + "表");
  engine::ReportTableRow("t.txt", 1, line, "why");
  const std::string said = reports_.Take();
  ASSERT_EQ(LinesIn(said), 1u) << said;
  EXPECT_EQ(said, "tolvarine: t.txt, row 1 \" [2J ?" + std::string(42, 'a') + "...\": why\n");
  for (const char c : said.substr(0, said.size() - 1)) {
    EXPECT_GE(static_cast<unsigned char>(c), 0x20) << said;
  }
  // Cut on a character boundary: a two-byte character is shown whole or not at all.
  engine::ReportTableRow("t.txt", 2, std::string(47, 'b') + platform::Utf8ToCp932("表表"), "why");
  EXPECT_EQ(reports_.Take(), "tolvarine: t.txt, row 2 \"" + std::string(47, 'b') + "...\": why\n");
}

TEST_F(TableReportsTest, AFileOfNoiseTellsItsFirstRowsAndThenOnceThatThereAreMore) {
  // As many rows as are told, read again: there are no more.
  for (int reading = 0; reading < 2; ++reading) {
    for (size_t row = 1; row <= engine::kMaxRowsTold; ++row) {
      engine::ReportTableRow("some.txt", row, "?", "why");
    }
  }
  EXPECT_EQ(LinesIn(reports_.Take()), engine::kMaxRowsTold);
  for (int reading = 0; reading < 2; ++reading) {
    for (size_t row = 1; row <= engine::kMaxRowsTold + 10; ++row) {
      engine::ReportTableRow("noise.txt", row, "?", "why");
    }
  }
  const std::string said = reports_.Take();
  EXPECT_EQ(LinesIn(said), engine::kMaxRowsTold + 1) << said;
  EXPECT_NE(said.find("noise.txt, row 20 \"?\": why\n"), std::string::npos) << said;
  EXPECT_EQ(said.find("noise.txt, row 21 "), std::string::npos) << said;
  EXPECT_TRUE(said.ends_with("tolvarine: noise.txt: more rows cannot be read; they are not told\n"))
      << said;
  // Another file has rows of its own to tell.
  engine::ReportTableRow("other.txt", 1, "?", "why");
  EXPECT_EQ(LinesIn(reports_.Take()), 1u);
}

}  // namespace
