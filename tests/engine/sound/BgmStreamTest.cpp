/*
 * Checks BgmStream against a ControlledOutput whose shared state records every submitted sample
 * and buffer count under a mutex while the stream's worker fills it. Each test writes synthesized
 * tones into a DataFolder, opens a stream on a file name, plays it and waits for samples. It then
 * compares them with a reference decode, a computed fade ramp or the reported messages.
 * MusicSample's float-to-int16 conversion is checked on its own first. Open must succeed before
 * Play produces anything, and a closed stream can be opened again.
 */
#include "engine/sound/BgmStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <thread>

#include "SoundWriters.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Report.h"

namespace engine {
namespace {

using std::chrono::milliseconds;
using test::ControlledOutput;

constexpr int kRate = 44100;

// A 330 Hz tone at half amplitude, encoded at 44100 Hz.
std::vector<uint8_t> ToneOgg(double seconds, int channels = 2) {
  return soundsynth::EncodeOgg(soundsynth::Tone(330, seconds, channels, kRate, 0.5f), channels,
                               kRate);
}

struct StreamFixture {
  explicit StreamFixture(bool autoComplete = true) {
    // Set before the stream exists, since the output is handed over at construction; with
    // autoComplete false, submitted buffers never come back.
    shared->autoComplete = autoComplete;
    stream = std::make_unique<BgmStream>(std::make_unique<ControlledOutput>(shared));
  }
  std::shared_ptr<ControlledOutput::Shared> shared = std::make_shared<ControlledOutput::Shared>();
  std::unique_ptr<BgmStream> stream;
};

// Copies under the lock because the worker may still be appending.
std::vector<int16_t> Recorded(ControlledOutput::Shared& shared) {
  std::lock_guard lock(shared.mutex);
  return shared.samples;
}

TEST(MusicSample, ConvertsByTruncationAndClamps) {
  struct Case {
    float value, volume;
    int16_t expected;
  };
  // Scaling is by 32767 and truncates: 0.25 x 32767 = 8191.75 gives 8191, as does 0.5 x 0.5. -2
  // clamps to -32768 while -1 only reaches -32767; NaN gives 0 and infinity clamps high.
  const Case cases[] = {
      {1.0f, 1.0f, 32767},
      {1.0f, 0.25f, 8191},
      {-1.0f, 1.0f, -32767},
      {2.0f, 1.0f, 32767},
      {-2.0f, 1.0f, -32768},
      {0.5f, 0.5f, 8191},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0},
      {std::numeric_limits<float>::infinity(), 1.0f, 32767},
      {0.0f, 1.0f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MusicSample(c.value, c.volume), c.expected) << c.value;
}

TEST(BgmStream, EverySampleArrivesAndTheLoopSeamHasNoGap) {
  test::GameServices services;
  test::DataFolder folder;
  auto ogg = ToneOgg(1.0);
  folder.Write("tone.ogg", ogg);
  int channels = 0;
  const std::vector<int16_t> once = test::ReferenceDecode(ogg, channels);
  ASSERT_EQ(channels, 2);
  ASSERT_EQ(once.size(), static_cast<size_t>(kRate) * 2);

  StreamFixture f;
  ASSERT_TRUE(f.stream->Open("tone.ogg"));
  EXPECT_EQ(f.shared->channels, 2);
  EXPECT_EQ(f.shared->rate, kRate);
  f.stream->Play();
  // Two passes plus 1000 samples cross the loop seam twice; comparing against index i modulo one
  // pass means any gap or overlap at a seam would shift every later sample.
  ASSERT_TRUE(test::WaitForSamples(*f.shared, once.size() * 2 + 1000));
  f.stream->Close();
  const std::vector<int16_t> got = Recorded(*f.shared);
  // Ours truncates at 32767 where vorbisfile rounds at 32768: a step or two apart, never more.
  size_t off = 0;
  for (size_t i = 0; i < once.size() * 2 + 1000; ++i) {
    if (std::abs(got[i] - once[i % once.size()]) > 2) ++off;
  }
  EXPECT_EQ(off, 0u);
}

TEST(BgmStream, FadeInRampsOncePerSampleFrameThenHolds) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("tone.ogg", ToneOgg(1.0));
  StreamFixture plain;
  ASSERT_TRUE(plain.stream->Open("tone.ogg"));
  plain.stream->Play();
  ASSERT_TRUE(test::WaitForSamples(*plain.shared, 4000));
  plain.stream->Close();

