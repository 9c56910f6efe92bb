#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Singleton.h"

namespace engine {

// Finds every data file by its CP932 name: a loose file in the current folder first (under the
// name's UTF-8 form), then the archives, the first archive and the first entry of a name winning;
// a name found nowhere is tried again with ".pr3" appended, in the archives only.
class ArchiveIndex : public Singleton<ArchiveIndex> {
 public:
  static constexpr std::array<const char*, 2> kArchiveNames = {"pldat100.pr6", "pldat101.pr6"};

  // The file's bytes exactly, or nothing when the name is found nowhere or its entry is damaged.
  [[nodiscard]] std::optional<std::vector<uint8_t>> LoadFile(const std::string& name);
  // The file's bytes followed by "//" and two zero bytes; the file's own size is size() - 4.
  [[nodiscard]] std::optional<std::vector<uint8_t>> LoadTextFile(const std::string& name);

  // Whether the name is an entry of the archives, readable or not: a caller that got nothing for
  // such a name need not say so again, the index has told why.
  [[nodiscard]] bool Knows(const std::string& name) const;
  // Whether LoadFile would find the name, as a loose file or an entry (a damaged one too), without
  // reading it.
  [[nodiscard]] bool Finds(const std::string& name) const;

  // Replaces the index with the directories of the archives in folder (the constructor reads
  // those beside the executable). Missing archives are skipped; damaged ones too, with a line on
  // stderr.
  void Build(const std::filesystem::path& folder);

  // Every name asked for and found nowhere since the index was made, so a run can tell which data
  // files its data set lacks.
  const std::set<std::string>& NotFound() const { return notFound_; }

  // Says "subject: reason" on stderr unless the same was said about the data file name since the
  // index was made, so a file that is read again and again is told of once. True when said now.
  bool TellOnce(const std::string& name, const std::string& subject, const std::string& reason);
  // Whether that was said about name.
  [[nodiscard]] bool HasTold(const std::string& name, const std::string& subject,
                             const std::string& reason) const;
  // How many different things have been said about the data file name.
  [[nodiscard]] size_t ToldAbout(const std::string& name) const;

 private:
  friend class Singleton<ArchiveIndex>;
  ArchiveIndex();
  ~ArchiveIndex() = default;

  struct Location {
    size_t archive;  // into archivePaths_
    uint32_t offset;
  };

  [[nodiscard]] std::optional<std::vector<uint8_t>> LoadEntry(const std::string& name,
                                                              const Location& location);

  std::vector<std::filesystem::path> archivePaths_;
  std::map<std::string, Location> index_;
  // Entries left out because their items lie past the end of their archive.
  std::set<std::string> lost_;
  std::set<std::string> notFound_;
  std::map<std::string, std::set<std::string>> told_;
};

}  // namespace engine
