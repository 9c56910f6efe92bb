#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Singleton.h"

namespace engine {

// Finds every data file by its CP932 name: a loose file in the current folder first, then the
// archives beside the executable.
class ArchiveIndex : public Singleton<ArchiveIndex> {
 public:
  // The file's bytes exactly, or nothing when the name is found nowhere.
  std::optional<std::vector<uint8_t>> LoadFile(const std::string& name);
  // The file's bytes followed by "//" and two zero bytes; the file's own size is size() - 4.
  std::optional<std::vector<uint8_t>> LoadTextFile(const std::string& name);

 private:
  friend class Singleton<ArchiveIndex>;
  ArchiveIndex() = default;
  ~ArchiveIndex() = default;
};

}  // namespace engine
