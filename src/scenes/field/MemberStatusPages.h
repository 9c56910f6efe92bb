#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/MemberRecord.h"
#include "engine/text/TextRun.h"
#include "interface/windows/LayoutPage.h"

namespace scenes {

// part as a whole percent of total, truncated and held to 0 to 100; 0 when total is 0 or less.
// Computed wide enough that no count the save file can hold overflows.
[[nodiscard]] int32_t SharePercent(int64_t part, int64_t total);
// Appends the share of part in total followed by "%".
void AppendPercent(std::vector<std::string>& values, int64_t part, int64_t total);

// The first status page of the party member at the club's cursor: name and title, level, HP and
// charge, the battle statistics, experience, liking and equipment. Left and right walk the party;
// decide opens the second page, cancel closes this one.
class MemberStatusPage1 : public interface::LayoutPage {
 public:
  static constexpr const char* kLayoutFile = "statuswnd1.txt";
  static constexpr size_t kValueCount = 13;
  static constexpr uint32_t kTitleColour = 0xFFFFFF00;
  static constexpr uint32_t kNoTitleColour = 0xFFAFDFE4;

  MemberStatusPage1();

  void Build() override;
  int Update() override;
  void Notify(int* /*argument*/) override { Build(); }

  // The runs Build renders for record: name, title, the labels and the values.
  [[nodiscard]] std::vector<engine::TextRun> MakeRuns(const data::MemberRecord& record) const;

  static void BuildValues(const data::MemberRecord& record, std::vector<std::string>& values);
  // The shares of the seven actions (charge before guard), then battles fought and kills.
  static void BuildBattleHistoryValues(const data::MemberRecord& record,
                                       std::vector<std::string>& values);
};

// The second status page: how often each action was chosen, the critical rates of sword and gun,
// battles and kills. Left and right walk the party and rebuild the first page under it; decide
// closes every window, cancel goes back to the first page.
class MemberStatusPage2 : public interface::LayoutPage {
 public:
  static constexpr const char* kLayoutFile = "statuswnd2.txt";
  static constexpr size_t kValueCount = 9;

  MemberStatusPage2();

  void Build() override;
  int Update() override;

  [[nodiscard]] std::vector<engine::TextRun> MakeRuns(const data::MemberRecord& record) const;
  // "(クリティカル%3d%%)" of hits out of times chosen.
  [[nodiscard]] static std::string CriticalText(int64_t hits, int64_t chosen);
};

}  // namespace scenes
