/*
 * Turns a dungeon's line of monsterdata.txt into facts about monsters that can be told.
 * LoadFactRanges picks line n for dungeon n, and ParseFactRanges cuts it into up to three
 * inclusive ranges of numbers. FactCandidates turns those ranges into record indices clipped to
 * the book, and can skip monsters whose every fact is known. TellableFacts lists the fact bits
 * still unknown for one index, and FactSentence prints one of them. Faults in the file go through
 * a once-a-run report, so repeated floors do not repeat them; LinkSameNamedRecords separately
 * pairs records that share a name.
 */
#include "data/MonsterFacts.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <optional>

#include "engine/files/ArchiveIndex.h"
#include "engine/files/TableReports.h"
#include "engine/files/TextNumbers.h"
#include "engine/files/TextReader.h"
#include "platform/Sjis.h"

namespace data {
namespace {

// The next field after any delimiters, up to the next delimiter; nothing when the line is spent.
std::optional<std::string_view> NextToken(std::optional<std::string_view>& cursor,
                                          std::string_view delimiters) {
  // Leading delimiters are stepped over first, so for "-3" the first end read is "3".
  while (cursor && !cursor->empty() && delimiters.find(cursor->front()) != std::string_view::npos) {
    cursor->remove_prefix(1);
  }
  // A spent or null cursor gives nothing, which ParseFactRanges takes as the end of the list.
  if (!cursor || cursor->empty()) return std::nullopt;
  return engine::SplitToken(cursor, delimiters);
}

// Said of the file once a run, however often a floor or a negotiation reads it.
void Tell(const std::string& reason) {
  engine::ArchiveIndex::Instance()->TellOnce(kFactRangesFileName, kFactRangesFileName, reason);
}

// Three ranges of monster numbers, "first-last" each.
bool IsWholeRangeLine(std::string_view line) {
  const std::vector<std::string_view> ranges = engine::CutFields(line, ",");
  // Fields past the third are not checked: "1-2,3-4,5-6,7-8" still passes, and ParseFactRanges
  // reads only three ranges.
  if (ranges.size() < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<std::string_view> ends = engine::CutFields(ranges[i], "-");
    // Each range must split into exactly two integer ends, so "5" or "1-2-3" fails.
    if (ends.size() != 2 || !engine::IsInteger(ends[0]) || !engine::IsInteger(ends[1])) {
      return false;
    }
  }
  return true;
}

// The low 32 bits, as the sentences print them.
std::string Low32(int64_t value) {
  // The unsigned cast keeps the low bits and the signed cast reads them as two's complement:
  // 4294967301 prints 5 and 4294967295 prints -1.
  return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// A text of to's is replaced only where it is empty; texts that are already there are never
// overwritten.
void FillEmptyTexts(MonsterRecord& to, const MonsterRecord& from) {
  for (size_t t = 0; t < to.texts.size(); ++t) {
    if (to.texts[t].empty()) to.texts[t] = from.texts[t];
  }
}

}  // namespace

std::vector<FactRange> ParseFactRanges(std::string_view line) {
  std::vector<FactRange> ranges;
  std::optional<std::string_view> cursor = line;
  for (int i = 0; i < 3; ++i) {
    const auto first = NextToken(cursor, "-");
    const auto last = NextToken(cursor, ",");
    // For example, "1-5,8" gives only {1,5}, because the 8 has no end.
    if (!first || !last) break;
    ranges.push_back({engine::Atoi(*first), engine::Atoi(*last)});
  }
  return ranges;
}

std::vector<FactRange> LoadFactRanges(int32_t dungeon) {
  std::deque<std::string> lines;
  const bool found = engine::LoadLines(kFactRangesFileName, lines);
  // dungeon is 1-based: dungeon 1 reads lines[0], and zero, a negative number or a number past the
  // last line gives no ranges.
  if (dungeon < 1 || static_cast<size_t>(dungeon) > lines.size()) {
    // Asked at every floor and every negotiation; an empty file the reader has told of.
    if (!found) {
      Tell("is missing; no monster facts are told");
    } else if (!lines.empty()) {
      Tell("has no line for dungeon " + std::to_string(dungeon) +
           "; no monster facts are told there");
    }
    return {};
  }
  const std::string& line = lines[static_cast<size_t>(dungeon) - 1];
  // A malformed line is reported as a table row but still parsed, so its leading whole ranges are
  // kept.
  if (!IsWholeRangeLine(line)) {
    engine::ReportTableRow(kFactRangesFileName, static_cast<size_t>(dungeon), line,
                           "needs three ranges of monster numbers, first-last; read as far as "
                           "they go");
  }
  return ParseFactRanges(line);
}

std::vector<int32_t> FactCandidates(const std::vector<FactRange>& ranges, int32_t recordCount,
                                    const std::map<int32_t, MonsterKnowledge>* knowledge) {
  std::vector<int32_t> candidates;
  for (const FactRange& range : ranges) {
    // Clipped to the book, so a stray number neither reaches past the records nor makes a huge
    // list.
    const int32_t first = std::max(range.first, 1);
    const int32_t last = std::min(range.last, recordCount);
    // For example, range 0-7 in a book of 5 clips to 1-5, is told once, and yields indices 0 to 4.
    // A reversed range such as 9-3 yields nothing and is not told.
    if (range.first <= range.last && (first != range.first || last != range.last)) {
      Tell("monsters " + std::to_string(range.first) + " to " + std::to_string(range.last) +
           " lie partly outside the book of " + std::to_string(recordCount) + "; left out");
    }
    for (int32_t number = first; number <= last; ++number) {
      const int32_t index = number - 1;
      if (knowledge) {
        const auto known = knowledge->find(index);
        // Only a monster with all eight fact bits is skipped; kRegistered and kPictureShown do not
        // count toward it.
        if (known != knowledge->end() &&
            (known->second & knowledge::kAllFacts) == knowledge::kAllFacts) {
          continue;
        }
      }
      // Overlapping ranges push the same index twice.
      candidates.push_back(index);
    }
  }
  return candidates;
}

std::vector<MonsterKnowledge> TellableFacts(const std::map<int32_t, MonsterKnowledge>& knowledge,
                                            int32_t recordIndex, bool filter) {
  MonsterKnowledge known = 0;
  if (filter) {
    const auto entry = knowledge.find(recordIndex);
    if (entry != knowledge.end()) known = entry->second;
  }
  std::vector<MonsterKnowledge> facts;
  // Walks the single bits 0x01 to 0x80 in order, so level comes first and book text 3 last.
  for (MonsterKnowledge fact = knowledge::kLevel; fact <= knowledge::kText3; fact <<= 1) {
    if ((known & fact) == 0) facts.push_back(fact);
  }
  return facts;
}

std::string FactSentence(const MonsterRecord& scaled, MonsterKnowledge fact) {
  switch (fact) {
    case knowledge::kLevel:
      // Numbers print through Low32, so values past 32 bits wrap.
      return scaled.name + SJIS("のレベルは") + Low32(scaled.level);
    case knowledge::kHp:
      return scaled.name + SJIS("のＨＰは") + Low32(scaled.hp);
    case knowledge::kAttack:
      return scaled.name + SJIS("の攻撃力は") + Low32(scaled.attack);
    case knowledge::kMagic:
      return scaled.name + SJIS("の魔力は") + Low32(scaled.magic);
    case knowledge::kSpeed:
      return scaled.name + SJIS("の素早さは") + Low32(scaled.speed);
    case knowledge::kText1:
      return scaled.name + SJIS("は") + scaled.texts[0];
    case knowledge::kText2:
      return scaled.name + SJIS("は") + scaled.texts[1];
    case knowledge::kText3:
      return scaled.name + SJIS("は") + scaled.texts[2];
    default:
      return {};
  }
}

std::map<int32_t, int32_t> LinkSameNamedRecords(std::vector<MonsterRecord>& records) {
  std::map<int32_t, int32_t> partners;
  // Capped at INT32_MAX so the int32 indices cannot overflow.
  const auto count = static_cast<int32_t>(std::min<size_t>(records.size(), INT32_MAX));
  for (int32_t i = 0; i < count; ++i) {
    for (int32_t j = i + 1; j < count; ++j) {
      MonsterRecord& earlier = records[static_cast<size_t>(i)];
      MonsterRecord& later = records[static_cast<size_t>(j)];
      // Two records with the same number are not linked, even when their names match.
      if (earlier.number == later.number || earlier.name != later.name) continue;
      // Later matches overwrite partners[i], so i ends linked to its last same-named record: with
      // records 0, 2 and 5 sharing a name, partners is {0:5, 2:5}.
      partners[i] = j;
      // After both fills, each slot empty in one record takes the other's text; where both records
      // have a text, each keeps its own.
      FillEmptyTexts(later, earlier);
      FillEmptyTexts(earlier, later);
    }
  }
  return partners;
}

}  // namespace data
