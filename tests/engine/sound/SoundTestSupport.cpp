#include "engine/sound/SoundTestSupport.h"

#include <fstream>

#include "engine/sound/OggMemoryFile.h"

namespace test {

DataFolder::DataFolder() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir_.path());
}

DataFolder::~DataFolder() { std::filesystem::current_path(previous_); }

void DataFolder::Write(const std::string& utf8Name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(dir_.path() / utf8Name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void DataFolder::WriteText(const std::string& utf8Name, const std::string& text) const {
  Write(utf8Name, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ControlledOutput::Open(int channels, int rate, std::function<void()> onBufferDone) {
  std::lock_guard lock(shared_->mutex);
  shared_->channels = channels;
  shared_->rate = rate;
  shared_->done = std::move(onBufferDone);
  return true;
}

bool ControlledOutput::Submit(const int16_t* samples, size_t count) {
  std::function<void()> done;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->samples.insert(shared_->samples.end(), samples, samples + count);
    ++shared_->submitted;
    if (shared_->autoComplete)
      done = shared_->done;
    else
      ++shared_->pending;
  }
  shared_->changed.notify_all();
  if (done) done();
  return true;
}

bool ControlledOutput::Position(uint64_t& bytes) {
  std::lock_guard lock(shared_->mutex);
  bytes = shared_->samples.size() * sizeof(int16_t);
  return true;
}

void ControlledOutput::Reset() {
  std::function<void()> done;
  int pending = 0;
  {
    std::lock_guard lock(shared_->mutex);
    done = shared_->done;
    pending = shared_->pending;
    shared_->pending = 0;
  }
  for (int i = 0; done && i < pending; ++i) done();
}

bool WaitForSamples(ControlledOutput::Shared& shared, size_t count,
                    std::chrono::milliseconds timeout) {
  std::unique_lock lock(shared.mutex);
  return shared.changed.wait_for(lock, timeout, [&] { return shared.samples.size() >= count; });
}

std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& ogg, int& channels) {
  engine::OggMemoryFile source{ogg.data(), ogg.size(), 0};
  OggVorbis_File file;
  std::vector<int16_t> out;
  channels = 0;
  if (ov_open_callbacks(&source, &file, nullptr, 0, engine::OggMemoryCallbacks()) != 0) return out;
  channels = ov_info(&file, -1)->channels;
  char piece[4096];
  int section = 0;
  long got;
  while ((got = ov_read(&file, piece, sizeof piece, 0, 2, 1, &section)) > 0) {
    const auto* samples = reinterpret_cast<const int16_t*>(piece);
    out.insert(out.end(), samples, samples + got / 2);
  }
  ov_clear(&file);
  return out;
}

}  // namespace test
