// The decoder against the byte-by-byte ring decoder it replaced, on streams of every kind: encoded
// data, random bytes (every byte string is a stream), streams that reach into the zeroed window,
// streams cut short and outputs smaller than the stream.

#include "engine/files/LzssReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Both decoders into outputs of the same size, prefilled alike so that bytes they must not touch
// are compared too.
void ExpectSameDecoding(const Bytes& packed, size_t capacity, uint8_t fill,
                        const std::string& what) {
  Bytes expected(capacity, fill), actual(capacity, fill);
  const size_t expectedCount = test::LzssReferenceDecodeInto(packed, expected);
  const size_t actualCount = engine::LzssDecodeInto(packed, actual);
  ASSERT_EQ(actualCount, expectedCount) << what;
  if (actual != expected) {
    const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    FAIL() << what << ": first difference at byte " << (diff.first - actual.begin()) << " of "
           << capacity;
  }
}

Bytes Encode(const Bytes& input) { return std::make_unique<engine::LzssCodec>()->Encode(input); }

// Data of a few kinds that the encoder turns into very different streams.
Bytes Sample(std::mt19937& random, size_t size) {
  Bytes out;
  const int kind = static_cast<int>(random() % 4);
  while (out.size() < size) {
    switch (kind) {
      case 0:  // noise: literals
        out.push_back(static_cast<uint8_t>(random()));
        break;
      case 1:  // runs: matches that overlap what they write
        out.insert(out.end(), 1 + random() % 40, static_cast<uint8_t>(random() % 3));
        break;
      case 2: {  // words from a small vocabulary: matches far back
        static const char* const kWords[] = {"slime ", "attack", "!\r\n", "HP,", "10", "//"};
        const char* word = kWords[random() % std::size(kWords)];
        out.insert(out.end(), word, word + std::char_traits<char>::length(word));
        break;
      }
      default:  // zeros and small values: matches into the zeroed window
        out.push_back(random() % 5 == 0 ? static_cast<uint8_t>(random() % 4) : 0);
        break;
    }
  }
  out.resize(size);
  return out;
}

TEST(LzssDecodeAgainstReference, EncodedStreamsWholeCutAndIntoSmallerOutputs) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 300; ++round) {
    const size_t size = random() % 3 == 0 ? random() % 64 : random() % 20000;
    const Bytes input = Sample(random, size);
    const Bytes packed = Encode(input);
    const std::string what = "round " + std::to_string(round);
    ExpectSameDecoding(packed, size, 0, what + " whole");
    ExpectSameDecoding(packed, size + 1 + random() % 50, 0x5A, what + " room to spare");
    ExpectSameDecoding(packed, size ? random() % size : 0, 0xA5, what + " smaller output");
    const Bytes cut(
        packed.begin(),
        packed.begin() + static_cast<ptrdiff_t>(packed.empty() ? 0 : random() % packed.size()));
    ExpectSameDecoding(cut, size, 0xC3, what + " stream cut short");
  }
}

TEST(LzssDecodeAgainstReference, RandomBytesAsStreams) {
  std::mt19937 random(77);
  for (int round = 0; round < 2000; ++round) {
    Bytes packed(random() % 600);
    // Flag bytes biased now and then towards matches or literals.
    const int bias = static_cast<int>(random() % 3);
    for (size_t i = 0; i < packed.size(); ++i) {
      packed[i] = static_cast<uint8_t>(random());
      if (bias == 1 && i % 17 == 0) packed[i] = 0x00;
      if (bias == 2 && i % 9 == 0) packed[i] = 0xFF;
    }
    ExpectSameDecoding(packed, random() % 6000, static_cast<uint8_t>(random()),
                       "round " + std::to_string(round));
  }
}

TEST(LzssDecodeAgainstReference, MatchesAtEveryDistanceIncludingTheZeroedWindow) {
  // After a few literals, one match from every ring position and of every length: from bytes
  // written, from the zeroed window, from the write position itself and straddling both.
  for (int literals : {0, 1, 2, 5, 17, 18, 19}) {
    for (unsigned position = 0; position < engine::kLzssWindowSize; ++position) {
      for (unsigned length = 3; length <= 18; length += 5) {
        Bytes packed;
        for (int i = 0; i < literals; ++i) {
          if (i % 8 == 0)
            packed.push_back(
                static_cast<uint8_t>(literals - i >= 8 ? 0xFF : (1u << (literals - i)) - 1));
          packed.push_back(static_cast<uint8_t>(0x40 + i));
        }
        packed.push_back(0x00);  // a group of matches
        for (int m = 0; m < 3; ++m) {
          const unsigned p = (position + m * 7u) & 0xFFF;
          packed.push_back(static_cast<uint8_t>(p & 0xFF));
          packed.push_back(static_cast<uint8_t>((p >> 4 & 0xF0) | (length - 3)));
        }
        ExpectSameDecoding(packed, 80, 0xEE,
                           std::to_string(literals) + " literals, position " +
                               std::to_string(position) + ", length " + std::to_string(length));
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(LzssDecodeAgainstReference, LongStreamsWrapTheRingManyTimes) {
  std::mt19937 random(5);
  for (int round = 0; round < 8; ++round) {
    const Bytes input = Sample(random, 200000 + random() % 100000);
    const Bytes packed = Encode(input);
    ExpectSameDecoding(packed, input.size(), 0, "round " + std::to_string(round));
    Bytes decoded(input.size());
    ASSERT_EQ(engine::LzssDecodeInto(packed, decoded), input.size());
    EXPECT_EQ(decoded, input);
  }
}

}  // namespace
