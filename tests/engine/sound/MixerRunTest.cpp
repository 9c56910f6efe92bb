#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "SoundWriters.h"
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
  test::DataFolder folder;
  const auto output = folder.path() / "out.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
  folder.Write("track.ogg",
               soundsynth::EncodeOgg(soundsynth::Tone(440, 2.0, 2, 44100, 0.5f), 2, 44100));
  auto effect = soundsynth::Tone(880, 0.3, 1, 22050, 0.8f);
  folder.Write("hit.wav", soundsynth::EncodeWav(soundsynth::ToPcm16(effect), 1, 22050));

  ASSERT_EQ(SoundSystem::Instance()->Init(nullptr, 1), 0);
  SoundSystem::Instance()->PlayEffect("hit.wav");
  MusicCache::Instance()->Play("track.ogg");
  const auto start = std::chrono::steady_clock::now();
  // The driver writes in real time, which a loaded machine slows: it plays until a second and a
  // half are in the file.
  constexpr std::uintmax_t kWanted = 44100 * 2 * 2 * 3 / 2;
  EXPECT_TRUE(test::WaitUntil([&] {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(output, error);
    return !error && size >= kWanted;
  }));
  MusicCache::DestroyInstance();
  SoundSystem::DestroyInstance();
  // The driver writes out its file once the device is let go, which goes on in the background.
  platform::AudioMixer::Get().WaitClosed();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::ifstream in(output, std::ios::binary);
  std::vector<int16_t> samples;
  int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  const double played = static_cast<double>(samples.size()) / (44100.0 * 2);
  // The driver writes in real time, a buffer or so ahead.
  EXPECT_GT(played, 1.0);
  EXPECT_LT(played, seconds + 0.5);
  auto peak = [&](double from, double to) {
    int best = 0;
    for (size_t i = static_cast<size_t>(from * 88200);
         i < std::min(samples.size(), static_cast<size_t>(to * 88200)); ++i) {
      best = std::max(best, std::abs(static_cast<int>(samples[i])));
    }
    return best;
  };
  // The effect at -15 dB from the start; the music from its first buffer on, faded in to 0.25.
  EXPECT_GT(peak(0.0, 0.1), 2000);
  EXPECT_GT(peak(0.6, 1.0), 3000);
}

}  // namespace
}  // namespace engine
