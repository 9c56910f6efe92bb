/*
 * Tests the line-reading and word-splitting helpers the data tools use to read their text
 * descriptions. ReadInputLines strips both CR LF and LF endings, numbers lines from 1 and gives
 * each a "path:N" location, and throws ToolError for a missing file or one over its byte limit.
 * The other helpers handle comments, comma fields, blank-separated words, trimming and whole
 * numbers.
 */
#include "InputText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolSupport.h"
#include "engine/files/FileFixtures.h"

namespace {

using Strings = std::vector<std::string>;

TEST(InputText, LinesLoseTheirEndsAndKnowWhereTheyStand) {
  test::TempDir dir;
  test::WriteBytes(dir.path() / "in.txt", test::BytesOf("first\r\n\n  # note\r\nlast"));
  const std::vector<tool::InputLine> lines = tool::ReadInputLines(dir.path() / "in.txt", 100);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text, "  # note");
  EXPECT_EQ(lines[3].text, "last");
  EXPECT_EQ(lines[3].number, 4);
  EXPECT_EQ(lines[3].where, (dir.path() / "in.txt").string() + ":4");
  // The file holds 22 bytes, so a limit of 5 must be refused rather than cut short.
  EXPECT_THROW(tool::ReadInputLines(dir.path() / "in.txt", 5), tool::ToolError);
  EXPECT_THROW(tool::ReadInputLines(dir.path() / "missing.txt", 100), tool::ToolError);
}

TEST(InputText, CommentsBlanksFieldsAndWords) {
  for (const char* line : {"", "   ", "\t\r", "#", "  # a comment"}) {
    EXPECT_TRUE(tool::IsBlankOrComment(line)) << line;
  }
  // A line is a comment only when its first non-blank character is '#'; a '#' later in the line
  // does not count.
  for (const char* line : {"a", " a # b", "a#"}) EXPECT_FALSE(tool::IsBlankOrComment(line)) << line;

  EXPECT_EQ(tool::SplitFields(" a , b,c "), (Strings{"a", "b", "c"}));
  // Empty fields are kept, the trailing one too, so there is always one more field than there are
  // commas.
  EXPECT_EQ(tool::SplitFields("a,,b,"), (Strings{"a", "", "b", ""}));
  EXPECT_EQ(tool::SplitFields(",a"), (Strings{"", "a"}));
  EXPECT_EQ(tool::SplitWords("  tile  .\tground.png  block "),
            (Strings{"tile", ".", "ground.png", "block"}));
  EXPECT_TRUE(tool::SplitWords(" \t ").empty());
  EXPECT_EQ(tool::Trim(" \t x y \r"), "x y");
}

TEST(InputText, WholeNumbersOnly) {
  EXPECT_EQ(tool::ParseInt("-12", "f:1"), -12);
  EXPECT_EQ(tool::ParseInt("0", "f:1"), 0);
  // Partial numbers, fractions, empty text and a value too large for ParseInt all throw instead of
  // giving part of a value.
  for (const char* bad : {"", "1.5", "12x", "x", "99999999999"}) {
    EXPECT_THROW(tool::ParseInt(bad, "f:1"), tool::ToolError) << bad;
  }
}

}  // namespace
