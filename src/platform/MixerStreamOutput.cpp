/*
 * Plays one stream through the shared AudioMixer: Open creates a mixer stream and keeps its id,
 * and every later call acts on that stream, with id 0 meaning none is open. Close destroys the
 * stream and clears the id, so a second Close does nothing.
 */
#include "platform/AudioMixer.h"
#include "platform/StreamOutput.h"

namespace platform {
namespace {

class MixerStreamOutput : public StreamOutput {
 public:
  ~MixerStreamOutput() override { Close(); }

  bool Available() const override { return AudioMixer::Get().IsOpen(); }

  bool Open(int channels, int rate, std::function<void()> onBufferDone) override {
    // Opening again without Close is refused, as is any channel count other than 1 or 2.
    if (!Available() || stream_ != 0 || channels < 1 || channels > 2 || rate <= 0) return false;
    stream_ = AudioMixer::Get().CreateStream(channels, rate, std::move(onBufferDone));
    return true;
  }

  bool Submit(const int16_t* samples, size_t count) override {
    return stream_ != 0 && AudioMixer::Get().SubmitStream(stream_, samples, count);
  }

  bool Position(uint64_t& bytes) override {
    if (stream_ == 0) return false;
    bytes = AudioMixer::Get().StreamPosition(stream_);
    return true;
  }

  void Reset() override {
    if (stream_ != 0) AudioMixer::Get().ResetStream(stream_);
  }

  void Close() override {
    if (stream_ == 0) return;
    AudioMixer::Get().DestroyStream(stream_);
    stream_ = 0;
  }

 private:
  AudioMixer::StreamId stream_ = 0;
};

}  // namespace

std::unique_ptr<StreamOutput> CreateMixerStreamOutput() {
  return std::make_unique<MixerStreamOutput>();
}

}  // namespace platform
