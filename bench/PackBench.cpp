#include <benchmark/benchmark.h>

#include "data/CharacterSheets.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/graphics/TexturePack.h"
#include "platform/Folders.h"

namespace {

// The sample data set lies in the build root, one folder above the benchmarks.
engine::ArchiveIndex* SampleData() {
  engine::ArchiveIndex* archives = engine::ArchiveIndex::Instance();
  archives->Build(platform::ExecutableFolder().parent_path());
  return archives;
}

std::vector<uint8_t> SampleCharPack() {
  return SampleData()->LoadFile(data::kCharacterPack).value_or(std::vector<uint8_t>{});
}

// Decoding and parsing a pack: what a scene's Enter pays for each pack it takes.
void BM_LoadCharPack(benchmark::State& state) {
  const std::vector<uint8_t> file = SampleCharPack();
  if (file.empty()) {
    state.SkipWithError("no sample char.qvt beside the benchmarks");
    return;
  }
  for (auto _ : state) {
    engine::TexturePack pack;
    benchmark::DoNotOptimize(pack.LoadFromMemory("char.qvt", file));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_LoadCharPack);

// A frame's walking figures: lookup, texture check and queueing per sprite (textures are not
// made without a device, so this is the draw's own cost).
void BM_DrawCharacterSprites(benchmark::State& state) {
  SampleData();
  if (engine::PackRegistry::Instance()->GetPack(data::kCharacterPack)->spriteDefs().empty()) {
    state.SkipWithError("no sample char.qvt beside the benchmarks");
    return;
  }
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      data::DrawCharacterSprite(i % 32, i % 4, static_cast<float>(i % 20 * 32),
                                static_cast<float>(i / 20 % 15 * 32), static_cast<float>(i % 4 + 1),
                                static_cast<float>(i % 3));
    }
    engine::Graphics::Instance()->ResetFrameQueues();
  }
  state.SetItemsProcessed(state.iterations() * count);
  engine::PackRegistry::DestroyInstance();
}
BENCHMARK(BM_DrawCharacterSprites)->Arg(16)->Arg(300);

}  // namespace
