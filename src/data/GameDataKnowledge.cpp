/*
 * Keeps per-monster knowledge bits and reveals random monster facts. AddMonsterKnowledge ORs bits
 * into monsterKnowledge and, for book texts, also into the record linked by sameNamePartners_, so
 * LinkSameNamedMonsters must run before that link can take effect. HasUnrevealedMonsterFact and
 * RevealMonsterFact build the same candidate list from the dungeon's fact ranges and draw from the
 * shared RandomGenerator.
 */
#include <algorithm>
#include <climits>

#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterFacts.h"
#include "engine/RandomGenerator.h"

namespace data {
namespace {

int32_t RecordCount() {
  const size_t size = MonsterDatabase::Instance()->records().size();
  // Clamps the count so that more than INT32_MAX records still give a valid int32_t.
  return static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
}

}  // namespace

int32_t GameData::AddMonsterKnowledge(int32_t recordIndex, MonsterKnowledge bits) {
  // Any addition also sets kRegistered, so a record with any known fact counts as registered.
  const MonsterKnowledge marked = bits | knowledge::kRegistered;
  MonsterKnowledge& entry = monsterKnowledge[recordIndex];
  const MonsterKnowledge before = entry;
  entry |= marked;
  if ((bits & knowledge::kBookTexts) != 0) {
    const auto partner = sameNamePartners_.find(recordIndex);
    // The partner receives every added bit, not only the book-text ones.
    if (partner != sameNamePartners_.end()) monsterKnowledge[partner->second] |= marked;
  }
  // Gives back the bits held before this call, so a caller can tell which ones are new.
  return before;
}

void GameData::LinkSameNamedMonsters() {
  sameNamePartners_ = LinkSameNamedRecords(MonsterDatabase::Instance()->records());
}

int32_t GameData::HasUnrevealedMonsterFact(int32_t dungeon, int32_t filter) {
  const std::vector<int32_t> candidates =
      FactCandidates(LoadFactRanges(dungeon), RecordCount(), filter ? &monsterKnowledge : nullptr);
  if (candidates.empty()) return 0;
  const auto count = static_cast<int32_t>(candidates.size());
  // Only one randomly drawn candidate is checked, so the answer can differ between calls, and each
  // call advances the shared generator.
  const int32_t candidate =
      candidates[static_cast<size_t>(engine::RandomGenerator::Instance()->NextBelow(count))];
  return TellableFacts(monsterKnowledge, candidate, filter != 0).empty() ? 0 : 1;
}

int32_t GameData::RevealMonsterFact(std::string& text, int32_t dungeon, int32_t filter,
                                    int32_t& previous) {
  const std::vector<int32_t> candidates =
      FactCandidates(LoadFactRanges(dungeon), RecordCount(), filter ? &monsterKnowledge : nullptr);
  if (candidates.empty()) return -1;
  engine::RandomGenerator& random = *engine::RandomGenerator::Instance();
  const int32_t candidate =
      candidates[static_cast<size_t>(random.NextBelow(static_cast<int32_t>(candidates.size())))];
  const std::vector<MonsterKnowledge> facts =
      TellableFacts(monsterKnowledge, candidate, filter != 0);
  const MonsterKnowledge fact =
      facts.at(static_cast<size_t>(random.NextBelow(static_cast<int32_t>(facts.size()))));
  previous = AddMonsterKnowledge(candidate, fact | knowledge::kRegistered);
  MonsterRecord record;
  MonsterDatabase::Instance()->CopyRecord(record, candidate);
  // Scales the copy, not the database record: hp 30 at level 4 gives 120, and attack 25 at level 4
  // gives 25*4/10 = 10.
  ScaleMonsterRecord(record);
  text = FactSentence(record, fact);
  // The 0-based record index of the revealed monster, or -1 when there is no candidate.
  return candidate;
}

}  // namespace data
