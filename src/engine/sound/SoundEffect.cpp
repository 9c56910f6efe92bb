/*
 * Decodes an effect's Ogg Vorbis file whole into 16-bit PCM through vorbisfile reading from
 * memory, and loads effects from the archive index, choosing WAV or Ogg by the name. The PCM is
 * handed to the mixer as one shared clip behind several voices, and each play takes the next voice
 * by a counter. A file that cannot be decoded, or that is cut short, is reported through the
 * index's TellOnce.
 */
#include "engine/sound/SoundEffect.h"

#include <algorithm>

#include "engine/files/ArchiveIndex.h"
#include "engine/sound/OggMemoryFile.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

// The arguments ov_read takes below: at most 4096 bytes per call, little-endian, 2-byte words,
// signed samples.
constexpr int kReadPiece = 4096;
constexpr int kLittleEndian = 0;
constexpr int kSixteenBits = 2;
constexpr int kSigned = 1;

// Frees the decoder on every way out.
class OggFileGuard {
 public:
  explicit OggFileGuard(OggVorbis_File* file) : file_(file) {}
  ~OggFileGuard() { ov_clear(file_); }
  OggFileGuard(const OggFileGuard&) = delete;
  OggFileGuard& operator=(const OggFileGuard&) = delete;

 private:
  OggVorbis_File* file_;
};

}  // namespace

std::optional<DecodedPcm> SoundEffect::DecodeOgg(const uint8_t* data, size_t size,
                                                 std::string* fault) {
  if (!data || size == 0) return std::nullopt;
  OggMemoryFile source{data, size, 0};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, OggMemoryCallbacks()) != 0) return std::nullopt;
  // Made only after a successful open, because the guard clears the decoder; it is declared after
  // source and file, so it is destroyed while both still exist.
  OggFileGuard guard(&file);
  const vorbis_info* info = ov_info(&file, -1);
  // The rate is a 32-bit field of the stream: one past the int range would turn negative.
  if (!info || !ov_seekable(&file) || info->channels < 1 || info->channels > 2 ||
      info->rate < platform::kMinSourceRate || info->rate > platform::kMaxSourceRate) {
    return std::nullopt;
  }
  // The total is the stream's own claim: checked and capped before anything is allocated.
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  const uint64_t frameBytes = static_cast<uint64_t>(info->channels) * 2;
  // For stereo, frameBytes is 4, so at most 64 MiB / 4 = 16,777,216 frames are accepted.
  if (frames <= 0 || static_cast<uint64_t>(frames) > kMaxEffectPcmBytes / frameBytes)
    return std::nullopt;

  DecodedPcm pcm;
  pcm.format.channels = info->channels;
  pcm.format.rate = static_cast<int>(info->rate);
  // Zero-filled, so whatever the decode does not reach stays silent.
  pcm.samples.assign(static_cast<size_t>(frames) * static_cast<size_t>(info->channels), 0);
  auto* out = reinterpret_cast<char*>(pcm.samples.data());
  const size_t total = pcm.SizeBytes();
  size_t filled = 0;
  int section = 0;
  // Never written beyond the computed size; a short decode leaves the rest silent.
  while (filled < total) {
    int piece = static_cast<int>(std::min<size_t>(kReadPiece, total - filled));
    long got = ov_read(&file, out + filled, piece, kLittleEndian, kSixteenBits, kSigned, &section);
    // Zero is the end of the stream and a negative value an error; either one ends the decode with
    // what is filled so far.
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  // The page scan runs even after a full decode, because it looks for the end-of-stream page
  // rather than at the sample count.
  if (fault) *fault = OggShortfall(data, size);
  return pcm;
}

SoundEffect::~SoundEffect() {
  for (auto voice : voices_) platform::AudioMixer::Get().DestroyVoice(voice);
}

void SoundEffect::Load(const std::string& name, int volume, int buffers) {
  name_ = name;
  volume_ = volume;
  bufferTarget_ = buffers;
  ArchiveIndex& index = *ArchiveIndex::Instance();
  auto file = index.LoadFile(name);
  if (!file) return;
  std::string fault;
  // The test is case-sensitive and matches ".wav" anywhere in the name; every other name is
  // decoded as Ogg.
  std::optional<DecodedPcm> pcm = name.find(".wav") != std::string::npos
                                      ? ParseWav(file->data(), file->size(), &fault)
                                      : DecodeOgg(file->data(), file->size(), &fault);
  const std::string subject = "sound \"" + platform::Cp932ToUtf8(name) + "\"";
  if (!pcm) {
    index.TellOnce(name, subject, "not loaded, it is no readable WAV or Ogg Vorbis sound");
    return;
  }
  if (!fault.empty()) index.TellOnce(name, subject, fault);
  // With buffers at 0 no voice is made, and Play then returns -1.
  CreateVoices(std::move(*pcm), buffers);
}

void SoundEffect::CreateVoices(DecodedPcm pcm, int buffers) {
  format_ = pcm.format;
  pcmSize_ = pcm.SizeBytes();
  // Every voice shares this one clip, so the PCM is held once however many buffers there are.
  auto clip = std::make_shared<platform::PcmClip>();
  clip->channels = pcm.format.channels;
  clip->rate = pcm.format.rate;
  clip->samples = std::move(pcm.samples);
  for (int i = 0; i < buffers; ++i) {
    voices_.push_back(platform::AudioMixer::Get().CreateVoice(clip, volume_));
  }
}

int SoundEffect::Play() {
  if (voices_.empty()) return -1;
  // With 4 voices and a counter of 5, voice 1 plays; the counter is raised only after the voice is
  // started.
  const int index = static_cast<int>(playCounter_ % voices_.size());
  platform::AudioMixer::Get().PlayVoice(voices_[index]);
  ++playCounter_;
  return index;
}

}  // namespace engine
