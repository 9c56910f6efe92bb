#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/MemberRecord.h"
#include "platform/Clock.h"

// What every fuzz target shares: scratch folders made when the process starts, the input as bytes
// or text, loose data files, and a scope that gives each input the game's services fresh.
namespace fuzz {

// The current folder, where loose data files are found by name.
const std::filesystem::path& LooseFolder();
// An empty folder: the archive index is built over it, so only loose files are found.
const std::filesystem::path& EmptyFolder();
// The folder of "game.dat" and "game.cfg" (the data home is ours).
std::filesystem::path SaveFolder();

inline std::span<const uint8_t> BytesOf(const uint8_t* data, size_t size) { return {data, size}; }
inline std::span<const uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view TextOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Writes bytes as the file at path, replacing it.
void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Writes bytes as the loose data file of that CP932 name, replacing the last input's.
void WriteLoose(const std::string& cp932Name, std::span<const uint8_t> bytes);
// Writes bytes as a file of the save folder, which is made when missing.
void WriteSaveFile(const char* name, std::span<const uint8_t> bytes);

// A club member with names (UTF-8 here), stats, equipment and look of its own by id.
data::MemberRecord SampleMember(int32_t id, const char* surname, const char* givenName,
                                uint32_t flags);

// What the input device reports as pressed this frame: a direction, decide and cancel.
struct Keys {
  int x = 0;
  int y = 0;
  bool decide = false;
  bool cancel = false;
};
void Press(const Keys& keys);

// One frame's work. A range error is caught, as the game's frame tick catches it and shows it in a
// box: the game relies on the containers' bounds checks there. Any other exception is a finding.
template <class Work>
void Tick(Work&& work) {
  try {
    work();
  } catch (const std::out_of_range&) {
  }
}

// A property the reader promised does not hold: says which and stops, so the fuzzer keeps the
// input.
[[noreturn]] void Fail(const char* what);
inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// One input's world: an archive index over no archives, a manual clock at the same time for every
// input, no loose files but the ones the input writes and no save files. Every service the input
// made is destroyed at the end, in the game's shutdown order, so no input sees another's state.
// Kept: the fonts (the game keeps them for the whole process too, and a face takes long to open)
// and the pool of window images (each window clears the image it takes).
class InputScope {
 public:
  static constexpr uint32_t kStartTime = 100000;

  InputScope();
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

  platform::ManualClock clock{kStartTime};
};

}  // namespace fuzz
