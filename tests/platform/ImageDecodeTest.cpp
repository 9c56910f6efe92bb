/*
 * Feeds PNGs built in memory, some altered or cut short, to DecodeImage and checks which ones
 * decode. Picture makes a 64 x 64 opaque image whose green and blue grow with x and y. ChunkAt
 * finds a chunk by its four-letter type and steps back four bytes to its length field, and PutBe32
 * rewrites that length big-endian, so a chunk can claim more bytes than the file holds. Decode
 * passes the same limit of 4096 in every case.
 */
#include "platform/ImageDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileFixtures.h"
#include "engine/graphics/ImageFixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kSide = 64;

Bytes Picture() {
  // Green is 4x and blue is 4y, so pixel (2, 1) is 0xFF000804.
  return test::MakePng(kSide, kSide,
                       [](int x, int y) { return 0xFF000000u | (x * 4 << 8) | y * 4; });
}

// Where the chunk of that type starts (its length field).
size_t ChunkAt(const Bytes& png, const char* type) {
  const auto found = std::search(png.begin(), png.end(), type, type + 4);
  EXPECT_NE(found, png.end()) << type;
  // The first match of the type bytes is taken, and four is subtracted to reach the length field
  // in front of it.
  return static_cast<size_t>(found - png.begin()) - 4;
}

void PutBe32(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

std::optional<platform::DecodedImage> Decode(const Bytes& png) {
  return platform::DecodeImage(platform::ImageFormat::Png, png.data(), png.size(), 4096);
}

TEST(ImageDecode, AWholePngDecodes) {
  const auto image = Decode(Picture());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, kSide);
  EXPECT_EQ(image->height, kSide);
  EXPECT_EQ(image->pixels.at(kSide + 2), 0xFF000804u);  // (2, 1)
}

// The decoder was handed such files whole and went on decoding the bytes it already had, for
// minutes; now they are refused before it sees them.
TEST(ImageDecode, APngWhoseChunksRunPastItsBytesIsRefused) {
  const Bytes whole = Picture();
  const size_t idat = ChunkAt(whole, "IDAT");
  const size_t iend = ChunkAt(whole, "IEND");
  Bytes longIdat = whole;
  PutBe32(longIdat, idat, 0x3F00008F);
  Bytes idatPastTheEnd = whole;
  PutBe32(idatPastTheEnd, idat, static_cast<uint32_t>(whole.size()));
  const struct {
    const char* what;
    Bytes png;
  } cases[] = {
      {"an IDAT claiming a gigabyte", longIdat},
      {"an IDAT one byte too long",
       [&] {
         Bytes png = whole;
         // iend - idat - 12 is the chunk's true data length (length, type and CRC take 12 bytes),
         // so adding 1 makes IDAT claim one byte of IEND.
         PutBe32(png, idat, static_cast<uint32_t>(iend - idat - 12 + 1));
         return png;
       }()},
      {"an IDAT reaching past the end", idatPastTheEnd},
      {"cut inside IDAT", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(idat + 20))},
      {"cut before IEND", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(iend))},
      {"cut inside IEND", Bytes(whole.begin(), whole.end() - 1)},
      {"the signature alone", Bytes(whole.begin(), whole.begin() + 8)},
      {"a fuzzer's find", test::ReadBytes(std::filesystem::path(TOLVARINE_SOURCE_DIR) /
                                          "tests/fuzz/corpus/image/idat-past-the-end.png")},
  };
  for (const auto& c : cases) {
    // Makes sure every case has bytes, for example that the corpus file was read.
    ASSERT_FALSE(c.png.empty()) << c.what;
    EXPECT_FALSE(Decode(c.png)) << c.what;
  }
}

TEST(ImageDecode, BytesAfterIendChangeNothing) {
  Bytes png = Picture();
  // Bytes after IEND are ignored, so the image still decodes at full size.
  png.insert(png.end(), {'t', 'r', 'a', 'i', 'l'});
  const auto image = Decode(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, kSide);
}

// The decoder's own words would reach the player's terminal; the game says it in its own.
TEST(ImageDecode, AnImageTheDecoderRefusesIsToldInTheGamesWords) {
  Bytes bmp = {'B', 'M'};
  // "BM" followed by 62 filler bytes, which the decoder refuses.
  bmp.resize(64, 0xEE);
  std::string error;
  EXPECT_FALSE(
      platform::DecodeImage(platform::ImageFormat::Bmp, bmp.data(), bmp.size(), 4096, &error));
  // The error holds the game's fixed phrase rather than the decoder's own message.
  EXPECT_EQ(error, "it cannot be decoded");
}

}  // namespace
