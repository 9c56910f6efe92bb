/*
 * Tests FullWidthNumber. It writes an int in decimal with two bytes per character: each digit is
 * 0x82 followed by 0x4F plus the digit, and a negative number starts with a full-width minus.
 */
#include "interface/windows/FullWidthNumber.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Sjis.h"

namespace {

using interface::FullWidthNumber;

TEST(FullWidthNumber, EachDigitBecomesItsTwoByteFullWidthForm) {
  for (int digit = 0; digit <= 9; ++digit) {
    const std::string wide = FullWidthNumber(digit);
    ASSERT_EQ(wide.size(), 2u) << digit;
    EXPECT_EQ(static_cast<unsigned char>(wide[0]), 0x82) << digit;
    EXPECT_EQ(static_cast<unsigned char>(wide[1]), 0x4F + digit) << digit;
  }
  EXPECT_EQ(FullWidthNumber(0), SJIS("０"));
  EXPECT_EQ(FullWidthNumber(9), SJIS("９"));
}

TEST(FullWidthNumber, NumbersAreWrittenInDecimalFromTheirFirstDigit) {
  EXPECT_EQ(FullWidthNumber(10), SJIS("１０"));
  EXPECT_EQ(FullWidthNumber(32), SJIS("３２"));
  EXPECT_EQ(FullWidthNumber(2147483647), SJIS("２１４７４８３６４７"));
  EXPECT_EQ(FullWidthNumber(-5), SJIS("－５"));
  // The most negative int still comes out with all ten digits and its sign.
  EXPECT_EQ(FullWidthNumber(-2147483647 - 1), SJIS("－２１４７４８３６４８"));
}

}  // namespace
