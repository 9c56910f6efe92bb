#include "engine/sound/BgmStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/files/ArchiveIndex.h"
#include "platform/Clock.h"

namespace engine {
namespace {

constexpr auto kWorkerSleep = std::chrono::milliseconds(100);
constexpr size_t kBufferSamples = kMusicBufferBytes / sizeof(int16_t);
constexpr int kConversionSamples = 4096;
constexpr int kHeaderPackets = 3;

}  // namespace

int16_t MusicSample(float value, float volume) {
  float scaled = value * 32767.0f;
  if (std::isnan(scaled)) scaled = 0.0f;
  scaled = std::clamp(scaled, -32768.0f, 32767.0f);
  const auto x = static_cast<int32_t>(scaled);
  float out = std::clamp(static_cast<float>(x) * volume, -32768.0f, 32767.0f);
  return static_cast<int16_t>(static_cast<int32_t>(out));
}

BgmStream::BgmStream() : BgmStream(platform::CreateMixerStreamOutput()) {}

BgmStream::BgmStream(std::unique_ptr<platform::StreamOutput> output) : output_(std::move(output)) {
  devicePresent_ = output_ && output_->Available();
}

BgmStream::~BgmStream() {
  Close();
  StopWorker();
}

bool BgmStream::ReadChunk(uint8_t* destination, size_t& count) {
  count = 0;
  if (file_.empty()) return false;
  if (remaining_ >= kMusicChunkBytes) {
    std::memcpy(destination, file_.data() + readPosition_, kMusicChunkBytes);
    readPosition_ += kMusicChunkBytes;
    remaining_ -= kMusicChunkBytes;
    count = kMusicChunkBytes;
    return true;
  }
  std::memcpy(destination, file_.data() + readPosition_, remaining_);
  count = remaining_;
  readPosition_ = 0;
  remaining_ = file_.size();
  loops_.fetch_sub(1);
  return false;
}

bool BgmStream::Open(const std::string& name) {
  if (!devicePresent_) return false;
  if (!worker_.joinable()) {
    state_ = static_cast<int32_t>(StreamState::Paused);
    if (!StartWorker()) {
      state_ = static_cast<int32_t>(StreamState::Stopped);
      return false;
    }
  }
  if (GetState() == static_cast<int>(StreamState::Playing)) return false;
  auto file = ArchiveIndex::Instance()->LoadFile(name);
  if (!file) return false;

  std::lock_guard lock(decoderMutex_);
  decoderReady_ = false;
  FreeDecoder();
  if (outputOpen_) {
    output_->Reset();
    output_->Close();
    outputOpen_ = false;
  }
  file_ = std::move(*file);
  readPosition_ = 0;
  remaining_ = file_.size();
  loops_ = kMusicLoops;
  // Whatever a failed open set up is freed again, so the worker never sees half a decoder.
  if (!ReadHeaders() ||
      !output_->Open(info_.channels, static_cast<int>(info_.rate), [this] { WaveOutCallback(); })) {
    FreeDecoder();
    file_.clear();
    remaining_ = 0;
    return false;
  }
  outputOpen_ = true;
  buffers_.assign(kMusicBufferCount, std::vector<int16_t>(kBufferSamples, 0));
  nextBuffer_ = 0;
  freeBuffers_.Fill();
  decoderReady_.store(true, std::memory_order_release);
  return true;
}

bool BgmStream::ReadHeaders() {
  ogg_sync_init(&sync_);
  syncInit_ = true;
  auto feedStrict = [this] {
    char* room = ogg_sync_buffer(&sync_, kMusicChunkBytes);
    size_t count = 0;
    if (!room || !ReadChunk(reinterpret_cast<uint8_t*>(room), count)) return false;
    return ogg_sync_wrote(&sync_, static_cast<long>(count)) == 0;
  };
  if (!feedStrict() || ogg_sync_pageout(&sync_, &page_) != 1) return false;
  ogg_stream_init(&stream_, ogg_page_serialno(&page_));
  streamInit_ = true;
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
  infoInit_ = true;
  if (ogg_stream_pagein(&stream_, &page_) != 0) return false;
  if (ogg_stream_packetout(&stream_, &packet_) != 1) return false;
  if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) != 0) return false;
  int headers = 1;
  while (headers < kHeaderPackets) {
    int pageResult = ogg_sync_pageout(&sync_, &page_);
    if (pageResult == 0) {
      if (!feedStrict()) return false;
      continue;
    }
    if (pageResult < 0) continue;
    if (ogg_stream_pagein(&stream_, &page_) != 0) return false;
    while (headers < kHeaderPackets) {
      int packetResult = ogg_stream_packetout(&stream_, &packet_);
      if (packetResult == 0) break;
      if (packetResult < 0 || vorbis_synthesis_headerin(&info_, &comment_, &packet_) != 0) return false;
      ++headers;
    }
  }
  // The chunk after the headers may be the file's last, shorter one: a short track still opens.
  if (!FeedChunk()) return false;
  // The mixer plays one or two channels.
  if (info_.channels < 1 || info_.channels > 2 || info_.rate <= 0) return false;
  if (vorbis_synthesis_init(&dsp_, &info_) != 0) return false;
  dspInit_ = true;
  if (vorbis_block_init(&dsp_, &block_) != 0) return false;
  blockInit_ = true;
  return true;
}

