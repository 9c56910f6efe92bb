/*
 * Tests the LZSS encoder and decoder: encodings pinned by hand, an encoder whose output does not
 * depend on its earlier calls, decoding of truncated streams and of streams longer than the
 * unpacked size, the count LzssDecodeInto returns, and round trips over sizes near the window and
 * match limits, with each packed size held within LzssMaxPackedSize.
 */
#include "engine/files/Lzss.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/files/LzssCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Encode(const Bytes& input) {
  auto codec = std::make_unique<engine::LzssCodec>();
  return codec->Encode(input);
}

// Encodings worked out by hand from the format: the window starts zeroed with the write position
// at 4078 (0xFEE), so a match there has the bytes EE F0|(length - 3).
TEST(LzssEncode, PinnedEncodings) {
  struct Case {
    const char* what;
    Bytes input;
    Bytes packed;
  };
  // The run case worked through: flag 0x01 makes 'A' a literal at 4078 and the next item a match;
  // EE F6 gives position 0xFEE, the byte just written, and length 6 + 3 = 9, so the copy rereads
  // its own output for ten A's in all.
  const Case cases[] = {
      {"empty", {}, {}},
      {"one literal", Of("A"), {0x01, 'A'}},
      {"four zeros match the zeroed window", Bytes(4, 0), {0x00, 0xDC, 0xF1}},
      {"run copies from behind the write position", Of("AAAAAAAAAA"), {0x01, 'A', 0xEE, 0xF6}},
      {"repeat of six", Of("abcabcabc"), {0x07, 'a', 'b', 'c', 0xEE, 0xF3}},
      {"a full group and one more",
       Of("ABCDEFGHI"),
       {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x01, 'I'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Encode(c.input), c.packed) << c.what;
}

TEST(LzssEncode, OutputNeverDependsOnEarlierCalls) {
  std::mt19937 random(7);
  Bytes noise(100000);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  const Bytes small = Of("abcabcabc and abcabcabc again");
  // The 100000 random bytes fill the codec's 4096-byte window many times over; the later encoding
  // of small must still equal the first one, and equal a new codec's.
  auto codec = std::make_unique<engine::LzssCodec>();
  const Bytes fresh = codec->Encode(small);
  codec->Encode(noise);
  EXPECT_EQ(codec->Encode(small), fresh);
  EXPECT_EQ(Encode(small), fresh);
}

TEST(LzssDecode, TruncatedAndBoundedStreams) {
  struct Case {
    const char* what;
    Bytes packed;
    uint32_t unpackedSize;
    Bytes expected;
  };
  // Decoding gives exactly unpackedSize bytes: input that ends first leaves the rest zero, and
  // output past it is dropped, so a ten-byte run asked for 5 gives five A's.
  const Case cases[] = {
      {"no input leaves zeros", {}, 3, {0, 0, 0}},
      {"a flag byte alone", {0xFF}, 2, {0, 0}},
      {"a match missing its second byte is dropped", {0x01, 'A', 0xEE}, 4, {'A', 0, 0, 0}},
      {"a literal missing after its flag", {0x03, 'A'}, 2, {'A', 0}},
      {"output past the unpacked size is dropped", {0x01, 'A', 0xEE, 0xF6}, 5, Of("AAAAA")},
      {"four zeros from the window", {0x00, 0xDC, 0xF1}, 4, Bytes(4, 0)},
      {"18 from just behind the write position", {0x01, 'x', 0xEE, 0xFF}, 19, Bytes(19, 'x')},
      // 18 literals fill the ring up to 4095; a match there reads 4095, then 0 and 1 just written.
      {"reads and writes wrap around the ring",
       {0xFF, 'a', 'b', 'c', 'd', 'e', 'f',  'g', 'h', 0xFF, 'i', 'j',
        'k',  'l', 'm', 'n', 'o', 'p', 0x03, 'q', 'r', 0xFF, 0xF0},
       21,
       Of("abcdefghijklmnopqrrrr")},
      {"stream shorter than the unpacked size", {0x01, 'Z'}, 3, {'Z', 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::LzssDecode(c.unpackedSize, c.packed), c.expected) << c.what;
  }
}

TEST(LzssDecode, DecodeIntoReportsWhatItWrote) {
  const Bytes packed = {0x01, 'A', 0xEE, 0xF6};
  Bytes out(4);
  EXPECT_EQ(engine::LzssDecodeInto(packed, out), 4u);
  Bytes roomy(20, 0x55);
  // The stream holds ten bytes, so decoding stops when the input ends and roomy[10] keeps its
  // fill.
  EXPECT_EQ(engine::LzssDecodeInto(packed, roomy), 10u);
  EXPECT_EQ(roomy[10], 0x55);
}

Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(n);
  for (auto& b : out) b = static_cast<uint8_t>(random());
  return out;
}

Bytes Periodic(size_t n, size_t period) {
  Bytes out(n);
  // Values repeat every period bytes; a period of 4099 puts each repeat further back than the
  // window reaches.
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i % period) * 37 + 11);
  return out;
}

Bytes Runs(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out;
  while (out.size() < n) {
    const size_t run = random() % 300;
    // Runs of 0 to 299 bytes, zero three times in four and otherwise a random byte.
    out.insert(out.end(), run, static_cast<uint8_t>(random() % 4 == 0 ? random() : 0));
  }
  out.resize(n);
  return out;
}

TEST(LzssCodec, RoundTripsAcrossWindowAndMatchBoundaries) {
  // Sizes on each side of the match lengths 3 and 18, the start position 4078, the window size
  // 4096, and 4096 + 18.
  const size_t sizes[] = {1, 2, 3, 17, 18, 19, 20, 4077, 4078, 4095, 4096, 4097, 4114, 8192, 70001};
  for (size_t n : sizes) {
    const std::pair<const char*, Bytes> inputs[] = {
        {"random", RandomBytes(n, static_cast<uint32_t>(n))},
        {"period 7", Periodic(n, 7)},
        {"period 19", Periodic(n, 19)},
        {"period 4099", Periodic(n, 4099)},
        {"runs", Runs(n, static_cast<uint32_t>(n) + 1)},
        {"zeros", Bytes(n, 0)},
        {"ones", Bytes(n, 0xFF)},
    };
    for (const auto& [what, input] : inputs) {
      const Bytes packed = Encode(input);
      EXPECT_LE(packed.size(), engine::LzssMaxPackedSize(n)) << what << " " << n;
      EXPECT_EQ(engine::LzssDecode(static_cast<uint32_t>(n), packed), input) << what << " " << n;
    }
  }
}

TEST(LzssCodec, RandomDataTakesTheWorstCaseBound) {
  const Bytes input = RandomBytes(80000, 3);
  const Bytes packed = Encode(input);
  EXPECT_LE(packed.size(), engine::LzssMaxPackedSize(input.size()));
  // Random data gives few matches, so the flag bytes make the stream longer than its input.
  EXPECT_GT(packed.size(), input.size());
}

}  // namespace
