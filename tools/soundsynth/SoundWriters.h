/*
 * Turns sample buffers into complete in-memory sound files. EncodeOgg runs libvorbisenc's VBR
 * encoder over float samples and packs its packets into Ogg pages with libogg, each page appended
 * to the result through AppendPage. EncodeWav writes a RIFF header and little-endian samples
 * through PutTag, PutU16 and PutU32, and ToPcm16 turns float samples into the 16-bit ones it
 * takes. Tone makes a plain sine buffer to feed either encoder. The functions are inline, so the
 * header can be included by several programs.
 */
#pragma once

// Writers of the sample sounds, shared by the synthesiser, the tests and the benchmarks: Ogg Vorbis
// through libvorbisenc and RIFF WAVE by hand.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace soundsynth {

// A page's header and body live in separate buffers; appending both, in that order, gives the page
// as it is stored in the file.
inline void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Encodes interleaved float samples (-1..1). Empty on failure.
inline std::vector<uint8_t> EncodeOgg(const std::vector<float>& interleaved, int channels, int rate,
                                      float quality = 0.3f, int serial = 1) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // On failure only info has been set up, so only it is cleared before the empty vector is
  // returned.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "soundsynth");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, commentHeader, codeHeader;
  // The three Vorbis headers are flushed onto pages of their own before any audio, since Ogg
  // Vorbis audio must begin on a fresh page.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // Whole frames only: with 2 channels, 5 samples give 2 frames and the last sample is dropped.
  const size_t frames = interleaved.size() / static_cast<size_t>(channels);
  constexpr size_t kPiece = 1024;
  size_t done = 0;
  bool finished = false;
  while (!finished) {
    // Input goes in pieces of up to 1024 frames; 2500 frames go as 1024, 1024 and 452, then a pass
    // with count 0 calls vorbis_analysis_wrote(0), which ends the stream.
    const size_t count = std::min(kPiece, frames - done);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
      for (size_t f = 0; f < count; ++f) {
        for (int c = 0; c < channels; ++c) buffer[c][f] = interleaved[(done + f) * channels + c];
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(count));
      done += count;
    }
    // After each write, every block, packet and page the encoder has ready is drained into out.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) finished = true;
        }
      }
    }
    // The end-of-input pass always ends the loop; the flush below writes whatever page is still
    // open.
    if (count == 0) finished = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

// Little-endian, low byte first; only the low 16 bits of v are written.
inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// A canonical 16-bit PCM RIFF WAVE file.
inline std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& interleaved, int channels,
                                      int rate) {
  std::vector<uint8_t> out;
  const uint32_t dataBytes = static_cast<uint32_t>(interleaved.size() * 2);
  PutTag(out, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8
  // for the data header, so 1000 mono samples give 36 + 2000 = 2036.
  PutU32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  // Format 1 is integer PCM; the byte rate and block align below take 2 bytes per sample.
  PutU16(out, 1);
  PutU16(out, static_cast<uint32_t>(channels));
  PutU32(out, static_cast<uint32_t>(rate));
  PutU32(out, static_cast<uint32_t>(rate * channels * 2));
  PutU16(out, static_cast<uint32_t>(channels * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, dataBytes);
  for (int16_t s : interleaved) PutU16(out, static_cast<uint16_t>(s));
  return out;
}

inline std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // Clamping first keeps the product within int16_t; -1 maps to -32767, and 0.5 gives 16383.5,
    // which rounds to 16384.
    out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  }
  return out;
}

// A sine tone, the same in every channel.
inline std::vector<float> Tone(double hz, double seconds, int channels, int rate, float amplitude) {
  const auto frames = static_cast<size_t>(seconds * rate);
  std::vector<float> out(frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < frames; ++f) {
    const auto v =
        static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(f) / rate));
    for (int c = 0; c < channels; ++c) out[f * channels + c] = v;
  }
  return out;
}

}  // namespace soundsynth
