#include "data/BgmList.h"

#include <string_view>
#include <vector>

#include "engine/files/ArchiveIndex.h"
#include "engine/sound/MusicCache.h"
#include "engine/sound/SoundSystem.h"

namespace data {
namespace {

// Cuts at any of the delimiter bytes; runs of them count as one, so empty pieces vanish. The
// delimiters (CR, LF, comma) lie below 0x40 and are never the second byte of a CP932 character.
std::vector<std::string_view> Split(std::string_view text, std::string_view delimiters) {
  std::vector<std::string_view> pieces;
  size_t start = text.find_first_not_of(delimiters);
  while (start != std::string_view::npos) {
    size_t end = text.find_first_of(delimiters, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = end == std::string_view::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return pieces;
}

}  // namespace

BgmList::BgmList() : BgmList("bgmlist.txt") {}

BgmList::BgmList(std::string fileName) : fileName_(std::move(fileName)) { Parse(); }

void BgmList::Parse() {
  auto file = engine::ArchiveIndex::Instance()->LoadFile(fileName_);
  if (!file) return;
  std::string_view text(reinterpret_cast<const char*>(file->data()), file->size());
  for (std::string_view line : Split(text, "\r\n")) {
    if (line.find("//") != std::string_view::npos) break;
    std::vector<std::string_view> fields = Split(line, ",");
    if (fields.empty()) continue;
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
