#include "data/BgmList.h"

#include <deque>

#include "engine/files/TextReader.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"

namespace data {

BgmList::BgmList() : BgmList("bgmlist.txt") {}

BgmList::BgmList(std::string fileName) : fileName_(std::move(fileName)) { Parse(); }

void BgmList::Parse() {
  std::deque<std::string> lines;
  engine::LoadLines(fileName_, lines);
  for (const std::string& line : lines) {
    std::deque<std::string> fields;
    engine::SplitCsv(line, fields);
    if (fields.empty()) continue;
    entries_[fields[0]] = fields.size() > 1 ? fields[1] : std::string();
  }
}

void BgmList::Play(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.empty()) {
    engine::MusicCache::Instance()->ReleaseAll();
    currentKey_.clear();
    return;
  }
  if (key == currentKey_) return;
  engine::MusicCache::Instance()->Play(it->second);
  currentKey_ = key;
}

SeList::SeList() : BgmList("selist.txt") {}

void SeList::Play(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.empty()) return;
  engine::SoundSystem::Instance()->PlayEffect(it->second);
}

}  // namespace data
