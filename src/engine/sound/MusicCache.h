#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/Singleton.h"
#include "engine/sound/BgmStream.h"

namespace engine {

struct MusicEntry {
  std::unique_ptr<BgmStream> stream;
  std::string file;
};

// Owns the music streams by file name and switches tracks: the new one fades in, the previous one
// is closed and deleted.
class MusicCache : public Singleton<MusicCache> {
 public:
  using StreamFactory = std::function<std::unique_ptr<BgmStream>()>;

  void Play(const std::string& file);
  MusicEntry& GetOrLoad(const std::string& file);
  // 1 when the track opened; 0 when it did not (its entry stays, with a stream that stays silent).
  int Load(const std::string& file);
  void ReleaseStreams();
  void ReleaseAll();

  // The streams are made by this from now on; by default they play through the audio device.
  void SetStreamFactory(StreamFactory factory);
  const std::list<std::string>& history() const { return history_; }
  BgmStream* Find(const std::string& file);
  size_t size() const { return entries_.size(); }

 private:
  friend class Singleton<MusicCache>;
  MusicCache() = default;
  ~MusicCache();

  std::map<std::string, MusicEntry> entries_;
  std::list<std::string> history_;
  StreamFactory factory_;
  // By file, whether a damaged part of the track was told (set from the streams' workers).
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> damageTold_;
  float masterVolume_ = 0.5f;
  float musicVolume_ = 0.5f;
};

}  // namespace engine
