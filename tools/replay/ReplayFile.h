#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// A recorded run as text, one line each, UTF-8:
//   tolvarine-replay 1 seed <seed> [save <file>]
//                                           the header: format version, the random seed and
//                                           the "game.dat" the run starts with, a file beside
//                                           the replay (none: an empty save folder)
//   <frame> down|up|repeat <key>            a key event (an SDL scancode name, or #<number>)
//   <frame> text <characters>               typed text, the rest of the line
//   <frame> focus 0|1                       the window lost or gained the focus
//   <frame> close                           the window was closed
//   <frame> restart <seed>                  the game, which quit in the frame before, is
//                                           started again with this seed (a later session)
//   <frame> check <scene> <state> <party> <x> <y> <facing> <random>
//                                           what the game was after the frame
//   <frame> picture <name>                  the frame to compare with a golden picture
//   <frame> end                             the number of frames, the last line
// Frames count from 0 and never go down; a frame is one pass of the game's loop: the waiting
// events, then the tick (none in the pass in which the game quits). Events of a frame reach the
// game before that frame's tick; checks and pictures are taken after it. Lines starting with '#'
// are comments.

inline constexpr int kFormatVersion = 1;
inline constexpr const char* kMagic = "tolvarine-replay";
// What a replay file may hold; a longer file or line is refused before it is read further.
inline constexpr size_t kMaxFileBytes = size_t{64} << 20;
inline constexpr size_t kMaxLineBytes = 512;
inline constexpr int32_t kMaxFrames = 100'000'000;
// SDL's text event holds this many bytes with its terminating zero.
inline constexpr size_t kMaxTextBytes = 31;
inline constexpr size_t kMaxPartyIds = 4;

enum class InputKind { KeyDown, KeyUp, KeyRepeat, Text, Focus, Close };

struct InputEvent {
  int32_t frame = 0;
  InputKind kind = InputKind::KeyDown;
  int scancode = 0;  // the keys
  std::string text;  // Text: UTF-8
  int focus = 0;     // Focus: 1 gained, 0 lost

  bool operator==(const InputEvent&) const = default;
};

// What the game was after a frame: enough to tell where two runs part.
struct Checkpoint {
  int32_t frame = 0;
  std::string scene;  // the registered name, "-" before the first scene
  int32_t state = 0;
  std::vector<int32_t> party;  // the party's character ids in order
  float leaderX = 0;
  float leaderY = 0;
  float leaderFacing = 0;
  int32_t random = 0;  // the random generator's seed

  bool operator==(const Checkpoint&) const = default;
};

struct Picture {
  int32_t frame = 0;
  std::string name;

  bool operator==(const Picture&) const = default;
};

struct Restart {
  int32_t frame = 0;
  int32_t seed = 0;

  bool operator==(const Restart&) const = default;
};

struct Replay {
  int32_t seed = 0;
  std::string startSave;  // a plain file name beside the replay, or empty
  std::vector<Restart> restarts;
  std::vector<InputEvent> inputs;
  std::vector<Checkpoint> checkpoints;
  std::vector<Picture> pictures;
  int32_t frameCount = 0;

  bool operator==(const Replay&) const = default;
};

// The replay, or nothing with "line N: reason" in error.
[[nodiscard]] std::optional<Replay> ParseReplay(std::string_view text, std::string& error);
// Reads and parses a file of at most kMaxFileBytes.
[[nodiscard]] std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error);
// The start save a replay file names, read from beside it; at most kMaxSaveBytes.
inline constexpr size_t kMaxSaveBytes = size_t{1} << 20;
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadStartSave(const std::string& replayPath,
                                                                const Replay& replay,
                                                                std::string& error);

// The text of a replay, lines in frame order (restarts, inputs, checks, then pictures of a
// frame).
std::string FormatReplay(const Replay& replay);
// Writes it through a temporary file renamed over path; false with the reason in error.
[[nodiscard]] bool WriteReplayFile(const std::string& path, const Replay& replay,
                                   std::string& error);

// One check as its line's fields after "check", for messages.
std::string DescribeParty(const std::vector<int32_t>& party);
// The first field in which two checks of one frame differ, as "what: expected E, got A"; empty when
// they are equal. Compared in the order scene, state, party, leader, random.
std::string FirstDifference(const Checkpoint& expected, const Checkpoint& actual);

// SDL's name of a scancode, or "#<number>" when it has none that reads back.
std::string KeyName(int scancode);
// The scancode of a name KeyName gives; nothing for an unknown name.
std::optional<int> KeyFromName(std::string_view name);

}  // namespace replay
