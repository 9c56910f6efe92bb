/*
 * Helpers for the sound tests. They patch the Vorbis sample rate and sign the first page again,
 * cut a stream inside its last page, and make a temporary folder the working directory while it
 * lives. ControlledOutput records every submitted sample in a mutex-guarded Shared block that the
 * test also holds; it completes buffers at once or keeps them pending until Reset. ReferenceDecode
 * decodes a stream through vorbisfile's own reader for comparison.
 */
#include "engine/sound/SoundTestSupport.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/sound/OggMemoryFile.h"

namespace test {

std::vector<uint8_t> WithVorbisRate(std::vector<uint8_t> ogg, uint32_t rate) {
  constexpr size_t kPageHeader = 27;
  constexpr uint8_t kIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  // The packet type and "vorbis", then the version (4 bytes) and the channels (1), then the rate.
  constexpr size_t kRateAt = sizeof kIdentification + 5;
  const auto packet =
      std::search(ogg.begin(), ogg.end(), std::begin(kIdentification), std::end(kIdentification));
  // Throws when no identification packet is found or the file is shorter than a page header.
  if (packet == ogg.end() || ogg.size() < kPageHeader)
    throw std::invalid_argument("no Vorbis header");
  const auto at = static_cast<size_t>(packet - ogg.begin()) + kRateAt;
  for (int i = 0; i < 4; ++i) ogg.at(at + i) = static_cast<uint8_t>(rate >> (8 * i));
  // The identification header fills the first page alone.
  const size_t segments = ogg[26];
  size_t body = 0;
  for (size_t i = 0; i < segments; ++i) body += ogg.at(kPageHeader + i);
  // The libogg page fields: the header with its lacing table, then the body. The checksum is
  // computed again over both, so the patched page still reads as valid.
  ogg_page page{ogg.data(), static_cast<long>(kPageHeader + segments),
                ogg.data() + kPageHeader + segments, static_cast<long>(body)};
  ogg_page_checksum_set(&page);
  return ogg;
}

std::vector<uint8_t> CutInItsLastPage(std::vector<uint8_t> ogg) {
  constexpr uint8_t kCapture[] = {'O', 'g', 'g', 'S'};
  const auto last = std::find_end(ogg.begin(), ogg.end(), std::begin(kCapture), std::end(kCapture));
  if (last == ogg.end()) throw std::invalid_argument("no Ogg page");
  // Keeps everything before the last "OggS" and half of the final page.
  ogg.resize(static_cast<size_t>(last - ogg.begin()) + static_cast<size_t>(ogg.end() - last) / 2);
  return ogg;
}

// The current folder is saved before it changes. The destructor switches back before dir_ is
// destroyed, so the temp folder is never the working directory when it goes.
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

// The callback is copied under the lock and run after it is released, so done() can call back into
// Submit or Position without locking the non-recursive mutex twice.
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

// Counts every submitted sample at 2 bytes each, whether or not its buffer has completed.
bool ControlledOutput::Position(uint64_t& bytes) {
  std::lock_guard lock(shared_->mutex);
  bytes = shared_->samples.size() * sizeof(int16_t);
  return true;
}

// Takes and zeroes the pending count under the lock, then completes each held buffer outside it.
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
  // With a predicate, wait_for returns the predicate's value, so this is false only when the
  // timeout passes short of count.
  return shared.changed.wait_for(lock, timeout, [&] { return shared.samples.size() >= count; });
}

std::vector<int16_t> ReferenceDecode(const std::vector<uint8_t>& ogg, int& channels) {
  engine::OggMemoryFile source{ogg.data(), ogg.size(), 0};
  OggVorbis_File file;
  std::vector<int16_t> out;
  channels = 0;
  // Returns empty with channels at 0 when vorbisfile cannot open the stream.
  if (ov_open_callbacks(&source, &file, nullptr, 0, engine::OggMemoryCallbacks()) != 0) return out;
  channels = ov_info(&file, -1)->channels;
  char piece[4096];
  int section = 0;
  long got;
  // Little-endian, 16-bit, signed. got counts bytes, so got / 2 samples are kept. The loop stops
  // at end of stream (0) or on an error (negative).
  while ((got = ov_read(&file, piece, sizeof piece, 0, 2, 1, &section)) > 0) {
    const auto* samples = reinterpret_cast<const int16_t*>(piece);
    out.insert(out.end(), samples, samples + got / 2);
  }
  ov_clear(&file);
  return out;
}

}  // namespace test
