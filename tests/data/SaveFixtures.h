#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SampleMember.h"
#include "TestSupport.h"
#include "data/GameData.h"
#include "data/MemberRecord.h"
#include "data/MonsterDatabase.h"
#include "data/Roster.h"
#include "data/RosterLists.h"
#include "data/SaveFile.h"
#include "engine/files/ArchiveIndex.h"
#include "engine/files/LzssCodec.h"
#include "engine/input/InputDevice.h"
#include "engine/sound/SoundTestSupport.h"
#include "platform/Folders.h"

namespace test {

// The words of a club block that may say other than its lists do.
struct ClubBlockWords {
  std::optional<int32_t> size = std::nullopt;        // as the current version counts it otherwise
  std::optional<int32_t> partyCount = std::nullopt;  // the party's size otherwise
  std::optional<int32_t> clubCount = std::nullopt;   // the club list's size otherwise
};

// A payload put together by hand, little-endian, independent of the game's own writer.
class PayloadBuilder {
 public:
  PayloadBuilder& Header(int32_t word, const std::string& signature) {
    const size_t start = bytes.size();
    I32(word);
    bytes.resize(start + 264, 0);
    std::memcpy(bytes.data() + start + 4, signature.data(), signature.size());
    return *this;
  }
  PayloadBuilder& I32(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  // A save's header, then progress with every section empty and the tail zero.
  PayloadBuilder& EmptyProgress(data::SaveVersion version) {
    Header(data::kSaveHeaderWord, data::SaveSignature(version)).I32(0).I32(0).I32(0).I32(0);
    bytes.resize(bytes.size() + data::TailSize(version), 0);
    return *this;
  }
  PayloadBuilder& U8(uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  // The first size bytes of the record's file form.
  PayloadBuilder& Record(const data::MemberRecord& record, size_t size) {
    const auto encoded = data::EncodeMemberRecord(record);
    bytes.insert(bytes.end(), encoded.begin(), encoded.begin() + static_cast<ptrdiff_t>(size));
    return *this;
  }
  // A club block: the size word, then the two lists of records of recordSize bytes, each led by
  // its count.
  PayloadBuilder& ClubBlock(const std::vector<data::MemberRecord>& party,
                            const std::vector<data::MemberRecord>& club, size_t recordSize,
                            const ClubBlockWords& words = {}) {
    I32(words.size.value_or(static_cast<int32_t>(12 + 568 * (party.size() + club.size()))));
    I32(words.partyCount.value_or(static_cast<int32_t>(party.size())));
    for (const auto& r : party) Record(r, recordSize);
    I32(words.clubCount.value_or(static_cast<int32_t>(club.size())));
    for (const auto& r : club) Record(r, recordSize);
    return *this;
  }

  std::vector<uint8_t> bytes;
};

inline int32_t I32At(std::span<const uint8_t> bytes, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, bytes.subspan(offset, 4).data(), 4);
  return value;
}

// The sample member with flags, and kills and a look that tell records apart where the club's
// members have none.
inline data::MemberRecord Member(int32_t id, const char* surname, uint32_t flags = 0) {
  data::MemberRecord r = SampleClubMember(id, surname, "Taro", static_cast<uint16_t>(id % 32));
  r.kills = 1000 + id;
  r.flags = flags;
  return r;
}

// The game state and the roster over the sample tables, with a clean save folder in the test's
// data home.
class SaveFileTest : public testing::Test {
 protected:
  GameServices services_;
  void SetUp() override {
    engine::ArchiveIndex::Instance()->Build(
        std::filesystem::path(TOLVARINE_GAME_EXECUTABLE).parent_path());
    ClearSaveFolder();
  }
  void TearDown() override { services_.End(); }

  static void ClearSaveFolder() {
    const std::filesystem::path folder = platform::SaveFolder();
    // Only ever inside the test process's own data home.
    ASSERT_EQ(folder.string().rfind(TempDataHome::Path().string(), 0), 0u) << folder;
    std::filesystem::remove_all(folder);
  }
  static std::filesystem::path SavePath(const char* name) { return platform::SaveFolder() / name; }

  // The decoded payload of a file in the save folder, through the game's compressed files.
  static std::optional<std::vector<uint8_t>> ReadPayload(const char* name) {
    std::deque<std::string> folders = {"Tolvarine", "Data"};
    return engine::LzssCodec().ReadCompressedFile(folders, name);
  }
  static void WritePayload(const char* name, std::span<const uint8_t> payload) {
    std::deque<std::string> folders = {"Tolvarine", "Data"};
    ASSERT_TRUE(engine::LzssCodec().WriteCompressedFile(folders, name, payload));
  }

  data::GameData& game() { return *data::GameData::Instance(); }
  static data::Roster& roster() { return *data::Roster::Instance(); }

  // The roster holds these members and no others (as far as its limits let it).
  static void SetRoster(const std::vector<data::MemberRecord>& party,
                        const std::vector<data::MemberRecord>& club) {
    roster().Clear();
    for (const data::MemberRecord& r : party) roster().AddPartyMember(r);
    for (const data::MemberRecord& r : club) roster().AddClubMember(r);
  }

  DataFolder folder_;  // an empty current folder: no loose files
};

}  // namespace test
