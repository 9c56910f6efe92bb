#include "data/BgmList.h"

#include <deque>

#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextReader.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"
#include "platform/Sjis.h"

namespace data {

BgmList::BgmList() : BgmList("bgmlist.txt") {}

BgmList::BgmList(std::string fileName) : fileName_(std::move(fileName)) { Parse(); }

void BgmList::Parse() {
  std::deque<std::string> lines;
  engine::LoadLines(fileName_, lines);
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::vector<std::string_view> fields = engine::CutFields(lines[row], ",");
    // A key alone is a key for silence; a row of commas has no key. Noise in a key is told with
    // its row; a file is looked for when its key is first played.
    const std::string_view shape = fields.size() > 1 ? "nt" : "n";
    if (!engine::KeepTableRow(fileName_, row + 1, lines[row], fields, shape)) continue;
    const std::string key(fields[0]);
    entries_[key] = fields.size() > 1 ? std::string(fields[1]) : std::string();
    unchecked_[key] = {row + 1, lines[row]};
  }
}

const std::string* BgmList::FileOf(const std::string& key) {
  const auto it = entries_.find(key);
  if (it == entries_.end() || it->second.empty()) return nullptr;
  // Looked for once, at the key's first play: noise in a file name shows only there, and the row
  // says where the name came from, which the sound's own line could not.
  if (const auto row = unchecked_.find(key); row != unchecked_.end()) {
    engine::ArchiveIndex& index = *engine::ArchiveIndex::Instance();
    if (!index.Finds(it->second)) {
      index.TellOnce(it->second,
                     engine::TableRowSubject(fileName_, row->second.number, row->second.line),
                     "names " + platform::QuotedUtf8(it->second, false) +
                         ", which is not in the data; nothing is played");
    }
    unchecked_.erase(row);
  }
  return &it->second;
}

void BgmList::Play(const std::string& key) {
  const std::string* file = FileOf(key);
  if (!file) {
    engine::MusicCache::Instance()->ReleaseAll();
    currentKey_.clear();
    return;
  }
  if (key == currentKey_) return;
  engine::MusicCache::Instance()->Play(*file);
  currentKey_ = key;
}

SeList::SeList() : BgmList("selist.txt") {}

void SeList::Play(const std::string& key) {
  if (const std::string* file = FileOf(key)) engine::SoundSystem::Instance()->PlayEffect(*file);
}

}  // namespace data
