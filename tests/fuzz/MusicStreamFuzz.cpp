// Music: an Ogg Vorbis file opened as a stream and decoded buffer by buffer from memory through
// the end of the track and around its loop, as the stream's worker does. Linked with
// the checksum mutator and OggChecksums.cpp.

#include <cstdint>
#include <memory>
#include <mutex>

#include "FuzzSupport.h"
#include "engine/sound/BgmStream.h"

namespace engine {

// Runs the stream's decoder by hand while its worker stays paused.
class BgmStreamDriver {
 public:
  static int DecodeAndQueue(BgmStream& stream) {
    std::lock_guard lock(stream.decoderMutex_);
    return stream.DecodeAndQueue();
  }
};

}  // namespace engine

namespace {

// Two passes through the track at most, and never more buffers than this.
constexpr int kMaxBuffers = 24;
constexpr int kPasses = 2;

// Takes every buffer and finishes none; checks what it is given.
class CheckingOutput : public platform::StreamOutput {
 public:
  bool Available() const override { return true; }
  bool Open(int channels, int rate, std::function<void()>) override {
    fuzz::Check((channels == 1 || channels == 2) && rate > 0,
                "a stream opens with a format it plays");
    channels_ = channels;
    return true;
  }
  bool Submit(const int16_t* samples, size_t count) override {
    fuzz::Check(samples && count > 0 && count <= engine::kMusicBufferBytes / sizeof(int16_t) &&
                    count % static_cast<size_t>(channels_) == 0,
                "a buffer holds whole frames and fits its size");
    return true;
  }
  bool Position(uint64_t& bytes) override {
    bytes = 0;
    return true;
  }
  void Reset() override {}
  void Close() override {}

 private:
  int channels_ = 1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  fuzz::WriteLoose("fuzz.ogg", fuzz::BytesOf(data, size));
  engine::BgmStream stream(std::make_unique<CheckingOutput>());
  if (stream.Open("fuzz.ogg")) {
    int passes = 0;
    for (int i = 0; i < kMaxBuffers && passes < kPasses; ++i) {
      const int result = engine::BgmStreamDriver::DecodeAndQueue(stream);
      if (result < 0) break;
      if (result == 0) ++passes;
    }
  }
  (void)stream.Close();
  return 0;
}
