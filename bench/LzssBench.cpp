// The LZSS codec. Decoding runs beside a plain classic ring-buffer decoder written here, on text,
// on random data and on every entry of the sample archive.

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "BenchSupport.h"
#include "engine/files/ArchiveFormat.h"
#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Each generated input is 1 << 20 = 1048576 bytes.
constexpr size_t kSize = 1 << 20;

// The classic decoder: every byte goes out through a 4096-byte ring.
size_t RingDecode(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  // The ring starts zeroed and writing starts at 4096 - 18 = 4078, 18 being the longest match, so
  // early matches that reach behind the first output read zeros.
  std::array<uint8_t, 4096> ring{};
  unsigned r = 4096 - 18;
  size_t in = 0, produced = 0;
  unsigned flags = 0;
  for (;;) {
    // Flags shift out one bit per item; the 0xFF00 marker keeps bit 8 set for eight shifts. With
    // byte 0xAB loaded, flags is 0xFFAB, and after the eighth shift it is 0xFF, bit 8 is clear and
    // the next flag byte is read.
    if (((flags >>= 1) & 256) == 0) {
      if (in >= packed.size()) break;
      flags = packed[in++] | 0xFF00;
    }
    // A set bit is a literal byte, written both to the output and to the ring.
    if (flags & 1) {
      if (in >= packed.size() || produced >= out.size()) break;
      const uint8_t c = packed[in++];
      out[produced++] = c;
      ring[r++] = c;
      r &= 4095;
    } else {
      // A match needs two bytes; a lone trailing byte ends decoding.
      if (in + 1 >= packed.size()) break;
      // Bytes 0x34 0x5A give ring position i = 0x534 and j = 0xA + 2 = 12; the loop runs k = 0..j,
      // copying 13 bytes, so a match copies 3 to 18 bytes.
      const unsigned i = packed[in] | ((packed[in + 1] & 0xF0u) << 4);
      const unsigned j = (packed[in + 1] & 0x0Fu) + 2;
      in += 2;
      for (unsigned k = 0; k <= j; ++k) {
        // A full output ends decoding mid-match, returning the count so far.
        if (produced >= out.size()) return produced;
        const uint8_t c = ring[(i + k) & 4095];
        out[produced++] = c;
        ring[r++] = c;
        r &= 4095;
      }
    }
  }
  return produced;
}

// Short Japanese and ASCII words picked from a fixed seed, so every run sees the same bytes, cut
// to exactly kSize.
Bytes TextLike() {
  static const char* const kWords[] = {"スライム", "の", "攻撃", "！",      "HP",
                                       ",",        "10", "\r\n", "monster", "item",
                                       "dungeon",  "1",  "//",   "name",    " "};
  std::mt19937 random(1);
  Bytes out;
  while (out.size() < kSize) {
    const char* word = kWords[random() % std::size(kWords)];
    out.insert(out.end(), word, word + std::strlen(word));
  }
  out.resize(kSize);
  return out;
}

// Runs of 200 to 2199 zeros, each followed by 32 values from 0 to 7.
Bytes MapLike() {
  std::mt19937 random(2);
  Bytes out;
  while (out.size() < kSize) {
    out.insert(out.end(), 200 + random() % 2000, 0);
    for (int i = 0; i < 32; ++i) out.push_back(static_cast<uint8_t>(random() % 8));
  }
  out.resize(kSize);
  return out;
}

// Byte noise from seed 3, which gives the encoder little to match.
Bytes Random() {
  std::mt19937 random(3);
  Bytes out(kSize);
  for (auto& b : out) b = static_cast<uint8_t>(random());
  return out;
}

// Each input is built once, on first use; kind 0 is text, 1 is map, any other kind is random.
const Bytes& Data(int kind) {
  static const Bytes text = TextLike(), map = MapLike(), noise = Random();
  return kind == 0 ? text : kind == 1 ? map : noise;
}

const char* Label(int kind) { return kind == 0 ? "text" : kind == 1 ? "map" : "random"; }

