#include "engine/sound/BgmStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files/ArchiveIndex.h"
#include "engine/sound/OggMemoryFile.h"
#include "platform/AudioMixer.h"
#include "platform/Clock.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

constexpr auto kWorkerSleep = std::chrono::milliseconds(100);
constexpr size_t kBufferSamples = kMusicBufferBytes / sizeof(int16_t);
constexpr int kConversionSamples = 4096;
constexpr int kHeaderPackets = 3;

}  // namespace

namespace {

// The 16-bit range, as std::clamp has it; written out and inlined even in unoptimised builds
// (the fuzz targets'), where the stream spends most of its time converting samples.
[[gnu::always_inline]] inline float ClampToSample(float value) {
  return value < -32768.0f ? -32768.0f : (32767.0f < value ? 32767.0f : value);
}

[[gnu::always_inline]] inline int16_t ConvertSample(float value, float volume) {
  float scaled = value * 32767.0f;
  if (std::isnan(scaled)) scaled = 0.0f;
  const auto x = static_cast<int32_t>(ClampToSample(scaled));
  return static_cast<int16_t>(static_cast<int32_t>(ClampToSample(static_cast<float>(x) * volume)));
}

}  // namespace

int16_t MusicSample(float value, float volume) { return ConvertSample(value, volume); }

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

bool BgmStream::Open(const std::string& name, std::shared_ptr<std::atomic<bool>> damageTold) {
  if (!devicePresent_) return false;
  ArchiveIndex& index = *ArchiveIndex::Instance();
  // Told once per file, however often its music starts; a damaged entry the index has told of.
  const std::string shown = platform::Cp932ToUtf8(name);
  const std::string subject = "music \"" + shown + "\"";
  if (!worker_.joinable()) {
    state_ = StreamState::Paused;
    if (!StartWorker()) {
      state_ = StreamState::Stopped;
      index.TellOnce(name, subject, "not played, the music thread cannot be started");
      return false;
    }
  }
  if (state_.load() == StreamState::Playing) return false;
  auto file = index.LoadFile(name);
  if (!file) {
    // Unless said already, by the index of a damaged entry or by the list that named the file.
    if (!index.Knows(name) && index.ToldAbout(name) == 0)
      index.TellOnce(name, subject, "not found");
    return false;
  }

  std::lock_guard lock(decoderMutex_);
  decoderReady_ = false;
  FreeDecoder();
  if (outputOpen_) {
    output_->Reset();
    output_->Close();
    outputOpen_ = false;
  }
  file_ = std::move(*file);
  shownName_ = shown;
  readPosition_ = 0;
  remaining_ = file_.size();
  loops_ = kMusicLoops;
  // Whatever a failed open set up is freed again, so the worker never sees half a decoder.
  decoder_ = std::make_unique<MusicDecoder>();
  if (damageTold) decoder_->damageTold = std::move(damageTold);
  const bool readable = ReadHeaders();
  if (!readable) index.TellOnce(name, subject, "not played, it is no readable Ogg Vorbis stream");
  if (!readable || !output_->Open(decoder_->headers->info.channels,
                                  static_cast<int>(decoder_->headers->info.rate),
                                  [this] { WaveOutCallback(); })) {
    FreeDecoder();
    file_.clear();
    remaining_ = 0;
    return false;
  }
  outputOpen_ = true;
  // A track cut short plays what is there of it, and loops.
  const std::string shortfall = OggShortfall(file_.data(), file_.size());
  if (!shortfall.empty()) index.TellOnce(name, subject, shortfall);
  // Every buffer is written before it goes out, so an earlier open's buffers serve as they are.
  if (buffers_.empty()) buffers_.assign(kMusicBufferCount, std::vector<int16_t>(kBufferSamples));
  nextBuffer_ = 0;
  freeBuffers_.Fill();
  decoderReady_.store(true, std::memory_order_release);
  return true;
}

