#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <thread>

#include "SoundWriters.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/AudioMixer.h"

namespace engine {
namespace {

// Sets an environment variable for one scope, so later tests in the same process see the old value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The whole path to a real device: SDL's disk driver writes what the mixer plays into a file.
TEST(MixerRun, MusicAndAnEffectReachTheDiskDriver) {
  test::GameServices services;
  test::DataFolder folder;
  const auto output = folder.path() / "out.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
  folder.Write("track.ogg",
               soundsynth::EncodeOgg(soundsynth::Tone(440, 2.0, 2, 44100, 0.5f), 2, 44100));
  auto effect = soundsynth::Tone(880, 0.3, 1, 22050, 0.8f);
  folder.Write("hit.wav", soundsynth::EncodeWav(soundsynth::ToPcm16(effect), 1, 22050));

  // From before the device opens: the driver writes from then on.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(SoundSystem::Instance()->Init(nullptr, 1), 0);
  SoundSystem::Instance()->PlayEffect("hit.wav");
  MusicCache::Instance()->Play("track.ogg");

  // The driver writes in real time from the moment the device opens, silence until the first
  // sound is mixed, and a loaded machine makes both the loading and the writing slower: so the
  // sounds are looked for from the first one on, each by its own pitch, and the driver plays
  // until the music has been heard after the effect's 0.3 s.
  std::vector<int16_t> samples;
  double firstSound = 0.0;
  auto read = [&] {
    samples.clear();
    std::ifstream in(output, std::ios::binary);
    int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    const auto loud = std::find_if(samples.begin(), samples.end(),
                                   [](int16_t v) { return std::abs(static_cast<int>(v)) > 1000; });
    firstSound = static_cast<double>((loud - samples.begin()) / 2) / 44100.0;
  };
  // The amplitude of the tone of that pitch in the left channel over the seconds given.
  auto tone = [&](double hertz, double from, double to) {
    const auto first = static_cast<size_t>(from * 44100);
    const size_t last = std::min(samples.size() / 2, static_cast<size_t>(to * 44100));
    if (last <= first) return 0.0;
    double inPhase = 0.0, quadrature = 0.0;
    for (size_t i = first; i < last; ++i) {
      const double angle = 2.0 * std::numbers::pi * hertz * static_cast<double>(i) / 44100.0;
      inPhase += samples[i * 2] * std::cos(angle);
      quadrature += samples[i * 2] * std::sin(angle);
    }
    return 2.0 * std::hypot(inPhase, quadrature) / static_cast<double>(last - first);
  };
  constexpr double kMusicFrom = 0.4, kMusicTo = 0.7;  // after the effect
  EXPECT_TRUE(test::WaitUntil([&] {
    read();
    return static_cast<double>(samples.size()) / (44100.0 * 2) >= firstSound + kMusicTo &&
           tone(440, firstSound + kMusicFrom, firstSound + kMusicTo) > 3000;
  }));
  services.End();
  // The driver writes out its file once the device is let go, which goes on in the background.
  platform::AudioMixer::Get().WaitClosed();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  read();
  const double played = static_cast<double>(samples.size()) / (44100.0 * 2);
  // The driver writes in real time, a buffer or so ahead.
  EXPECT_GT(played, firstSound + kMusicTo);
  EXPECT_LT(played, seconds + 0.5);
  // The effect (880 Hz, 0.8) at -15 dB from the first sound on; the music (440 Hz, 0.5) faded in
  // to 0.25.
  EXPECT_GT(tone(880, firstSound, firstSound + 0.1), 2000);
  EXPECT_GT(tone(440, firstSound + kMusicFrom, firstSound + kMusicTo), 3000);
}

}  // namespace
}  // namespace engine