void BM_LzssEncode(benchmark::State& state) {
  const Bytes& input = Data(static_cast<int>(state.range(0)));
  auto codec = std::make_unique<engine::LzssCodec>();
  // The codec is made outside the loop, so only Encode is timed.
  for (auto _ : state) benchmark::DoNotOptimize(codec->Encode(input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_LzssEncode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

struct Stream {
  Bytes packed;
  size_t unpacked;
};

// Decodes every stream back to back into one buffer, each into a subspan of its unpacked size. It
// first checks that both decoders agree on the total and on every byte, then times them in turns
// with Pair.
void DecodeBeside(benchmark::State& state, const std::vector<Stream>& streams) {
  size_t total = 0;
  for (const Stream& s : streams) total += s.unpacked;
  Bytes out(total), reference(total);
  auto decodeAll = [&](size_t (*decode)(std::span<const uint8_t>, std::span<uint8_t>), Bytes& to) {
    size_t at = 0;
    for (const Stream& s : streams) {
      // at grows by what each decoder reports, so a short decode shifts later streams down and the
      // totals or bytes then differ in the check.
      at += decode(s.packed, std::span<uint8_t>(to).subspan(at, s.unpacked));
    }
    // These keep the written bytes from being optimized away.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return at;
  };
  if (decodeAll(engine::LzssDecodeInto, out) != decodeAll(RingDecode, reference) ||
      out != reference) {
    state.SkipWithError("the two decoders disagree");
    return;
  }
  bench::Pair pair;
  pair.Run(
      state, [&] { decodeAll(engine::LzssDecodeInto, out); },
      [&] { decodeAll(RingDecode, reference); });
  pair.Report(state, "engine", "ring");
  // ratio is engine over ring, so speedup is its inverse: 2 means the engine takes half the ring's
  // time; 0 when there is no ratio.
  state.counters["speedup"] = pair.Ratio() > 0 ? 1 / pair.Ratio() : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
}

void BM_LzssDecodeVsRing(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const Bytes& input = Data(kind);
  // The input is encoded once, with a fresh codec, outside the timing.
  DecodeBeside(state, {{std::make_unique<engine::LzssCodec>()->Encode(input), input.size()}});
  state.SetLabel(Label(kind));
}
BENCHMARK(BM_LzssDecodeVsRing)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every entry of the sample archive beside the game, as the game decodes them.
std::vector<Stream> ArchiveStreams() {
  std::vector<Stream> streams;
  std::ifstream file(TOLVARINE_SAMPLE_ARCHIVE, std::ios::binary);
  // The whole archive is read into memory, and each entry's packed bytes are sliced from it just
  // past the item header.
  const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  engine::ArchiveFile archive(TOLVARINE_SAMPLE_ARCHIVE);
  const auto directory = archive.ReadDirectory(nullptr, nullptr);
  if (!directory) return streams;
  for (const engine::ArchiveDirectoryEntry& entry : *directory) {
    const auto sizes = archive.ReadItemSizes(entry.offset, nullptr);
    if (!sizes) continue;
    const size_t start = entry.offset + engine::kArchiveItemHeaderSize;
    // Entries whose packed bytes would run past the end of the file are skipped, like entries
    // whose sizes cannot be read.
    if (start + sizes->packed > bytes.size()) continue;
    streams.push_back({Bytes(bytes.begin() + static_cast<ptrdiff_t>(start),
                             bytes.begin() + static_cast<ptrdiff_t>(start + sizes->packed)),
                       sizes->unpacked});
  }
  return streams;
}

void BM_LzssDecodeArchiveVsRing(benchmark::State& state) {
  // Read once for the whole run; empty when the archive or its directory cannot be read.
  static const std::vector<Stream> streams = ArchiveStreams();
  if (streams.empty()) {
    state.SkipWithError("no sample archive beside the game");
    return;
  }
  DecodeBeside(state, streams);
  state.SetLabel(std::to_string(streams.size()) + " entries");
}
BENCHMARK(BM_LzssDecodeArchiveVsRing)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
