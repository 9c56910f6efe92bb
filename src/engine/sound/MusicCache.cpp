/*
 * Keeps one music stream per track file, opened on first request, and starts a track with a short
 * fade from silence up to the product of the master and music volumes. Each play is appended to a
 * history; once it holds two names, the oldest is taken off and its stream closed and erased,
 * unless it is the track just started. The damage-report flags live in their own map, so they
 * outlast the entries.
 */
#include "engine/sound/MusicCache.h"

namespace engine {
namespace {

constexpr int32_t kFadeInMs = 10;

}  // namespace

MusicCache::~MusicCache() { ReleaseStreams(); }

void MusicCache::SetStreamFactory(StreamFactory factory) { factory_ = std::move(factory); }

BgmStream* MusicCache::Find(const std::string& file) {
  auto it = entries_.find(file);
  return it == entries_.end() ? nullptr : it->second.stream.get();
}

int MusicCache::Load(const std::string& file) {
  // A name that is already held is not opened again and returns 0, the same result as a failed
  // open.
  if (entries_.count(file) != 0) return 0;
  MusicEntry& entry = entries_[file];
  entry.file = file;
  entry.stream = factory_ ? factory_() : std::make_unique<BgmStream>();
  // Evicted and loaded again, a track keeps what was told of its damage.
  auto& told = damageTold_[file];
  if (!told) told = std::make_shared<std::atomic<bool>>(false);
  return entry.stream->Open(file, told) ? 1 : 0;
}

MusicEntry& MusicCache::GetOrLoad(const std::string& file) {
  // Load's result is ignored: the entry exists even when its open failed, so at() below finds it.
  if (entries_.count(file) == 0) Load(file);
  return entries_.at(file);
}

void MusicCache::Play(const std::string& file) {
  MusicEntry& entry = GetOrLoad(file);
  BgmStream& stream = *entry.stream;
  // A track that is already playing is neither restarted nor added to the history again.
  if (stream.GetState() == static_cast<int>(StreamState::Playing)) return;
  // Silenced before Play, so the fade starts from nothing rather than from the stream's last
  // volume.
  stream.SetVolume(0.0f);
  stream.Play();
  stream.FadeVolume(0.0f, masterVolume_ * musicVolume_, kFadeInMs);
  history_.push_back(file);
  // For example, a history of [A] and a play of B gives [A, B]; A is taken off and its stream is
  // closed, leaving [B].
  if (history_.size() < 2) return;
  std::string oldest = history_.front();
  history_.pop_front();
  // The track just started is never the one to go, even if it was also the oldest.
  if (oldest == file) return;
  auto it = entries_.find(oldest);
  if (it == entries_.end()) return;
  it->second.stream->Close();
  entries_.erase(it);
}

void MusicCache::ReleaseStreams() {
  // Each stream is closed before the map destroys it.
  for (auto& [file, entry] : entries_) entry.stream->Close();
  entries_.clear();
}

void MusicCache::ReleaseAll() {
  ReleaseStreams();
  // The destructor calls only ReleaseStreams; this also forgets the history, while damageTold_ is
  // kept.
  history_.clear();
}

}  // namespace engine