bool BgmStream::ReadHeaders() {
  MusicDecoder& d = *decoder_;
  auto feedStrict = [&] {
    char* room = ogg_sync_buffer(&d.sync.state, kMusicChunkBytes);
    size_t count = 0;
    if (!room || !ReadChunk(reinterpret_cast<uint8_t*>(room), count)) return false;
    return ogg_sync_wrote(&d.sync.state, static_cast<long>(count)) == 0;
  };
  if (!feedStrict() || ogg_sync_pageout(&d.sync.state, &d.page) != 1) return false;
  d.stream.emplace(ogg_page_serialno(&d.page));
  vorbis_info& info = d.headers.emplace().info;
  vorbis_comment& comment = d.headers->comment;
  if (ogg_stream_pagein(&d.stream->state, &d.page) != 0) return false;
  if (ogg_stream_packetout(&d.stream->state, &d.packet) != 1) return false;
  if (vorbis_synthesis_headerin(&info, &comment, &d.packet) != 0) return false;
  int headers = 1;
  while (headers < kHeaderPackets) {
    int pageResult = ogg_sync_pageout(&d.sync.state, &d.page);
    if (pageResult == 0) {
      if (!feedStrict()) return false;
      continue;
    }
    if (pageResult < 0) continue;
    if (ogg_stream_pagein(&d.stream->state, &d.page) != 0) return false;
    while (headers < kHeaderPackets) {
      int packetResult = ogg_stream_packetout(&d.stream->state, &d.packet);
      if (packetResult == 0) break;
      if (packetResult < 0 || vorbis_synthesis_headerin(&info, &comment, &d.packet) != 0) {
        return false;
      }
      ++headers;
    }
  }
  // The chunk after the headers may be the file's last, shorter one: a short track still opens.
  if (!FeedChunk()) return false;
  // The mixer plays one or two channels, at the rates it resamples from.
  if (info.channels < 1 || info.channels > 2 || info.rate < platform::kMinSourceRate ||
      info.rate > platform::kMaxSourceRate) {
    return false;
  }
  if (!d.synthesis.emplace(info).ready) return false;
  return d.block.emplace(d.synthesis->state).ready;
}

void BgmStream::FreeDecoder() { decoder_.reset(); }

bool BgmStream::Play() {
  state_ = StreamState::Playing;
  return true;
}

bool BgmStream::SetVolume(float volume) {
  if (!(volume <= 1.0f)) return false;
  volume_ = volume;
  StreamState paused = StreamState::Paused;
  state_.compare_exchange_strong(paused, StreamState::Playing);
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
  state_ = StreamState::Stopped;
  fadeActive_ = false;
  return true;
}

