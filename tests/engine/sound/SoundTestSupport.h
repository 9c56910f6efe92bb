#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/StreamOutput.h"

namespace test {

// A temporary folder that is the current folder while the object lives, so that loose data files
// written into it are found by name.
class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  void Write(const std::string& utf8Name, const std::vector<uint8_t>& bytes) const;
  void WriteText(const std::string& utf8Name, const std::string& text) const;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

// A music output the test controls: records every sample submitted and finishes buffers only
// when told (or at once, when autoComplete is set).
class ControlledOutput : public platform::StreamOutput {
 public:
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int16_t> samples;
    int submitted = 0;
    int pending = 0;
    int channels = 0;
    int rate = 0;
    bool autoComplete = true;
    std::function<void()> done;
  };

  explicit ControlledOutput(std::shared_ptr<Shared> shared, bool available = true)
      : shared_(std::move(shared)), available_(available) {}

  bool Available() const override { return available_; }
  bool Open(int channels, int rate, std::function<void()> onBufferDone) override;
  bool Submit(const int16_t* samples, size_t count) override;
  bool Position(uint64_t& bytes) override;
  void Reset() override;
  void Close() override {}

 private:
  std::shared_ptr<Shared> shared_;
  bool available_;
};

// Waits until the recorded samples reach count, at most timeout; true when they did.
bool WaitForSamples(ControlledOutput::Shared& shared, size_t count,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The Ogg file with the sample rate of its identification header replaced, its page checksum
// set again so the change is read and not skipped.
std::vector<uint8_t> WithVorbisRate(std::vector<uint8_t> ogg, uint32_t rate);

// The Ogg file cut in the middle of its last page, the one that ends its stream: what is left
// holds every page before it.
std::vector<uint8_t> CutInItsLastPage(std::vector<uint8_t> ogg);

// Decodes a whole Ogg file with vorbisfile's own reader: the reference for our decoder.
std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& ogg, int& channels);

}  // namespace test
