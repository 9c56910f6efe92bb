#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <string>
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

// A count, then entries of entrySize bytes, each handed to read. False, with nothing of this
// section taken, when the count or its entries run past the end; a count of 0 or less is empty.
template <class ReadEntry>
bool ReadSection(PayloadReader& in, size_t entrySize, ReadEntry&& read) {
  int32_t count = 0;
  if (!in.I32(count)) return false;
  if (count <= 0) return true;
  if (!in.Holds(count, entrySize)) return false;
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
bool ReadTail(PayloadReader& in, SaveVersion version, GameData& game) {
  if (!in.Holds(1, TailSize(version))) return false;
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

// The roster from the save's club block, with a line when the block is cut or damaged; false
// when it is damaged and the roster stays as it was.
bool RestoreRoster(SaveVersion version, std::span<const uint8_t> block) {
  const Roster::RestoreOutcome club = Roster::Instance()->Restore(version, block);
  switch (club.state) {
    case Roster::BlockState::Whole:
      return true;
    case Roster::BlockState::Cut:
      platform::Report(kSaveFile, "the club ends early; " + std::to_string(club.kept) +
                                      (club.kept == 1 ? " member was kept" : " members were kept"));
      return true;
    case Roster::BlockState::Damaged:
      platform::Report(kSaveFile, "the club holds " + club.damage +
                                      ", which no game writes; the save is not loaded");
      return false;
  }
  return false;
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

bool GameData::CarriesSave(std::span<const uint8_t> payload) {
  if (HasSaveProbe(payload)) return true;
  // The title asks at every visit; once a run is enough.
  if (!notASaveReported_) {
    platform::Report(kSaveFile, "holds no saved game (" + std::to_string(payload.size()) +
                                    " bytes unpacked); it is skipped");
    notASaveReported_ = true;
  }
  return false;
}

int32_t GameData::HasSaveFile() {
  const auto payload = ReadFile(kSaveFile);
  return payload && CarriesSave(*payload) ? 1 : 0;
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
  return WriteFile(kSaveFile, out.bytes);
}

bool GameData::LoadGame() {
  ResetForNewGame();
  firstStarCountdown = 0;
  const auto payload = ReadFile(kSaveFile);
  if (!payload) return false;
  if (!CarriesSave(*payload)) return false;
  const std::optional<SaveVersion> version = MatchSaveVersion(*payload);
  if (!version) return false;
  PayloadReader in(*payload, kSaveHeaderSize);
  const bool progressRead =
      ReadSection(in, kPairSize,
                  [&] {
                    const int32_t index = Take(in);
                    monsterKnowledge[index] = Take(in);
                  }) &&
      ReadSection(in, kPairSize,
                  [&] {
                    const int32_t number = Take(in);
                    killCounts[number] = Take(in);
                  }) &&
      ReadSection(in, kKeySize, [&] { beatenStageBosses.insert(Take(in)); }) &&
      ReadSection(in, kAllySize,
                  [&] {
                    const int32_t index = Take(in);
                    const int32_t first = Take(in);
                    bossAllies[index] = {first, Take(in)};
                  }) &&
      ReadTail(in, *version, *this);
  if (!progressRead) {
    platform::Report("game.dat", "ends early; only its beginning was loaded");
    return false;
  }
  return RestoreRoster(*version, in.Rest());
}

}  // namespace data
