// "game.dat": the input as the save's payload, read by the game state and the roster as a continue
// from the title reads it, then saved and read back; and the input as the whole file, compressed
// stream and all.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "data/GameData.h"
#include "data/Roster.h"
#include "data/SaveFile.h"
#include "engine/files/CompressedFile.h"
#include "engine/files/LzssCodec.h"

namespace {

constexpr const char* kSaveFile = "game.dat";

// What a load gives, to compare two loads.
struct Loaded {
  // Each field copies game state that a load fills, and the defaulted == compares them all, member
  // by member.
  std::map<int32_t, data::MonsterKnowledge> monsterKnowledge;
  std::map<int32_t, int32_t> killCounts;
  std::set<int32_t> beatenStageBosses;
  std::map<int32_t, data::GameData::BossAllyValues> bossAllies;
  // The scalar fields packed into one vector in a fixed order, so they compare in a single check.
  std::vector<int32_t> counters;
  std::vector<data::MemberRecord> members;

  bool operator==(const Loaded&) const = default;
};

Loaded Snapshot(const data::GameData& game) {
  Loaded loaded{game.monsterKnowledge,
                game.killCounts,
                game.beatenStageBosses,
                game.bossAllies,
                {game.depthBits, game.savedByte, game.diaryBits, game.bossBits, game.talkCounter},
                {}};
  const data::Roster& roster = *data::Roster::Instance();
  // Party members come first and then the club list; the comparison is order-sensitive, so a
  // reload that reorders members counts as a mismatch.
  for (const auto& record : roster.party()) loaded.members.push_back(*record);
  loaded.members.insert(loaded.members.end(), roster.clubList().begin(), roster.clubList().end());
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InputScope scope;
  const std::span<const uint8_t> payload = fuzz::BytesOf(data, size);
  engine::LzssCodec codec;
  // The input is wrapped as the LZSS-compressed save, so the load sees it as the decoded payload.
  // The raw bytes are written as the whole file only later.
  fuzz::WriteSaveFile(kSaveFile, engine::MakeCompressedFile(codec, kSaveFile, payload));

  data::GameData& game = *data::GameData::Instance();
  // HasSaveFile gives an int, so the signature probe is mapped to 1 or 0 before comparing.
  fuzz::Check(game.HasSaveFile() == (data::HasSaveProbe(payload) ? 1 : 0),
              "a save is told by the front of its signature");
  if (game.LoadGame()) {
    fuzz::Check(data::MatchSaveVersion(payload).has_value(),
                "only a save of a known version loads");
    const data::Roster& roster = *data::Roster::Instance();
    fuzz::Check(roster.PartySize() <= data::Roster::kMaxPartySize &&
                    roster.PartySize() + roster.ClubSize() <= data::Roster::kMaxMembers,
                "the roster stays in its bounds");
    const Loaded first = Snapshot(game);
    // Ids are gathered across both party and club, so a duplicate shared between the two lists is
    // caught too.
    std::set<int32_t> ids;
    for (const data::MemberRecord& member : first.members) {
      fuzz::Check(member.id >= 1 && member.id <= data::Roster::kMaxCharacterId,
                  "a loaded member has an id a game gives");
      fuzz::Check(ids.insert(member.id).second, "no two loaded members share an id");
    }
    // The round trip: the loaded state is saved, loaded again and compared with the first
    // snapshot.
    fuzz::Check(game.SaveGame(), "what was loaded is saved");
    fuzz::Check(game.LoadGame(), "what was saved loads");
    fuzz::Check(Snapshot(game) == first, "a save of a load loads the same");
  }

  // Now the raw input is the whole file, compressed stream included; the results are ignored, and
  // only a crash or an escaping exception counts.
  fuzz::WriteSaveFile(kSaveFile, payload);
  (void)game.HasSaveFile();
  (void)game.LoadGame();
  return 0;
}
