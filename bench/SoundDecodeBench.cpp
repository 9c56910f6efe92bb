#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "BenchSupport.h"
#include "SoundWriters.h"
#include "engine/sound/BgmStream.h"
#include "engine/sound/OggMemoryFile.h"

namespace engine {

// Runs the stream's decoder by hand while its worker stays paused.
class BgmStreamDriver {
 public:
  static int DecodeAndQueue(BgmStream& stream) {
    std::lock_guard lock(stream.decoderMutex_);
    return stream.DecodeAndQueue();
  }
};

namespace {

// Takes buffers and never finishes one: driven by hand it counts what the decoder made; with the
// worker running, the worker ends up waiting for a free buffer, as it does most of the time while
// music plays.
class DiscardingOutput : public platform::StreamOutput {
 public:
  bool Available() const override { return true; }
  bool Open(int, int, std::function<void()>) override { return true; }
  bool Submit(const int16_t*, size_t count) override {
    samples += count;
    ++submitted;
    return true;
  }
  bool Position(uint64_t& bytes) override {
    bytes = 0;
    return true;
  }
  void Reset() override {}
  void Close() override {}
  std::atomic<size_t> samples{0};
  std::atomic<int> submitted{0};
};

// One minute of stereo with a moving chord, so the encoder has real work in every block.
const std::vector<uint8_t>& MinuteTrack() {
  static const std::vector<uint8_t> track = [] {
    constexpr int kRate = 44100;
    std::vector<float> pcm(static_cast<size_t>(60 * kRate) * 2);
    for (size_t f = 0; f < pcm.size() / 2; ++f) {
      const double t = static_cast<double>(f) / kRate;
      const double hz = 220.0 * std::pow(2.0, std::floor(std::fmod(t, 8.0)) / 12.0);
      pcm[f * 2] = static_cast<float>(0.3 * std::sin(2 * M_PI * hz * t) +
                                      0.1 * std::sin(2 * M_PI * 3 * hz * t));
      pcm[f * 2 + 1] = static_cast<float>(0.3 * std::sin(2 * M_PI * hz * 1.5 * t));
    }
    return soundsynth::EncodeOgg(pcm, 2, kRate, 0.4f);
  }();
  return track;
}

void BM_BgmStreamDecodeMinute(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "tolvarine-bench-music";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "minute.ogg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(MinuteTrack().data()),
              static_cast<std::streamsize>(MinuteTrack().size()));
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  auto output = std::make_unique<DiscardingOutput>();
  DiscardingOutput* sink = output.get();
  BgmStream stream(std::move(output));
  if (!stream.Open("minute.ogg")) {
    state.SkipWithError("the track does not open");
  } else {
    for (auto _ : state) {
      // One pass through the file: buffers until the stream reports its end.
      while (BgmStreamDriver::DecodeAndQueue(stream) == 1) {
      }
    }
    state.counters["frames/pass"] =
        static_cast<double>(sink->samples) / 2 / static_cast<double>(state.iterations());
  }
  stream.Close();
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BgmStreamDecodeMinute)->Unit(benchmark::kMillisecond);

// Closing a playing stream whose worker waits for a buffer, against the least a stop can cost: a
// thread that waits on a condition variable, woken and joined.
void BM_MusicCloseVsThreadJoin(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "tolvarine-bench-close";
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "minute.ogg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(MinuteTrack().data()),
              static_cast<std::streamsize>(MinuteTrack().size()));
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  bench::Pair pair;
  for (auto _ : state) {
    auto output = std::make_unique<DiscardingOutput>();
    DiscardingOutput* sink = output.get();
    BgmStream stream(std::move(output));
    if (!stream.Open("minute.ogg")) {
      state.SkipWithError("the track does not open");
      break;
    }
    stream.Play();
    while (sink->submitted < kMusicBufferCount)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double close = bench::Pair::Seconds([&] { stream.Close(); });

    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread waiter([&] {
      std::unique_lock lock(mutex);
      while (!stop) wake.wait_for(lock, std::chrono::milliseconds(100));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double join = bench::Pair::Seconds([&] {
      {
        std::lock_guard lock(mutex);
        stop = true;
      }
      wake.notify_all();
      waiter.join();
    });
    pair.Add(close, join);
    state.SetIterationTime(close);
  }
  pair.Report(state, "close", "thread_join");
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MusicCloseVsThreadJoin)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The floor: vorbisfile's own reader over the same bytes.
void BM_OvReadDecodeMinute(benchmark::State& state) {
  const auto& track = MinuteTrack();
  for (auto _ : state) {
    OggMemoryFile source{track.data(), track.size(), 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, OggMemoryCallbacks()) != 0) {
      state.SkipWithError("the track does not open");
      break;
    }
    char piece[4096];
    int section = 0;
    long total = 0, got;
    while ((got = ov_read(&file, piece, sizeof piece, 0, 2, 1, &section)) > 0) total += got;
    benchmark::DoNotOptimize(total);
    ov_clear(&file);
  }
}
BENCHMARK(BM_OvReadDecodeMinute)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
