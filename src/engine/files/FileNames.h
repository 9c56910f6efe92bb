#pragma once

#include <string_view>

namespace engine {

// True for a plain CP932 file name that may be opened in a folder: not empty, no path separator,
// no "..", not absolute. Judged per character, since 0x5C is also a legal trail byte.
bool IsPlainFileName(std::string_view cp932);

}  // namespace engine
