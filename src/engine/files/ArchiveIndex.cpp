/*
 * Maps CP932 data file names to their bytes: a loose file under the name's UTF-8 form first, else
 * the archive entry that Build recorded. Build fills index_ with the first location of each name
 * and lost_ with the names that archives left out; LoadFile, Knows and Finds consult these, and
 * LoadEntry reopens the archive for each read. told_ keeps every message said about each data
 * file, so repeated reads are reported once.
 */
#include "engine/files/ArchiveIndex.h"

#include "engine/files/ArchiveFormat.h"
#include "engine/files/FileNames.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace engine {
namespace {

// A loose file is looked up under the UTF-8 form of the name; a name without one can't be on disk.
std::optional<std::string> LooseName(const std::string& name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  std::string utf8 = platform::Cp932ToUtf8(name);
  // A name whose bytes don't come back unchanged from UTF-8 is never looked for on disk.
  if (platform::Utf8ToCp932(utf8) != name) return std::nullopt;
  return utf8;
}

std::optional<std::vector<uint8_t>> LoadLooseFile(const std::string& name) {
  const std::optional<std::string> utf8 = LooseName(name);
  if (!utf8) return std::nullopt;
  // The path is relative, so it resolves against the current folder; at most kMaxArchiveEntrySize
  // bytes are read.
  return platform::ReadWholeFile(*utf8, kMaxArchiveEntrySize);
}

}  // namespace

ArchiveIndex::ArchiveIndex() { Build(platform::ExecutableFolder()); }

void ArchiveIndex::Build(const std::filesystem::path& folder) {
  // Clearing all three first makes a second Build replace the index rather than add to it.
  index_.clear();
  lost_.clear();
  archivePaths_.clear();
  // The order of kArchiveNames sets precedence: with try_emplace below, the first archive that
  // lists a name wins.
  for (const char* archiveName : kArchiveNames) {
    const std::filesystem::path path = folder / archiveName;
    ArchiveFile archive(path);
    if (!archive.IsOpen()) continue;
    std::string error;
    std::vector<std::string> skipped;
    std::vector<std::string> lostNames;
    const auto entries = archive.ReadDirectory(&error, &skipped, &lostNames);
    for (const std::string& line : skipped) platform::Report(path.string(), line);
    // Lost names are kept even when the directory is then refused, so Knows still counts them.
    lost_.insert(lostNames.begin(), lostNames.end());
    if (!entries) {
      platform::Report(path.string(), "skipped, " + error);
      continue;
    }
    // Only archives whose directory was read get a slot, so Location::archive counts those, not
    // kArchiveNames.
    const size_t archiveIndex = archivePaths_.size();
    archivePaths_.push_back(path);
    for (const ArchiveDirectoryEntry& entry : *entries) {
      index_.try_emplace(entry.name, Location{archiveIndex, entry.offset});
    }
  }
}

std::optional<std::vector<uint8_t>> ArchiveIndex::LoadFile(const std::string& name) {
  if (auto loose = LoadLooseFile(name)) return loose;
  auto found = index_.find(name);
  // The ".pr3" fallback applies to archive entries only, never to loose files.
  if (found == index_.end()) found = index_.find(name + ".pr3");
  if (found == index_.end()) {
    // Neither key is in index_ here, so Knows only checks lost_: a lost entry is not listed as not
    // found.
    if (!Knows(name)) notFound_.insert(name);
    return std::nullopt;
  }
  return LoadEntry(name, found->second);
}

bool ArchiveIndex::Knows(const std::string& name) const {
  for (const std::string& key : {name, name + ".pr3"}) {
    if (index_.contains(key) || lost_.contains(key)) return true;
  }
  return false;
}

bool ArchiveIndex::Finds(const std::string& name) const {
  if (Knows(name)) return true;
  const std::optional<std::string> utf8 = LooseName(name);
  std::error_code error;
  // The error_code overload turns a filesystem failure into false rather than an exception.
  return utf8 && std::filesystem::is_regular_file(*utf8, error);
}

std::optional<std::vector<uint8_t>> ArchiveIndex::LoadEntry(const std::string& name,
                                                            const Location& location) {
  const std::filesystem::path& path = archivePaths_.at(location.archive);
  // The archive is opened anew for each entry; if it can't be opened now, nothing is returned and
  // nothing is said.
  ArchiveFile archive(path);
  if (!archive.IsOpen()) return std::nullopt;
  std::string error;
  auto bytes = archive.ReadItem(location.offset, kMaxArchiveEntrySize, &error);
  if (!bytes) {
    // Keyed by name, so an entry that fails on every load is reported once.
    TellOnce(name, path.string(),
             "entry \"" + platform::Cp932ToUtf8(name) + "\" not loaded, " + error);
  }
  return bytes;
}

bool ArchiveIndex::TellOnce(const std::string& name, const std::string& subject,
                            const std::string& reason) {
  // told_[name] creates the name's set on first use; HasTold and ToldAbout only look it up.
  if (!told_[name].insert(subject + ": " + reason).second) return false;
  platform::Report(subject, reason);
  return true;
}

bool ArchiveIndex::HasTold(const std::string& name, const std::string& subject,
                           const std::string& reason) const {
  const auto found = told_.find(name);
  return found != told_.end() && found->second.contains(subject + ": " + reason);
}

size_t ArchiveIndex::ToldAbout(const std::string& name) const {
  const auto found = told_.find(name);
  return found == told_.end() ? 0 : found->second.size();
}

std::optional<std::vector<uint8_t>> ArchiveIndex::LoadTextFile(const std::string& name) {
  auto bytes = LoadFile(name);
  // The readers stop at a line holding "//", so this ends a table that has no end line.
  if (bytes) bytes->insert(bytes->end(), {'/', '/', 0, 0});
  return bytes;
}

}  // namespace engine
