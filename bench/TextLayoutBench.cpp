// The text path: a full window laid out again against rasterising every glyph again (the text
// path without its glyph cache), and one typewriter character against a whole-canvas upload.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/files/TextReader.h"
#include "engine/graphics/Graphics.h"
#include "engine/text/FontTable.h"
#include "engine/text/TextImage.h"
#include "platform/Font.h"
#include "platform/GlDevice.h"
#include "platform/Sjis.h"

namespace {

// Measures the text path against its own uncached and whole-upload versions on one 512-pixel
// square canvas with 18-pixel Mincho lines. Ready skips a benchmark when there is no OpenGL window
// or no font. Each timed step ends with Finish, so the device work counts in the time.
// FullWindowRuns fills 28 rows, from y = 0 to 486, with the sample text.
constexpr int kSide = 512;
constexpr int kLineHeight = 18;

const std::string& Sample() {
  return SJIS(
      "学園の地下には九つの迷宮が眠っている。部員たちは剣と銃と魔法を手に、今日も階段を降りて"
      "いく。");
}

// A full window image: every 18-pixel row filled with Japanese to just short of the right edge.
std::vector<engine::TextRun> FullWindowRuns() {
  const std::string& sample = Sample();
  std::vector<engine::TextRun> runs;
  size_t start = 0;
  // start carries over from row to row, so each row continues the text where the row before it
  // stopped. The modulo wraps back to the start of the sample.
  for (int y = 0; y + kLineHeight <= kSide; y += kLineHeight) {
    std::string line;
    while (true) {
      // Each character is taken as two bytes of the encoded sample. A row grows until adding the
      // next character would make it wider than 492 pixels.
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

platform::Font* Mincho() { return engine::FontTable::Instance()->Get(kLineHeight).font.get(); }

bool Ready(benchmark::State& state) {
  if (!bench::GlWindow::Get().gl) {
    state.SkipWithError("no OpenGL device");
    return false;
  }
  if (!Mincho()) {
    state.SkipWithError("no Mincho font");
    return false;
  }
  return true;
}

void BM_RelayoutFullWindowVsGlyphByGlyph(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::vector<engine::TextRun> runs = FullWindowRuns();
  engine::TextImage image;
  image.Create(kSide, kSide, 32);
  engine::IntRect bounds;
  auto layOut = [&](size_t cache) {
    // A capacity of 0 makes every glyph be rasterised again for this layout. The normal capacity
    // is set back afterwards.
    if (cache == 0) Mincho()->SetGlyphCacheCapacity(0);
    image.ClearAll();
    image.DrawRuns(runs, bounds, kSide);
    bench::GlWindow::Get().gl->Finish();
    if (cache == 0) Mincho()->SetGlyphCacheCapacity(platform::Font::kGlyphCacheCapacity);
  };
  // An untimed layout first, so the cached rounds start with their glyphs already cached.
  layOut(platform::Font::kGlyphCacheCapacity);  // the window has been shown once before
  bench::Pair pair;
  pair.Run(
      state, [&] { layOut(platform::Font::kGlyphCacheCapacity); }, [&] { layOut(0); });
  pair.Report(state, "cached", "glyph_by_glyph");
}
BENCHMARK(BM_RelayoutFullWindowVsGlyphByGlyph)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TypewriterCharacterVsWholeCanvasUpload(benchmark::State& state) {
  if (!Ready(state)) return;
  std::string text;
  for (int i = 0; i < 12; ++i) text += Sample();
  engine::TextImage typed, whole;
  typed.Create(kSide, kSide, 32);
  whole.Create(kSide, kSide, 32);
  whole.Typewrite(text, kLineHeight);
  bench::Pair pair;
  for (auto _ : state) {
    // Once the typed canvas reaches the end of the text, it is cleared and typing starts again
    // from the top.
    if (typed.cursor >= text.size()) typed.ClearAll();
    const double character = bench::Pair::Seconds([&] {
      typed.Typewrite(text, kLineHeight, 0);
      bench::GlWindow::Get().gl->Finish();
    });
    const double upload = bench::Pair::Seconds([&] {
      whole.pixels();  // what every character used to send
      whole.Upload();
      bench::GlWindow::Get().gl->Finish();
    });
    pair.Add(character, upload);
    state.SetIterationTime(character);
  }
  pair.Report(state, "character", "whole_canvas");
}
BENCHMARK(BM_TypewriterCharacterVsWholeCanvasUpload)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
