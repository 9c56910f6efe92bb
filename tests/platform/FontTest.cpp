/*
 * Checks the 18-pixel font from platform::Font: its cell metrics, glyph bitmaps whose coverage
 * runs from 0 to 64, blank and missing glyphs, and text widths as sums of advances. Code packs a
 * one- or two-byte CP932 character into the 16-bit code the font takes, with the lead byte in the
 * high 8 bits.
 */
#include "platform/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Sjis.h"

namespace {

uint16_t Code(const std::string& cp932) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(cp932[i]); };
  // Any length other than 2 takes only the first byte.
  return cp932.size() == 2 ? static_cast<uint16_t>(b(0) << 8 | b(1)) : b(0);
}

TEST(Font, CellIsEighteenPixelsHigh) {
  auto font = platform::Font::Open(18);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->height(), 18);
  EXPECT_GT(font->ascent(), 10);
  EXPECT_LT(font->ascent(), 18);
}

TEST(Font, GlyphHas65LevelsInsideTheCell) {
  auto font = platform::Font::Open(18);
  ASSERT_NE(font, nullptr);
  platform::GlyphImage glyph;
  ASSERT_TRUE(font->RenderGlyph(Code(SJIS("あ")), glyph));
  EXPECT_GT(glyph.blackBoxX, 8);
  // Rows are padded to a multiple of 4 bytes, so levels holds pitch bytes for each of the
  // blackBoxY rows.
  EXPECT_EQ(glyph.pitch % 4, 0);
  EXPECT_GE(glyph.pitch, glyph.blackBoxX);
  EXPECT_EQ(glyph.levels.size(), static_cast<size_t>(glyph.pitch * glyph.blackBoxY));
  const uint8_t darkest = *std::max_element(glyph.levels.begin(), glyph.levels.end());
  EXPECT_GT(darkest, 32);
  EXPECT_LE(darkest, 64);
  // The box lies within the 18-pixel cell.
  int top = font->ascent() + glyph.originY - glyph.blackBoxY;
  EXPECT_GE(top, 0);
  // The glyph's top is at ascent + originY - blackBoxY, and the test checks that every row lies
  // inside the 18-pixel cell.
  EXPECT_LE(top + glyph.blackBoxY, 18);
  EXPECT_EQ(glyph.cellIncX, font->Advance(Code(SJIS("あ"))));
}

TEST(Font, BlankAndMissingGlyphs) {
  auto font = platform::Font::Open(18);
  ASSERT_NE(font, nullptr);
  platform::GlyphImage space;
  EXPECT_TRUE(font->RenderGlyph(' ', space));
  EXPECT_EQ(space.blackBoxX, 0);
  EXPECT_GT(space.cellIncX, 0);
  platform::GlyphImage none;
  // A code the font cannot render returns false and leaves an advance of 0.
  EXPECT_FALSE(font->RenderGlyph(0x81FF, none));  // not a CP932 character
  EXPECT_EQ(none.cellIncX, 0);
}

TEST(Font, ExtentSumsAdvances) {
  auto font = platform::Font::Open(18);
  ASSERT_NE(font, nullptr);
  const std::string text = SJIS("学校A");
  EXPECT_EQ(font->TextExtent(text),
            font->Advance(Code(SJIS("学"))) + font->Advance(Code(SJIS("校"))) + font->Advance('A'));
  EXPECT_EQ(font->TextExtent(""), 0);
  // A lone lead byte adds no width, just as the empty string does.
  EXPECT_EQ(font->TextExtent(std::string(1, '\x82')), 0);  // a lone lead byte has no glyph
}

}  // namespace
