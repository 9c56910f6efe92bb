#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// The parts of a music stream's Ogg Vorbis decoder, each set up by its holder and cleared by it.
// Holders are never copied or moved: the library's states point at one another.
class OggSync {
 public:
  OggSync() { ogg_sync_init(&state); }
  ~OggSync() { ogg_sync_clear(&state); }
  OggSync(const OggSync&) = delete;
  OggSync& operator=(const OggSync&) = delete;
  ogg_sync_state state{};
};

class OggStream {
 public:
  explicit OggStream(int serial) { ogg_stream_init(&state, serial); }
  ~OggStream() { ogg_stream_clear(&state); }
  OggStream(const OggStream&) = delete;
  OggStream& operator=(const OggStream&) = delete;
  ogg_stream_state state{};
};

class VorbisHeaders {
 public:
  VorbisHeaders() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisHeaders() {
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  VorbisHeaders(const VorbisHeaders&) = delete;
  VorbisHeaders& operator=(const VorbisHeaders&) = delete;
  vorbis_info info{};
  vorbis_comment comment{};
};

// Needs the headers it was made from for as long as it lives.
class VorbisSynthesis {
 public:
  explicit VorbisSynthesis(vorbis_info& info) : ready(vorbis_synthesis_init(&state, &info) == 0) {}
  ~VorbisSynthesis() {
    if (ready) vorbis_dsp_clear(&state);
  }
  VorbisSynthesis(const VorbisSynthesis&) = delete;
  VorbisSynthesis& operator=(const VorbisSynthesis&) = delete;
  vorbis_dsp_state state{};
  const bool ready;  // a failed set-up has cleared itself
};

class VorbisBlock {
 public:
  explicit VorbisBlock(vorbis_dsp_state& synthesis)
      : ready(vorbis_block_init(&synthesis, &state) == 0) {}
  ~VorbisBlock() {
    if (ready) vorbis_block_clear(&state);
  }
  VorbisBlock(const VorbisBlock&) = delete;
  VorbisBlock& operator=(const VorbisBlock&) = delete;
  vorbis_block state{};
  const bool ready;
};

// One stream's decoder: the parts are made in this order as the headers are read and go away in
// the reverse order, whatever stage a failed open reached.
struct MusicDecoder {
  OggSync sync;
  std::optional<OggStream> stream;
  std::optional<VorbisHeaders> headers;
  std::optional<VorbisSynthesis> synthesis;
  std::optional<VorbisBlock> block;
  ogg_page page{};
  ogg_packet packet{};

  // Where the current pass through the file is.
  bool fileWrapped = false;
  bool eosPageSeen = false;
  ogg_int64_t endGranule = -1;
  int64_t framesThisPass = 0;
  // Whether a damaged page of the track was told: set from the worker, shared by every open of the
  // same track that its owner hands it to, so it is told once however often the track comes back.
  std::shared_ptr<std::atomic<bool>> damageTold = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
