#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/CountingSemaphore.h"
#include "engine/sound/MusicDecoder.h"
#include "platform/StreamOutput.h"

namespace engine {

constexpr int kMusicBufferCount = 4;
constexpr size_t kMusicBufferBytes = 0x20000;
constexpr size_t kMusicChunkBytes = 4096;
constexpr int32_t kMusicLoops = 0xFFFF;

// One decoded sample (-1..1) as 16-bit PCM at a volume: scaled by 32767, truncated, clamped; NaN is
// 0.
int16_t MusicSample(float value, float volume);

enum class StreamState : int32_t { Playing = 0, Paused = 1, Stopped = 2 };

// One music track: the whole Ogg Vorbis file in memory, decoded packet by packet on a worker
// thread into four rotating buffers with a volume and an optional linear fade, looping gaplessly.
class BgmStream {
 public:
  // Plays through the audio device's mixer.
  BgmStream();
  explicit BgmStream(std::unique_ptr<platform::StreamOutput> output);
  ~BgmStream();
  BgmStream(const BgmStream&) = delete;
  BgmStream& operator=(const BgmStream&) = delete;

  // damageTold, when given, is shared with earlier opens of the same track: a damaged part is
  // told once for all of them.
  bool Open(const std::string& name, std::shared_ptr<std::atomic<bool>> damageTold = nullptr);
  bool Play();
  int GetState() const { return static_cast<int>(state_.load()); }
  // Refused above 1.0; a paused stream starts playing.
  bool SetVolume(float volume);
  bool FadeVolume(float from, float to, int32_t ms);
  bool Close();

  float volume() const { return volume_.load(); }
  int32_t loops() const { return loops_.load(); }
  bool fading() const { return fadeActive_.load(); }
  bool decoderReady() const { return decoderReady_.load(); }

 private:
  // Drives the decoder directly while the worker is paused (tests and benchmarks).
  friend class BgmStreamDriver;

  bool ReadChunk(uint8_t* destination, size_t& count);
  int DecodeAndQueue();
  void StreamThread();
  void WaveOutCallback();

  bool ReadHeaders();
  bool FeedChunk();
  bool TakePcm(std::vector<int16_t>& buffer, size_t& filled);
  void ConvertBatch(float** pcm, int frames, int16_t* out);
  void RestartLoop();
  void FinishFadeIfDue();
  void FreeDecoder();
  bool StartWorker();
  void StopWorker();
  bool Stopping() const { return state_.load() == StreamState::Stopped; }

  std::unique_ptr<platform::StreamOutput> output_;
  bool devicePresent_ = false;
  bool outputOpen_ = false;

  // The file image; the worker reads it only while the decoder is ready.
  std::vector<uint8_t> file_;
  std::string shownName_;  // UTF-8, for messages
  size_t readPosition_ = 0;
  size_t remaining_ = 0;

  // Guards the decoder and the buffers between the worker and Open or Close. No decoder before
  // an open has read the headers, nor after a close.
  std::mutex decoderMutex_;
  std::unique_ptr<MusicDecoder> decoder_;

  std::vector<std::vector<int16_t>> buffers_;
  int nextBuffer_ = 0;
  CountingSemaphore freeBuffers_{kMusicBufferCount, kMusicBufferCount};

  std::thread worker_;
  std::mutex wakeMutex_;
  std::condition_variable wake_;

  // Shared with the worker. The fade's flag is written last and read first.
  std::atomic<bool> decoderReady_{false};
  std::atomic<StreamState> state_{StreamState::Stopped};
  std::atomic<int32_t> loops_{0};
  std::atomic<float> volume_{1.0f};
  std::atomic<bool> fadeActive_{false};
  std::atomic<float> fadeFrom_{0.0f};
  std::atomic<float> fadeTo_{0.0f};
  std::atomic<uint32_t> fadeStart_{0};
  std::atomic<int32_t> fadeDuration_{0};
};

}  // namespace engine
