/*
 * Reads a RIFF WAVE image chunk by chunk through a bounds-checked byte reader, taking the format
 * from a "fmt " chunk and the samples from the "data" chunk that follows it. Only 16-bit PCM in
 * one or two channels, at a rate the mixer accepts, is taken; any other format, a data chunk
 * before its format, or no data gives nothing.
 */
#include <algorithm>
#include <string>

#include "engine/files/ByteReader.h"
#include "engine/sound/SoundEffect.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr size_t kChunkHeader = 8;
constexpr size_t kFormatRecord = 16;

// The tag is at offset 0, the channels at 2, the rate at 4 and the bits at 14; the block-align and
// byte-rate fields are skipped, because WaveFormat derives both.
bool ReadFormat(const ByteReader& in, size_t offset, size_t chunkSize, WaveFormat& format) {
  if (chunkSize < kFormatRecord || !in.Has(offset, kFormatRecord)) return false;
  const uint16_t tag = *in.U16(offset);
  const uint16_t channels = *in.U16(offset + 2);
  const uint32_t rate = *in.U32(offset + 4);
  const uint16_t bits = *in.U16(offset + 14);
  // The mixer takes 16-bit PCM in one or two channels.
  if (tag != kFormatPcm || bits != 16 || channels < 1 || channels > 2) return false;
  if (rate < platform::kMinSourceRate || rate > platform::kMaxSourceRate) return false;
  format.channels = channels;
  format.rate = static_cast<int>(rate);
  format.bitsPerSample = 16;
  return true;
}

}  // namespace

std::optional<DecodedPcm> SoundEffect::ParseWav(const uint8_t* data, size_t size,
                                                std::string* fault) {
  if (!data) return std::nullopt;
  const ByteReader in({data, size});
  if (!in.Has(0, 12) || !in.Tag(0, "RIFF") || !in.Tag(8, "WAVE")) return std::nullopt;
  // The RIFF size is believed only as far as the data goes.
  size_t end = std::min<size_t>(size, static_cast<size_t>(*in.U32(4)) + kChunkHeader);
  DecodedPcm pcm;
  bool haveFormat = false;
  size_t offset = 12;
  while (in.Has(offset, kChunkHeader) && offset + kChunkHeader <= end) {
    const size_t chunkSize = *in.U32(offset + 4);
    const size_t body = offset + kChunkHeader;
    if (in.Tag(offset, "fmt ")) {
      // A later "fmt " chunk overwrites the format an earlier one set.
      if (!ReadFormat(in, body, std::min(chunkSize, end - body), pcm.format)) return std::nullopt;
      haveFormat = true;
    } else if (in.Tag(offset, "data")) {
      if (!haveFormat) return std::nullopt;
      // A data chunk claiming more than is there gives what is there, in whole sample frames.
      size_t bytes = std::min(chunkSize, end - body);
      // For stereo, BlockAlign is 4, so 1023 bytes become 1020.
      bytes -= bytes % static_cast<size_t>(pcm.format.BlockAlign());
      if (bytes == 0 || bytes > kMaxEffectPcmBytes) return std::nullopt;
      if (fault && bytes < chunkSize) {
        *fault = "its data chunk claims " + std::to_string(chunkSize) + " bytes, " +
                 std::to_string(bytes) + " are there; what is there is played";
      }
      pcm.samples.resize(bytes / sizeof(int16_t));
      for (size_t i = 0; i < pcm.samples.size(); ++i) {
        // Each 2-byte word is reinterpreted as a signed sample.
        pcm.samples[i] = static_cast<int16_t>(*in.U16(body + i * 2));
      }
      return pcm;
    }
    // Chunks are padded to even sizes.
    const size_t next = chunkSize + (chunkSize & 1);
    // A chunk running past the end stops the walk, which then gives nothing, since no data chunk
    // was taken.
    if (next > end - body) break;
    offset = body + next;
  }
  return std::nullopt;
}

}  // namespace engine
