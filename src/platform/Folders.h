#pragma once

#include <filesystem>

namespace platform {

// The user's data folder, where the game keeps its own folders: $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share.
std::filesystem::path UserDataFolder();

// Where saves and settings live: UserDataFolder()/Tolvarine/Data.
std::filesystem::path SaveFolder();

// The folder that holds the running executable (from /proc/self/exe); the current folder when
// that link can't be read.
std::filesystem::path ExecutableFolder();

}  // namespace platform
