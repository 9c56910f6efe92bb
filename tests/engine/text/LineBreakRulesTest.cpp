/*
 * Checks the two line-break tables against whole CP932 character codes: a single byte as itself, a
 * double byte as lead << 8 | trail.
 */
#include "engine/text/LineBreakRules.h"

#include <gtest/gtest.h>

#include "platform/Sjis.h"

namespace {

uint16_t Code(const std::string& cp932) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(cp932[i]); };
  // A two-byte string gives lead << 8 | trail, for example 0x81 0x42 gives 0x8142; anything else
  // gives its first byte.
  return cp932.size() == 2 ? static_cast<uint16_t>(b(0) << 8 | b(1)) : b(0);
}

TEST(LineBreakRules, TablesMatchWholeCharacters) {
  struct Case {
    std::string ch;
    int headForbidden;
    int endForbidden;
  } cases[] = {
      {SJIS("。"), 1, 0}, {SJIS("、"), 1, 0}, {SJIS("ー"), 1, 0}, {SJIS("』"), 1, 0},
      {SJIS("ﾟ"), 1, 0},  {"?", 1, 0},        {"}", 1, 0},        {SJIS("「"), 0, 1},
      {SJIS("（"), 0, 1}, {"(", 0, 1},        {SJIS("｢"), 0, 1},  {SJIS("あ"), 0, 0},
      {"A", 0, 0},        {"-", 0, 0},        {SJIS("」"), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Cp932ToUtf8(c.ch));
    EXPECT_EQ(engine::IsLineHeadForbidden(Code(c.ch)), c.headForbidden);
    EXPECT_EQ(engine::IsLineEndForbidden(Code(c.ch)), c.endForbidden);
  }
  // "。" is 0x81 0x42: neither byte alone is a table character ('B' is not, 0x81 is no character).
  EXPECT_EQ(engine::IsLineHeadForbidden(0x42), 0);
  EXPECT_EQ(engine::IsLineHeadForbidden(0x81), 0);
}

// Every character of both lists, each one whole: a character lost in the conversion shows here.
TEST(LineBreakRules, EveryListedCharacterIsInItsTableOnly) {
  struct List {
    const char* utf8;
    size_t doubleBytes, singleBytes;
    int (*inTable)(uint16_t);
    int (*otherTable)(uint16_t);
  } lists[] = {
      {"、。，．・？！゛゜ヽヾゝゞ々ー）］｝」』!),.:;?]}｡｣､･ｰﾞﾟ", 20, 16,
       engine::IsLineHeadForbidden, engine::IsLineEndForbidden},
      {"（［｛「『([{｢", 5, 4, engine::IsLineEndForbidden, engine::IsLineHeadForbidden},
  };
  for (const List& list : lists) {
    // Split by lead byte, every character counts as double or single, so one lost or changed in
    // the conversion changes a count: 20 and 16 in the first list, 5 and 4 in the second.
    const std::string cp932 = platform::Utf8ToCp932(list.utf8);
    size_t doubles = 0, singles = 0;
    for (size_t i = 0; i < cp932.size(); ++i) {
      std::string ch(1, cp932[i]);
      if (platform::IsSjisLeadByte(static_cast<unsigned char>(cp932[i]))) ch += cp932[++i];
      SCOPED_TRACE(platform::Cp932ToUtf8(ch));
      ++(ch.size() == 2 ? doubles : singles);
      EXPECT_EQ(list.inTable(Code(ch)), 1);
      // The character must not be in the other table too.
      EXPECT_EQ(list.otherTable(Code(ch)), 0);
    }
    EXPECT_EQ(doubles, list.doubleBytes);
    EXPECT_EQ(singles, list.singleBytes);
  }
}

}  // namespace