void BgmStream::FreeDecoder() {
  if (blockInit_) vorbis_block_clear(&block_);
  if (dspInit_) vorbis_dsp_clear(&dsp_);
  if (streamInit_) ogg_stream_clear(&stream_);
  if (infoInit_) {
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  if (syncInit_) ogg_sync_clear(&sync_);
  syncInit_ = streamInit_ = infoInit_ = dspInit_ = blockInit_ = false;
  fileWrapped_ = eosPageSeen_ = false;
  endGranule_ = -1;
  framesThisPass_ = 0;
}

bool BgmStream::Play() {
  state_ = static_cast<int32_t>(StreamState::Playing);
  return true;
}

bool BgmStream::SetVolume(float volume) {
  if (!(volume <= 1.0f)) return false;
  volume_ = volume;
  int32_t paused = static_cast<int32_t>(StreamState::Paused);
  state_.compare_exchange_strong(paused, static_cast<int32_t>(StreamState::Playing));
  return true;
}

bool BgmStream::FadeVolume(float from, float to, int32_t ms) {
  if (!(from >= 0.0f && from <= 1.0f && to >= 0.0f && to <= 1.0f) || ms < 0) return false;
  fadeActive_ = false;
  fadeFrom_ = from;
  fadeTo_ = to;
  fadeStart_ = platform::TimeGetTime();
  fadeDuration_ = ms;
  // A fade of no duration has nothing to ramp: it is at its end at once.
  volume_ = ms == 0 ? to : from;
  fadeActive_.store(true, std::memory_order_release);
  return true;
}

bool BgmStream::Close() {
  if (!devicePresent_) return false;
  StopWorker();
  std::lock_guard lock(decoderMutex_);
  decoderReady_ = false;
  if (outputOpen_) {
    output_->Reset();
    output_->Close();
    outputOpen_ = false;
  }
  FreeDecoder();
  loops_ = 0;
  state_ = static_cast<int32_t>(StreamState::Stopped);
  fadeActive_ = false;
  return true;
}

bool BgmStream::StartWorker() {
  try {
    worker_ = std::thread(&BgmStream::StreamThread, this);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "tolvarine: cannot start the music thread: %s\n", e.what());
    return false;
  }
  return true;
}

void BgmStream::StopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(wakeMutex_);
    state_ = static_cast<int32_t>(StreamState::Stopped);
  }
  wake_.notify_all();
  worker_.join();
}

void BgmStream::WaveOutCallback() { freeBuffers_.Release(); }

void BgmStream::StreamThread() {
  const auto stopped = static_cast<int32_t>(StreamState::Stopped);
  const auto paused = static_cast<int32_t>(StreamState::Paused);
  for (;;) {
    {
      std::unique_lock lock(wakeMutex_);
      wake_.wait_for(lock, kWorkerSleep, [&] { return state_.load() == stopped; });
    }
    const int32_t state = state_.load();
    if (state == stopped) return;
    if (state == paused || !decoderReady_.load(std::memory_order_acquire)) continue;
    // Timed, so that a stream whose output never finishes a buffer can still be closed.
    if (!freeBuffers_.AcquireFor(kWorkerSleep)) continue;
    int result;
    {
      std::lock_guard lock(decoderMutex_);
      result = DecodeAndQueue();
    }
    if (result == 0) loops_.fetch_sub(1);
    if (result == -1) freeBuffers_.Release();
    FinishFadeIfDue();
  }
}

void BgmStream::FinishFadeIfDue() {
  if (!fadeActive_.load(std::memory_order_acquire)) return;
  if (platform::TimeDiff(platform::TimeGetTime(), fadeStart_.load()) <= fadeDuration_.load()) return;
  fadeActive_ = false;
  const float to = fadeTo_.load();
  volume_ = to;
  // Only a playing stream pauses: a Close in between must keep its stop.
  int32_t playing = static_cast<int32_t>(StreamState::Playing);
  if (to == 0.0f) state_.compare_exchange_strong(playing, static_cast<int32_t>(StreamState::Paused));
}

