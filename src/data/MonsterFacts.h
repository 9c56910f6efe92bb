#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/MonsterKnowledge.h"
#include "data/MonsterRecord.h"

namespace data {

// An inclusive range of 1-based monster numbers.
struct FactRange {
  int32_t first = 0;
  int32_t last = 0;
  bool operator==(const FactRange&) const = default;
};

constexpr const char* kFactRangesFileName = "monsterdata.txt";

// The ranges of one line, "a-b,c-d,e-f"; a range without its end ends the list.
[[nodiscard]] std::vector<FactRange> ParseFactRanges(std::string_view line);

// The ranges of dungeon n, line n of the file. A dungeon without its line has no monster to tell
// of: no ranges, and the file's fault told once a run.
[[nodiscard]] std::vector<FactRange> LoadFactRanges(int32_t dungeon);

// The record indices (number - 1) of every number of the ranges, in range order, repeats kept.
// Numbers outside the book are left out, told once a run. With knowledge given, monsters
// whose every fact is known are left out too.
std::vector<int32_t> FactCandidates(const std::vector<FactRange>& ranges, int32_t recordCount,
                                    const std::map<int32_t, MonsterKnowledge>* knowledge);

// The fact bits, level first, that can still be told of a monster: the ones it lacks when
// filtering and it has an entry, otherwise all eight.
std::vector<MonsterKnowledge> TellableFacts(const std::map<int32_t, MonsterKnowledge>& knowledge,
                                            int32_t recordIndex, bool filter);

// "<name>のレベルは12" and the like, from a record already scaled by its level. Empty for a bit
// that is no single fact.
std::string FactSentence(const MonsterRecord& scaled, MonsterKnowledge fact);

// Links every record to the last later record of the same name (and another number), and lets
// each pair fill the other's empty book texts. The partners, by record index.
std::map<int32_t, int32_t> LinkSameNamedRecords(std::vector<MonsterRecord>& records);

}  // namespace data
