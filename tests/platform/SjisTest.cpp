#include "platform/Sjis.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Sjis, ConvertsToWindowsShiftJis) {
  struct Case {
    const char* utf8;
    std::string cp932;
  } cases[] = {
      {"あ", Bytes({0x82, 0xA0})},
      {"①", Bytes({0x87, 0x40})},    // a Windows extension, missing from plain Shift_JIS
      {"\\~", Bytes({0x5C, 0x7E})},  // ASCII stays ASCII
      {"表", Bytes({0x95, 0x5C})},   // trail byte 0x5C
      {"ｱ", Bytes({0xB1})},          // half-width katakana is one byte
      {"a😀b", "ab"},                 // no CP932 form: dropped
      {"x\xE3\x81", "x"},            // a cut-off sequence is dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(platform::Utf8ToCp932(c.utf8), c.cp932);
  }
}

TEST(Sjis, ConvertsBackAndMarksBrokenBytes) {
  EXPECT_EQ(platform::Cp932ToUtf8(Bytes({0x95, 0x5C, 0x82, 0xA0})), "表あ");
  EXPECT_EQ(platform::Cp932ToUtf8(Bytes({'a', 0x82})), "a?");  // lone lead byte at the end
}

TEST(Sjis, LiteralIsConvertedOncePerSite) {
  auto site = []() -> const std::string& { return SJIS("学校"); };
  EXPECT_EQ(site(), Bytes({0x8A, 0x77, 0x8D, 0x5A}));
  EXPECT_EQ(&site(), &site());
}

}  // namespace
