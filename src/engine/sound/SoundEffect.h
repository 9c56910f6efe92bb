#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioMixer.h"

namespace engine {

// 16-bit PCM as an effect keeps it.
struct WaveFormat {
  int channels = 0;
  int rate = 0;
  int bitsPerSample = 16;
  int BlockAlign() const { return channels * 2; }
  int BytesPerSecond() const { return rate * BlockAlign(); }
};

struct DecodedPcm {
  WaveFormat format;
  std::vector<int16_t> samples;  // interleaved
  size_t SizeBytes() const { return samples.size() * sizeof(int16_t); }
};

// Effects longer than this are refused rather than allocated (about six minutes of stereo).
constexpr size_t kMaxEffectPcmBytes = 64u << 20;

// One sound effect: decoded whole on load and held in a few voices that share its PCM block, so
// that it can sound several times at once; plays rotate over the voices.
class SoundEffect {
 public:
  SoundEffect() = default;
  ~SoundEffect();
  SoundEffect(const SoundEffect&) = delete;
  SoundEffect& operator=(const SoundEffect&) = delete;

  // A missing or undecodable file leaves the effect without voices: it then plays nothing. One
  // that cannot be read, or holds less than it claims, is told of once.
  void Load(const std::string& name, int volume, int buffers);
  // Plays the next voice from its beginning; returns its index, or -1 when nothing can play.
  int Play();

  // A file that holds less than it claims gives what it holds, with *fault (when given) saying
  // what is wrong; nothing for a file that cannot be read.
  [[nodiscard]] static std::optional<DecodedPcm> ParseWav(const uint8_t* data, size_t size,
                                                          std::string* fault = nullptr);
  [[nodiscard]] static std::optional<DecodedPcm> DecodeOgg(const uint8_t* data, size_t size,
                                                           std::string* fault = nullptr);

  const std::string& name() const { return name_; }
  const WaveFormat& format() const { return format_; }
  size_t pcmSize() const { return pcmSize_; }
  int bufferCount() const { return static_cast<int>(voices_.size()); }
  uint32_t playCounter() const { return playCounter_; }
  // The mixer's voice behind buffer i.
  platform::AudioMixer::VoiceId voice(int i) const { return voices_.at(i); }

 private:
  void CreateVoices(DecodedPcm pcm, int buffers);

  std::string name_;
  int volume_ = 0;
  int bufferTarget_ = 0;
  WaveFormat format_;
  size_t pcmSize_ = 0;
  std::vector<platform::AudioMixer::VoiceId> voices_;
  uint32_t playCounter_ = 0;
};

}  // namespace engine
