#include "data/BgmList.h"

#include <deque>

#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"

namespace data {

BgmList::BgmList() : BgmList("bgmlist.txt") {}

BgmList::BgmList(std::string fileName) : fileName_(std::move(fileName)) { Parse(); }

void BgmList::Parse() {
  std::deque<std::string> lines;
  engine::LoadLines(fileName_, lines);
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string_view> fields = engine::CutFields(lines[row], ",");
    // A key alone is a key for silence; a row of commas has no key. Noise in a key or a file is
    // told with its row, which a sound that is not found could not say.
    const std::string_view shape = fields.size() > 1 ? "nn" : "n";
    if (!engine::KeepTableRow(fileName_, row + 1, lines[row], fields, shape)) continue;
    entries_[std::string(fields[0])] = fields.size() > 1 ? std::string(fields[1]) : std::string();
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
