/*
 * Checks the engine's readers of numbers in text: Atoi and Atoi64 saturate at their own type's
 * limits, Atof reads only decimal and exponent forms, the whole-field tests accept a field only
 * when every byte but the blanks around it is taken, and Atof must not follow the process locale.
 */
#include "engine/files/TextNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

TEST(TextNumbers, Integers) {
  struct Case {
    const char* text;
    // The Atoi result widened to int64_t so that one table holds both: "2147483648" gives
    // 2147483647 here but 2147483648 from Atoi64.
    int64_t as32;
    int64_t as64;
  };
  // Reading stops at the first byte that cannot go on with the number, so "12.9" gives 12 and
  // "0x1F" gives 0; a sign must be followed straight by a digit, so "- 8" gives 0.
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 0, 0},
      {"42", 42, 42},
      {"  \t\n-17xyz", -17, -17},
      {"+8", 8, 8},
      {"- 8", 0, 0},
      {"12.9", 12, 12},
      {"0x1F", 0, 0},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 2147483647, 2147483648},
      {"-2147483648", -2147483648LL, -2147483648LL},
      {"-2147483649", -2147483648LL, -2147483649LL},
      {"9223372036854775807", 2147483647, std::numeric_limits<int64_t>::max()},
      {"9223372036854775808", 2147483647, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", -2147483648LL, std::numeric_limits<int64_t>::min()},
      {"-99999999999999999999999", -2147483648LL, std::numeric_limits<int64_t>::min()},
      {"\x82\x4F", 0, 0},  // a full-width digit is not a digit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::Atoi(c.text), c.as32) << c.text;
    EXPECT_EQ(engine::Atoi64(c.text), c.as64) << c.text;
  }
}

TEST(TextNumbers, Floats) {
  struct Case {
    const char* text;
    double value;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Unlike strtod, "inf", "nan" and hex give 0, and a dangling exponent such as "1e+" is left
  // unread, giving 1.
  const Case cases[] = {
      {"", 0.0},      {"x", 0.0},       {"12", 12.0},    {"12abc", 12.0}, {" -7.25e1", -72.5},
      {".5", 0.5},    {"5.", 5.0},      {".", 0.0},      {"1e", 1.0},     {"1e+", 1.0},
      {"2E-1", 0.2},  {"+3.5", 3.5},    {"0x10", 0.0},   {"inf", 0.0},    {"nan", 0.0},
      {"1e400", inf}, {"-1e400", -inf}, {"1e-400", 0.0}, {"0.1", 0.1},    {"1,5", 1.0},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::Atof(c.text), c.value) << c.text;
  // Four hundred zeros after the point underflow to 0, and a 401-digit integer overflows to
  // infinity.
  std::string tinyDigits = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(engine::Atof(tinyDigits), 0.0);
  std::string hugeDigits = "1" + std::string(400, '0');
  EXPECT_EQ(engine::Atof(hugeDigits), inf);
}

// A field is a number when the reader takes all of it: a reader that stops early reads damage.
TEST(TextNumbers, WholeFields) {
  struct Case {
    const char* field;
    bool integer;
    bool decimal;
    bool startsWithInteger;
  };
  // IsInteger checks the form only: "2147483648" passes though Atoi clamps it, and ".5" is a
  // decimal but does not start with an integer.
  const Case cases[] = {
      {"42", true, true, true},          {" -17 ", true, true, true},
      {"+8\t", true, true, true},        {"1.5", false, true, true},
      {".5", false, true, false},        {"5.", false, true, true},
      {"-2E-1", false, true, true},      {"", false, false, false},
      {" ", false, false, false},        {"-", false, false, false},
      {".", false, false, false},        {"12abc", false, false, true},
      {"1e", false, false, true},        {"1 2", false, false, true},
      {"- 8", false, false, false},      {"0x1F", false, false, true},
      {"\x82\x4F", false, false, false}, {"2147483648", true, true, true},
      {"1 第1迷宮", false, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::IsInteger(c.field), c.integer) << "\"" << c.field << "\"";
    EXPECT_EQ(engine::IsDecimal(c.field), c.decimal) << "\"" << c.field << "\"";
    EXPECT_EQ(engine::StartsWithInteger(c.field), c.startsWithInteger) << "\"" << c.field << "\"";
  }
}

TEST(TextNumbers, IndependentOfTheProcessLocale) {
  // A locale with a decimal comma, when the system has one; the reader must not care.
  const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(engine::Atof("1.5"), 1.5);
  EXPECT_EQ(engine::Atof("1,5"), 1.0);
  // The "C" locale is put back only when the change above took effect.
  if (set) std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
