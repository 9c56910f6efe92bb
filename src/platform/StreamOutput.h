#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// An output for one music stream: takes 16-bit interleaved PCM buffers, plays them in order,
// reports each one done (from the audio thread) and tells how far it has played.
class StreamOutput {
 public:
  virtual ~StreamOutput() = default;
  // Whether there is a device to play on at all.
  virtual bool Available() const = 0;
  virtual bool Open(int channels, int rate, std::function<void()> onBufferDone) = 0;
  // The samples are copied before this returns.
  virtual bool Submit(const int16_t* samples, size_t count) = 0;
  // Bytes played since Open or the last Reset; false when it cannot be told.
  virtual bool Position(uint64_t& bytes) = 0;
  // Drops every queued buffer, reporting each one done.
  virtual void Reset() = 0;
  virtual void Close() = 0;
};

// A stream of the mixer's; not available while the audio device is closed.
std::unique_ptr<StreamOutput> CreateMixerStreamOutput();

}  // namespace platform
