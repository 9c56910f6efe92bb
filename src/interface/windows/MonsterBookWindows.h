#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "data/MonsterRecord.h"
#include "engine/text/TextRun.h"
#include "interface/windows/LayoutPage.h"
#include "interface/windows/ListWindow.h"
#include "interface/windows/TextBox.h"

namespace interface {

constexpr const char* kMonsterPack = "monster.qvt";

// The monster book's list of every known monster, twelve to a page, numbered by position from
// 000. Up and down move within the page, left and right turn pages, decide opens the details.
// Page and cursor stay from one opening to the next, brought back into the list when it shrank.
class MonsterRecordWindow : public ListWindow {
 public:
  static constexpr int32_t kRowsPerPage = 12;
  static constexpr int kPointerRoom = 16;

  MonsterRecordWindow();

  // Rebuilds the lists from the monster knowledge; the argument is ignored.
  void Open(const WindowArgument& argument) override;
  void Draw() override;
  int Update() override;
  // Steps to the next (direction above 0) or previous monster across pages and shows it in the
  // top window.
  void Notify(int* direction) override;
  int OnSelect() override { return 0; }
  // Pops the top window.
  int OnCancel() override;

  void BuildPage();
  // The lines of the page shown: "%03d %s" with the position in the list and the name.
  [[nodiscard]] std::string PageText() const;
  void StepNext();
  void StepPrev();

  [[nodiscard]] int32_t Count() const { return static_cast<int32_t>(ids.size()); }
  [[nodiscard]] int32_t LastPage() const;
  [[nodiscard]] int32_t RowsOn(int32_t p) const;

  int32_t page = 0;
  std::vector<std::string> names;
  std::vector<int32_t> ids;  // record indices, ascending
};

// What is known of one monster: the facts whose knowledge bits are set, "????????" for the
// others, its kill count, the known book texts and, once seen, its picture. Left and right walk
// the list under it; decide closes every window, cancel goes back to the list.
class MonsterDetailWindow : public LayoutPage {
 public:
  static constexpr const char* kLayoutFile = "monster.txt";
  static constexpr int kMinWidth = 400;
  static constexpr float kValueColumn = 160.0f;
  static constexpr float kNearColumn = 32.0f;

  MonsterDetailWindow();
  ~MonsterDetailWindow() override = default;

  // The argument is the monster's record index.
  void Open(const WindowArgument& argument) override;
  void Notify(int* index) override;
  void Build() override;
  void Draw() override;
  int Update() override;
  // The monster's knowledge bits; 0 when it has no entry. Read once per build.
  virtual int32_t KnowledgeMask();

  // Sets the picture and fills the eight value texts from a record scaled by its level.
  void BuildValues(const data::MonsterRecord& record, std::vector<std::string>& values);
  // Labels, then value k placed by entry k.
  [[nodiscard]] std::vector<engine::TextRun> MakeRuns(const std::vector<std::string>& values) const;

  int32_t monster = 0;
  std::string picture;              // sprite of the monster pack; empty when no picture is shown
  std::vector<std::string> values;  // what the last build showed
};

// The details of a monster whose new fact was just found: first as it was known before, and after
// a press with the new fact, while a message box below carries the fact's sentence.
class DrumWindow : public MonsterDetailWindow {
 public:
  // Shows monster with previousMask and queues its present bits for the next build.
  void Setup(const std::string& text, int32_t shownMonster, int32_t previousMask);
  void Draw() override;
  // Decide or cancel: the next build (the drum-stop sound when it is the last one), or with
  // nothing left every window closes and -1. Cancel also pops the top window.
  int Update() override;
  // The front of the queue, taken; 0 when it is empty.
  int32_t KnowledgeMask() override;

  // True when a drum window can show the monster: its index lies in the monster book.
  [[nodiscard]] static bool ShowsMonster(int32_t recordIndex);

  std::queue<int32_t> masks;
  std::unique_ptr<MessageTextBox> child;
};

}  // namespace interface
