#include "engine/files/ArchiveIndex.h"

#include <fstream>
#include <iterator>

#include "platform/Sjis.h"

namespace engine {
namespace {

// Only plain names in the current folder: no separators, no "..", nothing absolute.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (platform::IsSjisLeadByte(c) && i + 1 < name.size()) {
      ++i;  // a trail byte may be 0x5C and is not a separator
      continue;
    }
    if (c == '/' || c == '\\' || c == ':' || c == 0) return false;
  }
  return name.find("..") == std::string::npos;
}

}  // namespace

// The archives are not read yet: only loose files are found.
std::optional<std::vector<uint8_t>> ArchiveIndex::LoadFile(const std::string& name) {
  if (!IsPlainName(name)) return std::nullopt;
  std::ifstream file(platform::Cp932ToUtf8(name), std::ios::binary);
  if (!file) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::vector<uint8_t>> ArchiveIndex::LoadTextFile(const std::string& name) {
  auto bytes = LoadFile(name);
  if (bytes) bytes->insert(bytes->end(), {'/', '/', 0, 0});
  return bytes;
}

}  // namespace engine
