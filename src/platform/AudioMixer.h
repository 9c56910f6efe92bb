#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
// The sample rates the mixer resamples sound from; the readers refuse files of other rates.
constexpr int kMinSourceRate = 1000;
constexpr int kMaxSourceRate = 192000;

// One block of 16-bit interleaved PCM, shared by every voice that plays it.
struct PcmClip {
  int channels = 1;
  int rate = kMixRate;
  std::vector<int16_t> samples;
};

// The one audio device (44100 Hz, stereo, 16-bit) and our own mixer: effect voices that play a
// clip once from its start, and music streams that play submitted buffers in order and report
// each one done. Without a device everything still works and nothing is heard.
class AudioMixer {
 public:
  using VoiceId = int;
  using StreamId = int;

  static AudioMixer& Get();
  ~AudioMixer();

  // False (with the reason on stderr) when no device can be opened.
  bool Open();
  // The device stops calling the mixer at once. Letting it go takes its driver a few periods, so
  // that goes on beside the caller; the next Open, or WaitClosed, waits for it.
  void Close();
  void WaitClosed();
  bool IsOpen() const;

  // volumeCentibels: hundredths of a decibel, 0 full volume, negative quieter.
  VoiceId CreateVoice(std::shared_ptr<const PcmClip> clip, int volumeCentibels);
  // Plays the clip from its beginning, cutting off what the voice was playing.
  void PlayVoice(VoiceId voice);
  bool VoicePlaying(VoiceId voice) const;
  void DestroyVoice(VoiceId voice);

  // onBufferDone runs once for every buffer that finished (on the audio thread) or was reset, with
  // the mixer locked: it must not call back into the mixer.
  StreamId CreateStream(int channels, int rate, std::function<void()> onBufferDone);
  // The samples are copied; false for an unknown stream or an empty buffer.
  bool SubmitStream(StreamId stream, const int16_t* samples, size_t count);
  // Bytes of the stream's own format played since it was created or reset.
  uint64_t StreamPosition(StreamId stream) const;
  // Drops every queued buffer (each reported done) and sets the position back to 0.
  void ResetStream(StreamId stream);
  void DestroyStream(StreamId stream);

  // Mixes the next frames into out (interleaved stereo); the device's callback runs this.
  void Mix(int16_t* out, int frames);

 private:
  struct Voice {
    std::shared_ptr<const PcmClip> clip;
    float gain = 1.0f;
    bool playing = false;
    double position = 0.0;  // in source frames
  };
  struct Stream {
    int channels = 2;
    int rate = kMixRate;
    std::function<void()> onBufferDone;
    std::deque<std::vector<int16_t>> queue;
    size_t offset = 0;      // samples of the front buffer already played
    double fraction = 0.0;  // source frames owed by the resampler
    uint64_t playedBytes = 0;
  };

  AudioMixer() = default;
  static void Callback(void* self, uint8_t* stream, int len);
  void MixVoice(Voice& voice, int32_t* acc, int frames);
  int MixStream(Stream& stream, int32_t* acc, int frames);

  mutable std::mutex mutex_;
  uint32_t device_ = 0;
  std::thread closing_;       // lets a closed device go
  bool audioToQuit_ = false;  // the audio subsystem of a closed device is still up
  int nextId_ = 1;
  std::map<VoiceId, Voice> voices_;
  std::map<StreamId, Stream> streams_;
  std::vector<int32_t> accumulator_;
};

}  // namespace platform