  StreamFixture faded;
  ASSERT_TRUE(faded.stream->Open("tone.ogg"));
  // Fades from 0 to 0.25 over 10 ms, set before Play so the ramp starts at the first frame.
  ASSERT_TRUE(faded.stream->FadeVolume(0.0f, 0.25f, 10));
  faded.stream->Play();
  ASSERT_TRUE(test::WaitForSamples(*faded.shared, 4000));
  const auto reference = Recorded(*plain.shared);
  const auto got = Recorded(*faded.shared);
  // The per-frame step is 0.25 / 0.01 s / 44100, about 0.000567, so the ramp reaches 0.25 after
  // 441 frames and stays there.
  const float step = (0.25f - 0.0f) / (10 * 0.001f) * (1.0f / kRate);
  float v = 0.0f;
  int mismatches = 0;
  for (size_t frame = 0; frame < 2000; ++frame) {
    for (int c = 0; c < 2; ++c) {
      const auto expected =
          static_cast<int16_t>(static_cast<int32_t>(reference[frame * 2 + c] * v));
      if (got[frame * 2 + c] != expected) ++mismatches;
    }
    if (frame == 441) {
      EXPECT_FLOAT_EQ(v, 0.25f);
    }
    v = std::min(v + step, 0.25f);
  }
  EXPECT_EQ(mismatches, 0);
  // More than 10 ms later the worker ends the fade at exactly its target.
  EXPECT_TRUE(test::WaitUntil([&] { return !faded.stream->fading(); }));
  EXPECT_EQ(faded.stream->volume(), 0.25f);
  EXPECT_EQ(faded.stream->GetState(), static_cast<int>(StreamState::Playing));
}

TEST(BgmStream, AFadeToSilencePausesTheStream) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("tone.ogg", ToneOgg(1.0));
  StreamFixture f;
  ASSERT_TRUE(f.stream->Open("tone.ogg"));
  f.stream->Play();
  ASSERT_TRUE(f.stream->FadeVolume(0.25f, 0.0f, 10));
  EXPECT_TRUE(test::WaitUntil(
      [&] { return f.stream->GetState() == static_cast<int>(StreamState::Paused); }));
  EXPECT_EQ(f.stream->volume(), 0.0f);
}

TEST(BgmStream, VolumeAndFadeArguments) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("tone.ogg", ToneOgg(1.0));
  StreamFixture f;
  ASSERT_TRUE(f.stream->Open("tone.ogg"));
  // A freshly opened stream is paused at volume 1.0.
  EXPECT_EQ(f.stream->GetState(), static_cast<int>(StreamState::Paused));
  // An out-of-range volume is refused and changes neither the volume nor the state.
  EXPECT_FALSE(f.stream->SetVolume(1.5f));
  EXPECT_EQ(f.stream->volume(), 1.0f);
  EXPECT_EQ(f.stream->GetState(), static_cast<int>(StreamState::Paused));
  EXPECT_TRUE(f.stream->SetVolume(1.0f));
  // A valid SetVolume also starts playback.
  EXPECT_EQ(f.stream->GetState(), static_cast<int>(StreamState::Playing));
  // Start and target must lie in 0..1, and the duration must not be negative.
  EXPECT_FALSE(f.stream->FadeVolume(-0.1f, 0.5f, 10));
  EXPECT_FALSE(f.stream->FadeVolume(0.0f, 1.1f, 10));
  EXPECT_FALSE(f.stream->FadeVolume(0.0f, 0.5f, -1));
  // No duration: the target at once, never a division by zero.
  EXPECT_TRUE(f.stream->FadeVolume(0.0f, 0.5f, 0));
  EXPECT_EQ(f.stream->volume(), 0.5f);
}

TEST(BgmStream, CloseReturnsPromptlyWhenTheOutputNeverFinishes) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("tone.ogg", ToneOgg(4.0));
  // Buffers are never returned, so the worker blocks waiting for one.
  StreamFixture f(false);
  ASSERT_TRUE(f.stream->Open("tone.ogg"));
  f.stream->Play();
  // Four buffers go out; then the worker waits for one to come back, which never happens.
  EXPECT_TRUE(test::WaitUntil([&] {
    std::lock_guard lock(f.shared->mutex);
    return f.shared->submitted >= 4;
  }));
  // A fifth would come soon after the fourth; on a slow machine this only weakens the check.
  std::this_thread::sleep_for(milliseconds(250));
  // Exactly four buffers are in flight; the worker submits no more until one completes.
  EXPECT_EQ(f.shared->submitted, 4);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(f.stream->Close());
  // The worker sees the stop within a wake-up (0.1 s); ten seconds leave a loaded machine room.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(f.stream->GetState(), static_cast<int>(StreamState::Stopped));
}