bool BgmStream::FeedChunk() {
  char* room = ogg_sync_buffer(&sync_, kMusicChunkBytes);
  if (!room) return false;
  size_t count = 0;
  // The file's last, shorter chunk goes in too, so its final page completes.
  const bool more = ReadChunk(reinterpret_cast<uint8_t*>(room), count);
  if (ogg_sync_wrote(&sync_, static_cast<long>(count)) != 0) return false;
  if (!more) fileWrapped_ = true;
  return true;
}

void BgmStream::RestartLoop() {
  // The next pass decodes the file from its start into the same buffer, so the seam has no gap.
  vorbis_synthesis_restart(&dsp_);
  ogg_stream_reset(&stream_);
  ogg_sync_reset(&sync_);
  if (!fileWrapped_) {
    readPosition_ = 0;
    remaining_ = file_.size();
  }
  fileWrapped_ = eosPageSeen_ = false;
  endGranule_ = -1;
  framesThisPass_ = 0;
}

int BgmStream::DecodeAndQueue() {
  if (!devicePresent_ || !decoderReady_.load(std::memory_order_acquire) || loops_.load() < 0) {
    return -1;
  }
  std::vector<int16_t>& buffer = buffers_[nextBuffer_];
  int result = 1;
  size_t filled = 0;
  bool silentPass = false;
  while (filled < buffer.size() && !silentPass && loops_.load() >= 0) {
    if (TakePcm(buffer, filled)) continue;
    const int packetResult = ogg_stream_packetout(&stream_, &packet_);
    if (packetResult > 0) {
      if (packet_.e_o_s && packet_.granulepos >= 0) endGranule_ = packet_.granulepos;
      if (vorbis_synthesis(&block_, &packet_) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
      continue;
    }
    if (packetResult < 0) continue;  // a hole in the data: the next packet follows
    if (!eosPageSeen_) {
      const int pageResult = ogg_sync_pageout(&sync_, &page_);
      if (pageResult > 0) {
        if (ogg_stream_pagein(&stream_, &page_) == 0 && ogg_page_eos(&page_)) eosPageSeen_ = true;
        continue;
      }
      if (pageResult < 0) continue;  // bytes skipped to the next page
      if (!fileWrapped_) {
        if (!FeedChunk()) break;
        continue;
      }
    }
    // The end of the track: its last page is decoded, or the file ran out without one.
    silentPass = framesThisPass_ == 0;
    RestartLoop();
    result = 0;
  }
  if (filled == 0) return -1;
  if (!output_->Submit(buffer.data(), filled)) return -1;
  nextBuffer_ = (nextBuffer_ + 1) % kMusicBufferCount;
  return result;
}

bool BgmStream::TakePcm(std::vector<int16_t>& buffer, size_t& filled) {
  float** pcm = nullptr;
  int available = vorbis_synthesis_pcmout(&dsp_, &pcm);
  if (available <= 0) return false;
  if (endGranule_ >= 0) {
    // The last packet decodes to more than the stream holds: the surplus is padding.
    const int64_t allowed = endGranule_ - framesThisPass_;
    if (allowed <= 0) {
      vorbis_synthesis_read(&dsp_, available);
      return false;
    }
    available = static_cast<int>(std::min<int64_t>(available, allowed));
  }
  const int channels = info_.channels;
  const auto room = static_cast<int>((buffer.size() - filled) / static_cast<size_t>(channels));
  // What does not fit stays in the decoder for the next buffer.
  const int frames = std::min({available, kConversionSamples / channels, room});
  if (frames <= 0) return false;
  ConvertBatch(pcm, frames, buffer.data() + filled);
  filled += static_cast<size_t>(frames) * static_cast<size_t>(channels);
  framesThisPass_ += frames;
  vorbis_synthesis_read(&dsp_, frames);
  return true;
}

void BgmStream::ConvertBatch(float** pcm, int frames, int16_t* out) {
  const int channels = info_.channels;
  const float start = volume_.load();
  const bool fading = fadeActive_.load(std::memory_order_acquire);
  float from = 0.0f, to = 0.0f, step = 0.0f;
  if (fading) {
    from = fadeFrom_.load();
    to = fadeTo_.load();
    const int32_t duration = fadeDuration_.load();
    if (duration > 0) step = (to - from) / (static_cast<float>(duration) * 0.001f) * (1.0f / static_cast<float>(info_.rate));
  }
  float v = start;
  // Every channel restarts from the batch's volume, so the ramp moves once per sample frame.
  for (int c = 0; c < channels; ++c) {
    v = start;
    for (int j = 0; j < frames; ++j) {
      out[j * channels + c] = MusicSample(pcm[c][j], v);
      if (step != 0.0f) {
        v += step;
        if (from < to && v > to) v = to;
        if (from > to && v < to) v = to;
      }
    }
  }
  if (fading) volume_ = v;
}

}  // namespace engine
