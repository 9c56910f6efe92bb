#include "platform/AudioMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/Report.h"

namespace platform {
namespace {

constexpr int kDeviceFrames = 1024;

float CentibelsToGain(int centibels) {
  return std::pow(10.0f, static_cast<float>(std::min(centibels, 0)) / 2000.0f);
}

int16_t ClampSample(int32_t value) {
  return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767));
}

}  // namespace

AudioMixer& AudioMixer::Get() {
  static AudioMixer mixer;
  return mixer;
}

// Only the process's exit gets here. A device still open is paused, so the mixer is never called
// again, and left to the exit: closing it would wait a couple of the driver's periods. A close
// already under way is waited for: a thread still letting the device go while the process exits
// races LeakSanitizer's stop of every thread for its exit-time scan, whose tracer then crashes.
AudioMixer::~AudioMixer() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
  WaitClosed();
}

bool AudioMixer::Open() {
  if (device_ != 0) return true;
  // The subsystem starts again, so a driver asked for since is the one that opens.
  WaitClosed();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Report("no sound", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  want.samples = kDeviceFrames;
  want.callback = &AudioMixer::Callback;
  want.userdata = this;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    Report("no sound", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_ = device;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void AudioMixer::Close() {
  if (device_ == 0) return;
  // Once paused (which waits for a running callback) the device never calls the mixer again.
  SDL_PauseAudioDevice(device_, 1);
  WaitClosed();  // at most one device is being let go
  const SDL_AudioDeviceID device = device_;
  device_ = 0;
  audioToQuit_ = true;
  // The driver lets the last buffers drain, two periods and more, before the close returns.
  try {
    closing_ = std::thread([device] { SDL_CloseAudioDevice(device); });
  } catch (const std::system_error&) {
    SDL_CloseAudioDevice(device);  // no thread to spare: the caller waits instead
  }
}

void AudioMixer::WaitClosed() {
  if (closing_.joinable()) closing_.join();
  // Subsystems start and stop on this thread only.
  if (audioToQuit_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioToQuit_ = false;
  }
}

bool AudioMixer::IsOpen() const { return device_ != 0; }

AudioMixer::VoiceId AudioMixer::CreateVoice(std::shared_ptr<const PcmClip> clip,
                                            int volumeCentibels) {
  std::lock_guard lock(mutex_);
  VoiceId id = nextId_++;
  voices_[id] = Voice{std::move(clip), CentibelsToGain(volumeCentibels), false, 0.0};
  return id;
}

void AudioMixer::PlayVoice(VoiceId voice) {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(voice);
  if (it == voices_.end() || !it->second.clip) return;
  it->second.position = 0.0;
  it->second.playing = true;
}

bool AudioMixer::VoicePlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  auto it = voices_.find(voice);
  return it != voices_.end() && it->second.playing;
}

void AudioMixer::DestroyVoice(VoiceId voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(voice);
}

AudioMixer::StreamId AudioMixer::CreateStream(int channels, int rate,
                                              std::function<void()> onBufferDone) {
  std::lock_guard lock(mutex_);
  StreamId id = nextId_++;
  Stream& stream = streams_[id];
  stream.channels = std::clamp(channels, 1, 2);
  stream.rate = std::max(rate, 1);
  stream.onBufferDone = std::move(onBufferDone);
  return id;
}

bool AudioMixer::SubmitStream(StreamId stream, const int16_t* samples, size_t count) {
  if (!samples || count == 0) return false;
  std::lock_guard lock(mutex_);
  auto it = streams_.find(stream);
  if (it == streams_.end()) return false;
  it->second.queue.emplace_back(samples, samples + count);
  return true;
}

uint64_t AudioMixer::StreamPosition(StreamId stream) const {
  std::lock_guard lock(mutex_);
  auto it = streams_.find(stream);
  return it == streams_.end() ? 0 : it->second.playedBytes;
}

void AudioMixer::ResetStream(StreamId stream) {
  std::lock_guard lock(mutex_);
  auto it = streams_.find(stream);
  if (it == streams_.end()) return;
  Stream& s = it->second;
  size_t dropped = s.queue.size();
  s.queue.clear();
  s.offset = 0;
  s.fraction = 0.0;
  s.playedBytes = 0;
  for (size_t i = 0; s.onBufferDone && i < dropped; ++i) s.onBufferDone();
}

void AudioMixer::DestroyStream(StreamId stream) {
  std::lock_guard lock(mutex_);
  streams_.erase(stream);
}

void AudioMixer::Callback(void* self, uint8_t* stream, int len) {
  static_cast<AudioMixer*>(self)->Mix(reinterpret_cast<int16_t*>(stream),
                                      len / static_cast<int>(sizeof(int16_t) * kMixChannels));
}

void AudioMixer::Mix(int16_t* out, int frames) {
  // Done reports go out under the lock, so none is still running once DestroyStream returns.
  std::lock_guard lock(mutex_);
  accumulator_.assign(static_cast<size_t>(frames) * kMixChannels, 0);
  for (auto& [id, voice] : voices_) {
    if (voice.playing) MixVoice(voice, accumulator_.data(), frames);
  }
  for (auto& [id, stream] : streams_) {
    int done = MixStream(stream, accumulator_.data(), frames);
    for (int i = 0; i < done && stream.onBufferDone; ++i) stream.onBufferDone();
  }
  for (size_t i = 0; i < accumulator_.size(); ++i) out[i] = ClampSample(accumulator_[i]);
}

void AudioMixer::MixVoice(Voice& voice, int32_t* acc, int frames) {
  const PcmClip& clip = *voice.clip;
  const int channels = std::clamp(clip.channels, 1, 2);
  const size_t clipFrames = clip.samples.size() / static_cast<size_t>(channels);
  const double step = static_cast<double>(clip.rate) / kMixRate;
  for (int f = 0; f < frames; ++f) {
    size_t index = static_cast<size_t>(voice.position);
    if (index >= clipFrames) {
      voice.playing = false;
      return;
    }
    // Linear between this frame and the next, so other rates do not alias badly.
    double t = voice.position - static_cast<double>(index);
    size_t next = std::min(index + 1, clipFrames - 1);
    for (int c = 0; c < kMixChannels; ++c) {
      int source = std::min(c, channels - 1);
      double a = clip.samples[index * channels + source];
      double b = clip.samples[next * channels + source];
      acc[f * kMixChannels + c] += static_cast<int32_t>((a + (b - a) * t) * voice.gain);
    }
    voice.position += step;
  }
}

int AudioMixer::MixStream(Stream& stream, int32_t* acc, int frames) {
  int finished = 0;
  const double step = static_cast<double>(stream.rate) / kMixRate;
  for (int f = 0; f < frames && !stream.queue.empty(); ++f) {
    const std::vector<int16_t>& front = stream.queue.front();
    for (int c = 0; c < kMixChannels; ++c) {
      int source = std::min(c, stream.channels - 1);
      size_t index = stream.offset + static_cast<size_t>(source);
      if (index < front.size()) acc[f * kMixChannels + c] += front[index];
    }
    stream.fraction += step;
    while (stream.fraction >= 1.0 && !stream.queue.empty()) {
      stream.fraction -= 1.0;
      stream.offset += static_cast<size_t>(stream.channels);
      stream.playedBytes += static_cast<uint64_t>(stream.channels) * sizeof(int16_t);
      if (stream.offset >= stream.queue.front().size()) {
        stream.queue.pop_front();
        stream.offset = 0;
        ++finished;
      }
    }
  }
  return finished;
}

}  // namespace platform
