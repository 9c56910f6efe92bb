#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameData.h"
#include "data/Roster.h"
#include "data/SaveFile.h"
#include "engine/files/LzssCodec.h"
#include "platform/Report.h"

namespace data {
namespace {

constexpr const char* kConfigFile = "game.cfg";
constexpr const char* kSaveFile = "game.dat";
constexpr size_t kPairSize = 8;
constexpr size_t kKeySize = 4;
constexpr size_t kAllySize = 12;
// The sections of the progress, as the lines about them name them.
constexpr const char* kKnowledge = "the monster knowledge";
constexpr const char* kKills = "the kill counts";
constexpr const char* kBeaten = "the beaten stage bosses";
constexpr const char* kAllies = "the boss allies";

std::deque<std::string> SaveFolders() { return {"Tolvarine", "Data"}; }

// The codec is large; one lives for one file.
bool WriteFile(const char* name, const std::vector<uint8_t>& payload) {
  std::deque<std::string> folders = SaveFolders();
  return std::make_unique<engine::LzssCodec>()->WriteCompressedFile(folders, name, payload);
}

// Why a damaged file was refused goes to *error when given, else in a line.
std::optional<std::vector<uint8_t>> ReadFile(const char* name, std::string* error = nullptr) {
  std::deque<std::string> folders = SaveFolders();
  return std::make_unique<engine::LzssCodec>()->ReadCompressedFile(folders, name, error);
}

int32_t CountOf(size_t size) { return static_cast<int32_t>(std::min<size_t>(size, INT32_MAX)); }

// What the reading of the progress found to say: why it stopped, and the first count below 0,
// which is read as none although no game writes one, so what follows it is read out of step.
struct ProgressNotes {
  std::string trouble;
  std::string oddCount;
};

// A count, then entries of entrySize bytes, each handed to read. False, with nothing of this
// section taken and why in the notes, when the count or its entries run past the end; a count of
// 0 or less is empty, the first one below 0 noted.
template <class ReadEntry>
bool ReadSection(PayloadReader& in, const char* section, size_t entrySize, ProgressNotes& notes,
                 ReadEntry&& read) {
  int32_t count = 0;
  if (!in.I32(count)) {
    notes.trouble = std::string("the file ends before ") + section;
    return false;
  }
  const std::string counted = "a count of " + std::to_string(count) + " in " + section;
  if (count < 0 && notes.oddCount.empty()) notes.oddCount = counted;
  if (count <= 0) return true;
  if (!in.Holds(count, entrySize)) {
    notes.trouble = counted + " runs past the end of the file (" +
                    std::to_string(in.Rest().size()) + " bytes are left)";
    return false;
  }
  for (int32_t i = 0; i < count; ++i) read();
  return true;
}

// Reads one int32 that Holds has vouched for.
int32_t Take(PayloadReader& in) {
  int32_t value = 0;
  (void)in.I32(value);
  return value;
}

// The counters after the containers, in the version's form; nothing when they run past the end.
bool ReadTail(PayloadReader& in, SaveVersion version, GameData& game, ProgressNotes& notes) {
  if (!in.Holds(1, TailSize(version))) {
    notes.trouble = std::string("the file ends inside the counters after ") + kAllies;
    return false;
  }
  uint8_t byte = 0;
  if (version != SaveVersion::Unversioned) game.depthBits = Take(in);
  (void)in.U8(game.savedByte);
  if (version == SaveVersion::V1003 || version == SaveVersion::Unversioned) {
    (void)in.U8(byte);
    game.diaryBits = byte;
  } else {
    game.diaryBits = Take(in);
  }
  game.bossBits = Take(in);
  game.talkCounter = Take(in);
  return true;
}

// What stood in the way, after the odd count that may have set the reading out of step.
std::string Refusal(const std::string& oddCount, const std::string& trouble,
                    std::string_view ending) {
  std::string line = oddCount.empty() ? trouble : "after " + oddCount + ", " + trouble;
  line += ending;
  return line;
}

constexpr std::string_view kNotLoaded = "; the save is not loaded";

std::string NoSaveIn(size_t size) {
  return "holds no saved game (" + std::to_string(size) + " bytes unpacked); it is skipped";
}

// The payload of "game.dat" when it begins like a save; otherwise nothing, with why (nothing to
// say of a missing file).
std::optional<std::vector<uint8_t>> ReadSavePayload(std::string& why) {
  auto payload = ReadFile(kSaveFile, &why);
  if (payload && !HasSaveProbe(*payload)) {
    why = NoSaveIn(payload->size());
    payload.reset();
  }
  return payload;
}

}  // namespace

void GameData::SaveConfig() {
  PayloadWriter out;
  AppendSaveHeader(out.bytes, kConfigHeaderWord, ConfigSignature());
  out.I32(joypadDecide);
  out.I32(joypadCancel);
  // Most runs change no setting: a file that already holds these bytes is left as it is, and the
  // exit waits for no flush to disk. What is on disk counts, not what start-up read: the file may
  // have gone or changed since. A damaged file was reported when it was read at start-up.
  std::string reportedAtStartUp;
  if (ReadFile(kConfigFile, &reportedAtStartUp) == out.bytes) return;
  (void)WriteFile(kConfigFile, out.bytes);
}

void GameData::LoadConfig() {
  const auto payload = ReadFile(kConfigFile);
  if (!payload || !HeaderHasSignature(*payload, ConfigSignature(), kConfigPayloadSize)) return;
  PayloadReader in(*payload, kSaveHeaderSize);
  joypadDecide = Take(in);
  joypadCancel = Take(in);
}

// What a read of "game.dat" gave, and the one line there is to say about it (empty when none).
struct GameData::SaveReading {
  bool loaded = false;
  std::string line;
  std::string oddCount;  // as in ProgressNotes
};

void GameData::TellAboutSave(const std::string& reason) {
  if (toldAboutSave_.insert(reason).second) platform::Report(kSaveFile, reason);
}

int32_t GameData::HasSaveFile() {
  if (saveRefused_) return 0;
  std::string why;
  if (ReadSavePayload(why)) return 1;
  if (!why.empty()) TellAboutSave(why);
  return 0;
}

bool GameData::SaveGame() {
  PayloadWriter out;
  AppendSaveHeader(out.bytes, kSaveHeaderWord, SaveSignature(SaveVersion::V1006));
  out.I32(CountOf(monsterKnowledge.size()));
  for (const auto& [index, bits] : monsterKnowledge) {
    out.I32(index);
    out.I32(bits);
  }
  out.I32(CountOf(killCounts.size()));
  for (const auto& [number, count] : killCounts) {
    out.I32(number);
    out.I32(count);
  }
  out.I32(CountOf(beatenStageBosses.size()));
  for (int32_t key : beatenStageBosses) out.I32(key);
  out.I32(CountOf(bossAllies.size()));
  for (const auto& [index, values] : bossAllies) {
    out.I32(index);
    out.I32(values.first);
    out.I32(values.second);
  }
  out.I32(depthBits);
  out.U8(savedByte);
  out.I32(diaryBits);
  out.I32(bossBits);
  out.I32(talkCounter);
  out.Append(Roster::Instance()->Serialize());
  if (!WriteFile(kSaveFile, out.bytes)) return false;
  // A new file: whatever was refused or said of the old one no longer holds.
  saveRefused_ = false;
  toldAboutSave_.clear();
  return true;
}

GameData::SaveReading GameData::ReadSave() {
  ResetForNewGame();
  firstStarCountdown = 0;
  SaveReading reading;
  const auto payload = ReadSavePayload(reading.line);
  if (!payload) return reading;
  const std::optional<SaveVersion> version = MatchSaveVersion(*payload);
  if (!version) {
    reading.line = "holds a save of a version this game does not read; it is skipped";
    return reading;
  }
  PayloadReader in(*payload, kSaveHeaderSize);
  ProgressNotes notes;
  const bool progressRead =
      ReadSection(in, kKnowledge, kPairSize, notes,
                  [&] {
                    const int32_t index = Take(in);
                    monsterKnowledge[index] = Take(in);
                  }) &&
      ReadSection(in, kKills, kPairSize, notes,
                  [&] {
                    const int32_t number = Take(in);
                    killCounts[number] = Take(in);
                  }) &&
      ReadSection(in, kBeaten, kKeySize, notes, [&] { beatenStageBosses.insert(Take(in)); }) &&
      ReadSection(in, kAllies, kAllySize, notes,
                  [&] {
                    const int32_t index = Take(in);
                    const int32_t first = Take(in);
                    bossAllies[index] = {first, Take(in)};
                  }) &&
      ReadTail(in, *version, *this, notes);
  reading.oddCount = notes.oddCount;
  if (!progressRead) {
    reading.line = Refusal(notes.oddCount, notes.trouble, kNotLoaded);
    return reading;
  }
  // The roster from the club block; a cut block keeps what it holds, a damaged one changes
  // nothing.
  const Roster::RestoreOutcome club = Roster::Instance()->Restore(*version, in.Rest());
  switch (club.state) {
    case Roster::BlockState::Whole:
      reading.loaded = true;
      break;
    case Roster::BlockState::Cut:
      reading.loaded = true;
      reading.line = "the club ends early; " + std::to_string(club.kept) +
                     (club.kept == 1 ? " member was kept" : " members were kept");
      break;
    case Roster::BlockState::Damaged:
      reading.line = Refusal(
          notes.oddCount, "the club holds " + club.damage + ", which no game writes", kNotLoaded);
      break;
  }
  return reading;
}

bool GameData::LoadGame() {
  const SaveReading reading = ReadSave();
  if (!reading.line.empty()) TellAboutSave(reading.line);
  return reading.loaded;
}

bool GameData::ContinueGame() {
  SaveReading reading = ReadSave();
  // The school needs someone to walk it.
  if (reading.loaded && Roster::Instance()->PartySize() == 0) {
    reading.loaded = false;
    reading.line = Refusal(reading.oddCount, "the club has no party", "; it cannot be continued");
  }
  if (!reading.loaded) {
    saveRefused_ = true;
    // Gone since the title looked.
    if (reading.line.empty()) reading.line = "can no longer be read; it cannot be continued";
  }
  if (!reading.line.empty()) TellAboutSave(reading.line);
  return reading.loaded;
}

}  // namespace data