bool BgmStream::StartWorker() {
  try {
    worker_ = std::thread(&BgmStream::StreamThread, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void BgmStream::StopWorker() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(wakeMutex_);
    state_ = StreamState::Stopped;
  }
  // Whichever wait the worker is in, it sees the stop at once.
  wake_.notify_all();
  freeBuffers_.Wake();
  worker_.join();
}

void BgmStream::WaveOutCallback() { freeBuffers_.Release(); }

void BgmStream::StreamThread() {
  for (;;) {
    {
      std::unique_lock lock(wakeMutex_);
      wake_.wait_for(lock, kWorkerSleep, [&] { return Stopping(); });
    }
    const StreamState state = state_.load();
    if (state == StreamState::Stopped) return;
    if (state == StreamState::Paused || !decoderReady_.load(std::memory_order_acquire)) continue;
    // Timed too, so that a stream whose output never finishes a buffer still wakes now and then.
    if (!freeBuffers_.AcquireFor(kWorkerSleep, [this] { return Stopping(); })) continue;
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
  if (platform::TimeDiff(platform::TimeGetTime(), fadeStart_.load()) <= fadeDuration_.load())
    return;
  fadeActive_ = false;
  const float to = fadeTo_.load();
  volume_ = to;
  // Only a playing stream pauses: a Close in between must keep its stop.
  StreamState playing = StreamState::Playing;
  if (to == 0.0f) state_.compare_exchange_strong(playing, StreamState::Paused);
}

bool BgmStream::FeedChunk() {
  MusicDecoder& d = *decoder_;
  char* room = ogg_sync_buffer(&d.sync.state, kMusicChunkBytes);
  if (!room) return false;
  size_t count = 0;
  // The file's last, shorter chunk goes in too, so its final page completes.
  const bool more = ReadChunk(reinterpret_cast<uint8_t*>(room), count);
  if (ogg_sync_wrote(&d.sync.state, static_cast<long>(count)) != 0) return false;
  if (!more) d.fileWrapped = true;
  return true;
}

void BgmStream::RestartLoop() {
  MusicDecoder& d = *decoder_;
  // The next pass decodes the file from its start into the same buffer, so the seam has no gap.
  vorbis_synthesis_restart(&d.synthesis->state);
  ogg_stream_reset(&d.stream->state);
  ogg_sync_reset(&d.sync.state);
  if (!d.fileWrapped) {
    readPosition_ = 0;
    remaining_ = file_.size();
  }
  d.fileWrapped = d.eosPageSeen = false;
  d.endGranule = -1;
  d.framesThisPass = 0;
}

int BgmStream::DecodeAndQueue() {
  if (!devicePresent_ || !decoderReady_.load(std::memory_order_acquire) || !decoder_ ||
      loops_.load() < 0) {
    return -1;
  }
  MusicDecoder& d = *decoder_;
  std::vector<int16_t>& buffer = buffers_[nextBuffer_];
  int result = 1;
  size_t filled = 0;
  bool silentPass = false;
  while (filled < buffer.size() && !silentPass && loops_.load() >= 0) {
    if (TakePcm(buffer, filled)) continue;
    const int packetResult = ogg_stream_packetout(&d.stream->state, &d.packet);
    if (packetResult > 0) {
      if (d.packet.e_o_s && d.packet.granulepos >= 0) d.endGranule = d.packet.granulepos;
      if (vorbis_synthesis(&d.block->state, &d.packet) == 0) {
        vorbis_synthesis_blockin(&d.synthesis->state, &d.block->state);
      }
      continue;
    }
    if (packetResult < 0) continue;  // a hole in the data: the next packet follows
    if (!d.eosPageSeen) {
      const int pageResult = ogg_sync_pageout(&d.sync.state, &d.page);
      if (pageResult > 0) {
        if (ogg_stream_pagein(&d.stream->state, &d.page) == 0 && ogg_page_eos(&d.page)) {
          d.eosPageSeen = true;
        }
        continue;
      }
      if (pageResult < 0) {  // bytes skipped to the next page
        if (!d.damageTold->exchange(true)) {
          platform::Report("music \"" + shownName_ + "\"", "a damaged part is skipped");
        }
        continue;
      }
      if (!d.fileWrapped) {
        if (!FeedChunk()) break;
        continue;
      }
    }
    // The end of the track: its last page is decoded, or the file ran out without one.
    silentPass = d.framesThisPass == 0;
    RestartLoop();
    result = 0;
  }
  if (filled == 0) return -1;
  if (!output_->Submit(buffer.data(), filled)) return -1;
  nextBuffer_ = (nextBuffer_ + 1) % kMusicBufferCount;
  return result;
}

bool BgmStream::TakePcm(std::vector<int16_t>& buffer, size_t& filled) {
  MusicDecoder& d = *decoder_;
  float** pcm = nullptr;
  int available = vorbis_synthesis_pcmout(&d.synthesis->state, &pcm);
  if (available <= 0) return false;
  if (d.endGranule >= 0) {
    // The last packet decodes to more than the stream holds: the surplus is padding.
    const int64_t allowed = d.endGranule - d.framesThisPass;
    if (allowed <= 0) {
      vorbis_synthesis_read(&d.synthesis->state, available);
      return false;
    }
    available = static_cast<int>(std::min<int64_t>(available, allowed));
  }
  const int channels = d.headers->info.channels;
  const auto room = static_cast<int>((buffer.size() - filled) / static_cast<size_t>(channels));
  // What does not fit stays in the decoder for the next buffer.
  const int frames = std::min({available, kConversionSamples / channels, room});
  if (frames <= 0) return false;
  ConvertBatch(pcm, frames, buffer.data() + filled);
  filled += static_cast<size_t>(frames) * static_cast<size_t>(channels);
  d.framesThisPass += frames;
  vorbis_synthesis_read(&d.synthesis->state, frames);
  return true;
}

void BgmStream::ConvertBatch(float** pcm, int frames, int16_t* out) {
  const vorbis_info& info = decoder_->headers->info;
  const int channels = info.channels;
  const float start = volume_.load();
  const bool fading = fadeActive_.load(std::memory_order_acquire);
  float from = 0.0f, to = 0.0f, step = 0.0f;
  if (fading) {
    from = fadeFrom_.load();
    to = fadeTo_.load();
    const int32_t duration = fadeDuration_.load();
    if (duration > 0) {
      step = (to - from) / (static_cast<float>(duration) * 0.001f) *
             (1.0f / static_cast<float>(info.rate));
    }
  }
  float v = start;
  // Every channel restarts from the batch's volume, so the ramp moves once per sample frame.
  for (int c = 0; c < channels; ++c) {
    const float* in = pcm[c];
    int16_t* to16 = out + c;
    v = start;
    if (step == 0.0f) {
      for (int j = 0; j < frames; ++j, to16 += channels) *to16 = ConvertSample(in[j], v);
      continue;
    }
    for (int j = 0; j < frames; ++j, to16 += channels) {
      *to16 = ConvertSample(in[j], v);
      v += step;
      if (from < to && v > to) v = to;
      if (from > to && v < to) v = to;
    }
  }
  if (fading) volume_ = v;
}

}  // namespace engine