TEST(BgmStream, FilesThatCannotOpenPlayNothing) {
  test::GameServices services;
  test::DataFolder folder;
  auto ogg = ToneOgg(1.0);
  std::vector<uint8_t> noise(20000);
  // A fixed byte pattern that Open rejects.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 97 + 13);
  folder.Write("noise.ogg", noise);
  // Only the first 4000 bytes, too short to open.
  folder.Write("short.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 4000));
  auto cut = ToneOgg(4.0);
  cut[cut.size() * 6 / 10] ^= 0xFF;  // damage after the headers still opens: the page is skipped
  folder.Write("damaged.ogg", cut);
  // Each failure leaves no decoder, and Play then submits nothing at all.
  for (const char* name : {"missing.ogg", "noise.ogg", "short.ogg"}) {
    StreamFixture f;
    EXPECT_FALSE(f.stream->Open(name)) << name;
    EXPECT_FALSE(f.stream->decoderReady()) << name;
    f.stream->Play();
    std::this_thread::sleep_for(milliseconds(250));
    EXPECT_EQ(f.shared->submitted, 0) << name;
  }
  StreamFixture damaged;
  ASSERT_TRUE(damaged.stream->Open("damaged.ogg"));
  damaged.stream->Play();
  // The damaged file still delivers at least 44100 samples.
  EXPECT_TRUE(test::WaitForSamples(*damaged.shared, 44100));
}

// A track cut short plays what is there of it and loops over that; it says so once, however
// often its music starts.
TEST(BgmStream, ATrackCutShortPlaysWhatIsThereAndSaysSoOnce) {
  test::GameServices services;
  test::DataFolder folder;
  // The sample data's title music, whose first half is taken; loose files still come first.
  ArchiveIndex::Instance()->Build(std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
  const std::optional<std::vector<uint8_t>> title =
      ArchiveIndex::Instance()->LoadFile("bgm_title.ogg");
  ASSERT_TRUE(title);
  const auto ogg = ToneOgg(4.0);
  folder.Write("tone.ogg", ogg);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"bgm_title.ogg",
       std::vector<uint8_t>(title->begin(), title->begin() + static_cast<long>(title->size() / 2))},
      {"tone_cut.ogg", test::CutInItsLastPage(ogg)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write(c.name, c.bytes);
    int channels = 0;
    const std::vector<int16_t> there = test::ReferenceDecode(c.bytes, channels);
    // At least 22050 samples, a quarter second of stereo, must decode from what is there.
    ASSERT_GT(there.size(), static_cast<size_t>(kRate) / 2);
    platform::ReportCapture reports;
    // Two fresh streams on the same file, with reports captured across both; the cut is told only
    // once.
    for (int start = 0; start < 2; ++start) {
      StreamFixture f;
      ASSERT_TRUE(f.stream->Open(c.name));
      f.stream->Play();
      // Past the end of what is there: it has looped.
      ASSERT_TRUE(test::WaitForSamples(*f.shared, there.size() + 1000));
      f.stream->Close();
      const std::vector<int16_t> got = Recorded(*f.shared);
      size_t off = 0;
      // Only the first half of what is there is compared against the recording.
      for (size_t i = 0; i < there.size() / 2; ++i) {
        if (std::abs(got[i] - there[i]) > 2) ++off;
      }
      EXPECT_EQ(off, 0u);
    }
    StreamFixture whole;
    // Opening an intact file afterwards adds no report, so the capture holds exactly one line.
    ASSERT_TRUE(whole.stream->Open("tone.ogg"));
    EXPECT_EQ(reports.Take(), std::string("tolvarine: music \"") + c.name +
                                  "\": cut short, its stream stops before its last page; what is "
                                  "there is played\n");
  }
}

TEST(BgmStream, ATrackAtARateTheMixerDoesNotTakeDoesNotOpen) {
  test::GameServices services;
  test::DataFolder folder;
  const auto ogg = ToneOgg(0.5);
  // Rates are patched into the Vorbis header: fast.ogg and slow.ogg are refused, while 192000
  // opens and sets the output to that rate.
  folder.Write("fast.ogg", test::WithVorbisRate(ogg, 2885681220u));
  folder.Write("slow.ogg", test::WithVorbisRate(ogg, 999));
  folder.Write("highest.ogg", test::WithVorbisRate(ogg, 192000));
  for (const char* name : {"fast.ogg", "slow.ogg"}) {
    StreamFixture f;
    EXPECT_FALSE(f.stream->Open(name)) << name;
    EXPECT_FALSE(f.stream->decoderReady()) << name;
  }
  StreamFixture highest;
  ASSERT_TRUE(highest.stream->Open("highest.ogg"));
  EXPECT_EQ(highest.shared->rate, 192000);
}

TEST(BgmStream, WithoutADeviceNothingOpens) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("tone.ogg", ToneOgg(1.0));
  auto shared = std::make_shared<ControlledOutput::Shared>();
  // The output is made with false: Open fails, and Close on the never-opened stream returns false.
  BgmStream stream(std::make_unique<ControlledOutput>(shared, false));
  EXPECT_FALSE(stream.Open("tone.ogg"));
  EXPECT_FALSE(stream.Close());
}

TEST(BgmStream, AClosedStreamOpensAgainWithANewWorker) {
  test::GameServices services;
  test::DataFolder folder;
  folder.Write("tone.ogg", ToneOgg(1.0));
  StreamFixture f;
  ASSERT_TRUE(f.stream->Open("tone.ogg"));
  // Close returns true after a successful Open; the same stream object then opens again and plays
  // with a new worker.
  EXPECT_TRUE(f.stream->Close());
  ASSERT_TRUE(f.stream->Open("tone.ogg"));
  f.stream->Play();
  EXPECT_TRUE(test::WaitForSamples(*f.shared, 1000));
}

}  // namespace
}  // namespace engine
