/*
 * Reads, checks and writes the line-based replay text. ParseReplay splits the text into lines and
 * reads the header with ParseHeader. It hands each frame-numbered line to ParseEntry, which
 * appends to the Replay's lists with the help of the word and number parsers, and a final pass
 * refuses entries at or past the end frame. FormatReplay writes the same lists back in frame
 * order, and AppendInput and AppendCheck produce text that parses to equal values. The file
 * readers and WriteReplayFile wrap parsing and formatting with size limits and file handling.
 */
#include "ReplayFile.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace replay {
namespace {

// Splits off the next word (up to a space) of rest.
std::string_view NextWord(std::string_view& rest) {
  // With no space left, the whole of rest is the word and rest becomes empty; two spaces in a row
  // give an empty word, which the number and name parsers refuse.
  const size_t end = rest.find(' ');
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return word;
}

template <class T>
bool ParseNumber(std::string_view word, T& value) {
  if (word.empty()) return false;
  const char* end = word.data() + word.size();
  auto [at, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be a number: "12a" stops early and is refused, and "+5" is refused because
  // from_chars takes no plus sign.
  return ec == std::errc() && at == end;
}

bool ParseFloat(std::string_view word, float& value) {
  // from_chars reads "inf" and "nan", so these are refused here.
  return ParseNumber(word, value) && std::isfinite(value);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no control characters.
bool IsPrintableUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead < 0x80) {
      // ASCII controls and DEL are refused; every other ASCII byte is one character.
      if (lead < 0x20 || lead == 0x7F) return false;
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused.
    if (text.size() - i < length) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      code = (code << 6) | (next & 0x3F);
    }
    // Three- and four-byte forms below their ranges are overlong, and a lead of F4 can still reach
    // past 0x10FFFF, so the decoded value is tested.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
      return false;
    }
    if (code >= 0xD800 && code <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

bool ParseParty(std::string_view word, std::vector<int32_t>& party) {
  party.clear();
  // "-" is the empty party, as DescribeParty writes it.
  if (word == "-") return true;
  while (true) {
    const size_t comma = word.find(',');
    int32_t id = 0;
    // The size test comes first, so a fifth id is refused before it is parsed; an empty id, as in
    // "1,,2" or after a trailing comma, fails ParseNumber.
    if (party.size() == kMaxPartyIds || !ParseNumber(word.substr(0, comma), id)) return false;
    party.push_back(id);
    if (comma == std::string_view::npos) return true;
    word.remove_prefix(comma + 1);
  }
}

bool ParseCheck(std::string_view rest, Checkpoint& check) {
  check.scene = std::string(NextWord(rest));
  if (check.scene.empty()) return false;
  for (char c : check.scene) {
    // Scene names are printable ASCII without spaces; bytes from 0x7F up fail one test or the
    // other, whether char is signed or not.
    if (c <= ' ' || c > '~') return false;
  }
  // Fields are read left to right and the first failure stops the chain; any field after random
  // leaves rest non-empty and is refused.
  return ParseNumber(NextWord(rest), check.state) && ParseParty(NextWord(rest), check.party) &&
         ParseFloat(NextWord(rest), check.leaderX) && ParseFloat(NextWord(rest), check.leaderY) &&
         ParseFloat(NextWord(rest), check.leaderFacing) &&
         ParseNumber(NextWord(rest), check.random) && rest.empty();
}

// Lower-case letters, digits and '-' (and '.' where allowed, never leading): no path.
bool IsPlainName(std::string_view name, bool dots) {
  // The leading-dot test keeps "." and ".." out, and with no '/' allowed, a name cannot reach
  // outside the replay's folder.
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || (dots && c == '.');
    if (!plain) return false;
  }
  return true;
}

// One line after its frame number; false with the reason.
bool ParseEntry(int32_t frame, std::string_view rest, Replay& replay, bool& ended,
                std::string& reason) {
  const std::string_view word = NextWord(rest);
  // For key events, the rest of the line after the kind word is the key name, so names that
  // contain spaces are read whole.
  if (word == "down" || word == "up" || word == "repeat") {
    InputEvent event;
    event.frame = frame;
    event.kind = word == "down" ? InputKind::KeyDown
                 : word == "up" ? InputKind::KeyUp
                                : InputKind::KeyRepeat;
    const auto key = KeyFromName(rest);
    if (!key) {
      reason = "unknown key \"" + std::string(rest) + "\"";
      return false;
    }
    event.scancode = *key;
    replay.inputs.push_back(std::move(event));
  } else if (word == "text") {
    // The text is everything after "text ", spaces included.
    if (rest.empty() || rest.size() > kMaxTextBytes || !IsPrintableUtf8(rest)) {
      reason = "the text is not 1 to 31 bytes of printable UTF-8";
      return false;
    }
    replay.inputs.push_back({frame, InputKind::Text, 0, std::string(rest), 0});
  } else if (word == "focus") {
    if (rest != "0" && rest != "1") {
      reason = "focus is 0 or 1";
      return false;
    }
    replay.inputs.push_back({frame, InputKind::Focus, 0, {}, rest == "1" ? 1 : 0});
  } else if (word == "close" && rest.empty()) {
    replay.inputs.push_back({frame, InputKind::Close, 0, {}, 0});
  } else if (word == "restart") {
    Restart restart{frame, 0};
    // Frame 0 cannot hold a restart, because the game must have quit in the frame before and there
    // is none.
    if (frame == 0 || !ParseNumber(rest, restart.seed)) {
      reason = "a restart is: restart <seed>, after the first frame";
      return false;
    }
    replay.restarts.push_back(restart);
  } else if (word == "check") {
    Checkpoint check;
    check.frame = frame;
    if (!ParseCheck(rest, check)) {
      reason = "a check is: scene state party x y facing random";
      return false;
    }
    replay.checkpoints.push_back(std::move(check));
  } else if (word == "picture") {
    if (!IsPlainName(rest, false)) {
      reason = "a picture name is 1 to 64 of a-z, 0-9 and '-'";
      return false;
    }
    replay.pictures.push_back({frame, std::string(rest)});
  } else if (word == "end" && rest.empty()) {
    // The end line's frame is the frame count, so the last frame run is one less.
    replay.frameCount = frame;
    ended = true;
  } else {
    reason = "unknown entry \"" + std::string(word) + "\"";
    return false;
  }
  return true;
}

bool ParseHeader(std::string_view line, Replay& replay, std::string& reason) {
  int version = 0;
  if (NextWord(line) != kMagic) {
    reason = "not a replay file";
    return false;
  }
  if (!ParseNumber(NextWord(line), version) || version != kFormatVersion) {
    reason = "only version 1 is read";
    return false;
  }
  if (NextWord(line) != "seed" || !ParseNumber(NextWord(line), replay.seed)) {
    reason = "the header is: tolvarine-replay 1 seed <number> [save <file>]";
    return false;
  }
  // The save part is optional; after "save", the rest of the line is the file name, and dots are
  // allowed in it.
  if (line.empty()) return true;
  if (NextWord(line) != "save" || !IsPlainName(line, true)) {
    reason = "a start save is a plain file name of a-z, 0-9, '-' and '.'";
    return false;
  }
  replay.startSave = std::string(line);
  return true;
}

void AppendFloat(std::string& out, float value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back to the same float, so a
  // formatted check parses to an equal Checkpoint; on failure, nothing is appended.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

void AppendCheck(std::string& out, const Checkpoint& c) {
  // The fields are written in the order ParseCheck reads them.
  out.append(std::to_string(c.frame)).append(" check ").append(c.scene).append(" ");
  out.append(std::to_string(c.state)).append(" ").append(DescribeParty(c.party)).append(" ");
  AppendFloat(out, c.leaderX);
  out += ' ';
  AppendFloat(out, c.leaderY);
  out += ' ';
  AppendFloat(out, c.leaderFacing);
  out.append(" ").append(std::to_string(c.random)).append("\n");
}

void AppendInput(std::string& out, const InputEvent& e) {
  out += std::to_string(e.frame);
  switch (e.kind) {
    case InputKind::KeyDown:
      out += " down " + KeyName(e.scancode);
      break;
    case InputKind::KeyUp:
      out += " up " + KeyName(e.scancode);
      break;
    case InputKind::KeyRepeat:
      out += " repeat " + KeyName(e.scancode);
      break;
    case InputKind::Text:
      out += " text " + e.text;
      break;
    case InputKind::Focus:
      out += e.focus ? " focus 1" : " focus 0";
      break;
    case InputKind::Close:
      out += " close";
      break;
  }
  out += '\n';
}

}  // namespace

std::optional<Replay> ParseReplay(std::string_view text, std::string& error) {
  Replay replay;
  // The size is checked before anything is split, so an oversized text is refused whole.
  if (text.size() > kMaxFileBytes) {
    error = "the file is larger than 64 MB";
    return std::nullopt;
  }
  bool headerRead = false;
  bool ended = false;
  int32_t lastFrame = 0;
  size_t lineNumber = 0;
  while (!text.empty()) {
    // Lines are counted from 1, blank and comment lines included, so messages point at the file's
    // own lines.
    ++lineNumber;
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    // A CR before the newline is dropped, so files with CRLF endings read the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string reason;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    // The length is checked after the CR is dropped.
    if (line.size() > kMaxLineBytes) return fail("longer than 512 bytes");
    // Blank and '#' lines are skipped before the header and end tests, so comments may come before
    // the header and after the end.
    if (line.empty() || line.front() == '#') continue;
    if (!headerRead) {
      if (!ParseHeader(line, replay, reason)) return fail(reason);
      headerRead = true;
      continue;
    }
    if (ended) return fail("nothing may follow the end");
    int32_t frame = 0;
    // ParseNumber takes a leading '-', and the range test refuses it; any other sign or text fails
    // the parse.
    if (!ParseNumber(NextWord(line), frame) || frame < 0 || frame > kMaxFrames) {
      return fail("a line starts with its frame, 0 to 100000000");
    }
    // Equal frames are allowed, so a frame may have many lines; lastFrame starts at 0.
    if (frame < lastFrame) return fail("the frames go down");
    lastFrame = frame;
    if (!ParseEntry(frame, line, replay, ended, reason)) return fail(reason);
  }
  if (!headerRead) {
    error = "empty file";
    return std::nullopt;
  }
  if (!ended) {
    error = "no end line: the file is cut short";
    return std::nullopt;
  }
  // Everything belongs to a frame that ran, so nothing may lie at or past the end.
  auto pastTheEnd = [&](const auto& entries, const char* what) {
    for (const auto& entry : entries) {
      // An entry at the end frame itself is refused too: with "5 end", only frames 0 to 4 ran, so
      // a check at frame 5 fails.
      if (entry.frame >= replay.frameCount) {
        error =
            std::string(what) + " at frame " + std::to_string(entry.frame) + " lies past the end";
        return true;
      }
    }
    return false;
  };
  if (pastTheEnd(replay.inputs, "an event") || pastTheEnd(replay.restarts, "a restart") ||
      pastTheEnd(replay.checkpoints, "a check") || pastTheEnd(replay.pictures, "a picture")) {
    return std::nullopt;
  }
  return replay;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // Both calls take an error code, so a missing or unreadable path gives this message rather than
  // an exception.
  const bool regular = std::filesystem::is_regular_file(path, ec);
  const uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
  if (!regular || ec) {
    error = path + ": not a file";
    return std::nullopt;
  }
  if (size > kMaxFileBytes) {
    error = path + ": larger than 64 MB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // The buffer is sized from file_size, so a file that grew meanwhile is read only up to that
  // size.
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file that shrank while it was read is taken as far as it goes.
  text.resize(static_cast<size_t>(in.gcount()));
  // A short read sets eof and fail but not bad, so only a real read error is refused.
  if (in.bad()) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  auto replay = ParseReplay(text, error);
  if (!replay) error = path + ": " + error;
  return replay;
}

std::optional<std::vector<uint8_t>> ReadStartSave(const std::string& replayPath,
                                                  const Replay& replay, std::string& error) {
  // The save is looked for beside the replay file. ParseHeader allows only a plain name, so it
  // stays in that folder. An empty name makes the path the folder itself, which is not a regular
  // file.
  const std::filesystem::path path =
      std::filesystem::path(replayPath).parent_path() / replay.startSave;
  std::error_code ec;
  const bool regular = std::filesystem::is_regular_file(path, ec);
  const uintmax_t size = regular ? std::filesystem::file_size(path, ec) : 0;
  if (!regular || ec || size > kMaxSaveBytes) {
    error = path.string() + ": not a save of at most 1 MB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  return bytes;
}

std::string FormatReplay(const Replay& replay) {
  std::string out = std::string(kMagic) + " " + std::to_string(kFormatVersion) + " seed " +
                    std::to_string(replay.seed);
  if (!replay.startSave.empty()) out += " save " + replay.startSave;
  out += "\n";
  size_t restart = 0;
  size_t input = 0;
  size_t check = 0;
  size_t picture = 0;
  // Each list must already be in frame order. A cursor stops at the first entry whose frame
  // differs from the current one, so an entry out of order, or at or past frameCount, is not
  // written, and nor is anything after it in that list. Every frame is walked, even one with no
  // entries.
  for (int32_t frame = 0; frame < replay.frameCount; ++frame) {
    for (; restart < replay.restarts.size() && replay.restarts[restart].frame == frame; ++restart) {
      out += std::to_string(frame) + " restart " + std::to_string(replay.restarts[restart].seed) +
             "\n";
    }
    for (; input < replay.inputs.size() && replay.inputs[input].frame == frame; ++input) {
      AppendInput(out, replay.inputs[input]);
    }
    for (; check < replay.checkpoints.size() && replay.checkpoints[check].frame == frame; ++check) {
      AppendCheck(out, replay.checkpoints[check]);
    }
    for (; picture < replay.pictures.size() && replay.pictures[picture].frame == frame; ++picture) {
      out += std::to_string(frame) + " picture " + replay.pictures[picture].name + "\n";
    }
  }
  // The end line carries frameCount, which ParseReplay reads back as the frame count.
  out += std::to_string(replay.frameCount) + " end\n";
  return out;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  const std::string text = FormatReplay(replay);
  // The text goes to path.part first, so a failed write leaves path as it was.
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // close flushes the stream, so a failed flush is caught by this test as well.
    if (!out) {
      error = temporary + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    // The temporary file is removed when the rename fails; an error from that removal is not
    // reported.
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

std::string DescribeParty(const std::vector<int32_t>& party) {
  // An empty party is written as "-"; otherwise the ids are joined with commas, so {3, 7} gives
  // "3,7".
  if (party.empty()) return "-";
  std::string out;
  for (int32_t id : party) {
    if (!out.empty()) out += ',';
    out += std::to_string(id);
  }
  return out;
}

std::string FirstDifference(const Checkpoint& expected, const Checkpoint& actual) {
  auto differ = [](const char* what, const std::string& e, const std::string& a) {
    return std::string(what) + ": expected " + e + ", got " + a;
  };
  auto position = [](const Checkpoint& c) {
    std::string out;
    AppendFloat(out, c.leaderX);
    out += ',';
    AppendFloat(out, c.leaderY);
    out += " facing ";
    AppendFloat(out, c.leaderFacing);
    return out;
  };
  if (expected.scene != actual.scene) return differ("scene", expected.scene, actual.scene);
  if (expected.state != actual.state) {
    return differ("scene state", std::to_string(expected.state), std::to_string(actual.state));
  }
  if (expected.party != actual.party) {
    return differ("party", DescribeParty(expected.party), DescribeParty(actual.party));
  }
  // The three floats are compared exactly, and AppendFloat writes them so that they read back
  // unchanged; if any one differs, all three are reported as "x,y facing f".
  if (expected.leaderX != actual.leaderX || expected.leaderY != actual.leaderY ||
      expected.leaderFacing != actual.leaderFacing) {
    return differ("leader position", position(expected), position(actual));
  }
  if (expected.random != actual.random) {
    return differ("random seed", std::to_string(expected.random), std::to_string(actual.random));
  }
  return {};
}

std::string KeyName(int scancode) {
  const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  // A name is used only if SDL reads it back as the same scancode, so every name written parses
  // again; an empty name, or one that does not read back, falls back to '#' and the number.
  if (name && *name && SDL_GetScancodeFromName(name) == scancode) return name;
  std::string out(1, '#');  // appended, not added to a literal: GCC 12 warns of a false overlap
  return out.append(std::to_string(scancode));
}

std::optional<int> KeyFromName(std::string_view name) {
  if (name.starts_with('#')) {
    int scancode = 0;
    // Numbers are taken from 1 to below SDL_NUM_SCANCODES, so "#0" is refused.
    if (!ParseNumber(name.substr(1), scancode) || scancode <= 0 || scancode >= SDL_NUM_SCANCODES) {
      return std::nullopt;
    }
    return scancode;
  }
  if (name.empty() || name.size() > 64) return std::nullopt;
  // SDL needs a zero-terminated string, and the view points into a line, so the name is copied
  // first.
  const std::string copy(name);
  const SDL_Scancode scancode = SDL_GetScancodeFromName(copy.c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) return std::nullopt;
  return static_cast<int>(scancode);
}

}  // namespace replay
