#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/files/Lzss.h"
#include "engine/files/LzssCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kSize = 1 << 20;

Bytes TextLike() {
  static const char* const kWords[] = {"スライム", "の", "攻撃", "！", "HP", ",", "10", "\r\n",
                                       "monster", "item", "dungeon", "1", "//", "name", " "};
  std::mt19937 random(1);
  Bytes out;
  while (out.size() < kSize) {
    const char* word = kWords[random() % std::size(kWords)];
    out.insert(out.end(), word, word + std::strlen(word));
  }
  out.resize(kSize);
  return out;
}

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

Bytes Random() {
  std::mt19937 random(3);
  Bytes out(kSize);
  for (auto& b : out) b = static_cast<uint8_t>(random());
  return out;
}

const Bytes& Data(int kind) {
  static const Bytes text = TextLike(), map = MapLike(), noise = Random();
  return kind == 0 ? text : kind == 1 ? map : noise;
}

const char* Label(int kind) { return kind == 0 ? "text" : kind == 1 ? "map" : "random"; }

void BM_LzssEncode(benchmark::State& state) {
  const Bytes& input = Data(static_cast<int>(state.range(0)));
  auto codec = std::make_unique<engine::LzssCodec>();
  for (auto _ : state) benchmark::DoNotOptimize(codec->Encode(input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}

void BM_LzssDecode(benchmark::State& state) {
  const Bytes& input = Data(static_cast<int>(state.range(0)));
  const Bytes packed = std::make_unique<engine::LzssCodec>()->Encode(input);
  Bytes out(input.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::LzssDecodeInto(packed, out));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}

// The limit: copying the same bytes.
void BM_Memcpy(benchmark::State& state) {
  const Bytes& input = Data(static_cast<int>(state.range(0)));
  Bytes out(input.size());
  for (auto _ : state) {
    std::memcpy(out.data(), input.data(), input.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.SetLabel(Label(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_LzssEncode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssDecode)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
