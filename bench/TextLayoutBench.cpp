#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/TextReader.h"
#include "engine/graphics/Graphics.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextImage.h"
#include "platform/GlDevice.h"
#include "platform/Sjis.h"
#include "platform/Window.h"

namespace {

constexpr int kSide = 512;
constexpr int kLineHeight = 18;

// The graphics device of whichever benchmark came first, or one of our own on the offscreen
// driver.
bool EnsureDevice() {
  static std::unique_ptr<platform::Window> window;
  engine::Graphics* graphics = engine::Graphics::Instance();
  if (graphics->device()) return true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  window = platform::Window::Create("TOLVARINE", 640, 480);
  std::string error;
  auto device = window ? platform::GlDevice::Create(window->handle(), error) : nullptr;
  return device && graphics->InitWithDevice(std::move(device)) == 1;
}

// A full window image: every 18-pixel row filled with Japanese to just short of the right edge.
std::vector<engine::TextRun> FullWindowRuns() {
  const std::string sample = SJIS(
      "学園の地下には九つの迷宮が眠っている。部員たちは剣と銃と魔法を手に、今日も階段を降りて"
      "いく。");
  std::vector<engine::TextRun> runs;
  size_t start = 0;
  for (int y = 0; y + kLineHeight <= kSide; y += kLineHeight) {
    std::string line;
    while (true) {
      const std::string next = sample.substr(start % sample.size(), 2);
      if (engine::TextImage::MeasureText(line + next, kLineHeight).width > kSide - 20) break;
      line += next;
      start += 2;
    }
    engine::TextRun run;
    run.y = static_cast<float>(y);
    engine::ToCharCodes(line, run.codes);
    runs.push_back(std::move(run));
  }
  return runs;
}

size_t GlyphCount(const std::vector<engine::TextRun>& runs) {
  size_t count = 0;
  for (const engine::TextRun& run : runs) count += run.codes.size();
  return count;
}

void PerGlyph(benchmark::State& state, size_t glyphs) {
  state.counters["per_glyph"] =
      benchmark::Counter(static_cast<double>(glyphs) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LayOutAndUploadFullWindow(benchmark::State& state) {
  if (!EnsureDevice()) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  if (!engine::FontTable::Instance()->Get(kLineHeight).font) {
    state.SkipWithError("no Mincho font");
    return;
  }
  const std::vector<engine::TextRun> runs = FullWindowRuns();
  engine::TextImage image;
  image.Create(kSide, kSide, 32);
  engine::IntRect bounds;
  for (auto _ : state) {
    image.ClearAll();
    image.DrawRuns(runs, bounds, kSide);
    benchmark::DoNotOptimize(bounds);
  }
  PerGlyph(state, GlyphCount(runs));
}
BENCHMARK(BM_LayOutAndUploadFullWindow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The limit: rasterising the same glyphs, with nothing laid out, tinted or uploaded.
void BM_RasteriseGlyphsAlone(benchmark::State& state) {
  platform::Font* font = engine::FontTable::Instance()->Get(kLineHeight).font.get();
  if (!font) {
    state.SkipWithError("no Mincho font");
    return;
  }
  const std::vector<engine::TextRun> runs = FullWindowRuns();
  platform::GlyphImage glyph;
  for (auto _ : state) {
    for (const engine::TextRun& run : runs) {
      for (uint16_t code : run.codes) {
        font->RenderGlyph(code, glyph);
        benchmark::DoNotOptimize(glyph.levels.data());
      }
    }
  }
  PerGlyph(state, GlyphCount(runs));
}
BENCHMARK(BM_RasteriseGlyphsAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
