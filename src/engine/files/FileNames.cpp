#include "engine/files/FileNames.h"

#include "platform/Sjis.h"

namespace engine {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (platform::IsSjisLeadByte(c) && i + 1 < name.size()) {
      ++i;  // the trail byte belongs to the character, even when it is 0x5C
      continue;
    }
    // ':' would name a drive on the system the data was made on.
    if (c == '/' || c == '\\' || c == ':' || c == 0) return false;
  }
  return name != ".";
}

}  // namespace engine
