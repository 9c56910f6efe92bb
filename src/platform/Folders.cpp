/*
 * Works out where the game reads and writes its files, from the environment, the user database and
 * the running process; each lookup falls back when its first source is missing.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

std::filesystem::path HomeFolder() {
  // An empty HOME counts as unset. After it come the password entry's home folder, then the
  // current folder.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path UserDataFolder() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return xdg;
  return HomeFolder() / ".local" / "share";
}

std::filesystem::path SaveFolder() { return UserDataFolder() / "Tolvarine" / "Data"; }

std::filesystem::path ExecutableFolder() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  // current_path is called with the same error code, so it throws no exception; on failure it
  // returns an empty path.
  if (error || exe.empty()) return std::filesystem::current_path(error);
  return exe.parent_path();
}

}  // namespace platform
