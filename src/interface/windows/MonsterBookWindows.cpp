/*
 * Shows the monster book. The record list takes every entry of the game data's monster knowledge
 * that indexes the monster database and pages it twelve to a page. Decide opens the detail window
 * with the record index. The detail window copies and scales that record, hides each fact whose
 * knowledge bit is clear, and lays the eight values out by its layout file. Left or right in the
 * details notifies the list beneath it. The list steps its cursor and then notifies the top window
 * with the new index, which rebuilds. DrumWindow feeds two masks through a queue, so its builds
 * show the monster before and after a new fact.
 */
#include "interface/windows/MonsterBookWindows.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "data/GameData.h"
#include "data/MonsterDatabase.h"
#include "data/MonsterKnowledge.h"
#include "engine/graphics/PackRegistry.h"
#include "engine/input/InputDevice.h"
#include "engine/text/TextImage.h"
#include "interface/effects/SoundEvents.h"
#include "interface/menus/MenuSystem.h"
#include "interface/windows/WindowDrawing.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace interface {

namespace {

constexpr const char* kUnknown = "????????";
constexpr float kPictureLeft = 192.0f;
constexpr float kPictureTop = 16.0f;
constexpr float kPictureSide = 160.0f;

const engine::InputState& Pressed() { return engine::InputDevice::Instance()->pressedState; }

// A monster with no knowledge entry counts as knowing nothing.
int32_t KnownBits(int32_t recordIndex) {
  const auto& known = data::GameData::Instance()->monsterKnowledge;
  const auto entry = known.find(recordIndex);
  return entry == known.end() ? 0 : entry->second;
}

std::string RowLabel(int32_t position) {
  std::array<char, 16> number{};
  // The label is the position in the list, not the record index. For example, 5 gives "005 ".
  std::snprintf(number.data(), number.size(), "%03d ", position);
  return number.data();
}

}  // namespace

MonsterRecordWindow::MonsterRecordWindow() {
  x = 64;
  y = 48;
}

int32_t MonsterRecordWindow::LastPage() const {
  // For example, 25 monsters give (25 - 1) / 12 = 2, so pages 0 to 2. 12 give 0, and none give 0.
  return Count() == 0 ? 0 : (Count() - 1) / kRowsPerPage;
}

int32_t MonsterRecordWindow::RowsOn(int32_t p) const {
  // For example, with 25 monsters page 2 holds 25 - 24 = 1 row. Page 3 would give -11, which is
  // clamped to 0.
  return std::clamp(Count() - kRowsPerPage * p, 0, kRowsPerPage);
}

void MonsterRecordWindow::Open(const WindowArgument& /*argument*/) {
  packName = kMonsterPack;
  names.clear();
  ids.clear();
  const std::vector<data::MonsterRecord>& records = data::MonsterDatabase::Instance()->records();
  size_t skipped = 0;
  for (const auto& [index, bits] : data::GameData::Instance()->monsterKnowledge) {
    // Indices outside the database are counted and skipped, so names and ids stay parallel and
    // every id indexes a record.
    if (index < 0 || static_cast<size_t>(index) >= records.size()) {
      ++skipped;
      continue;
    }
    names.push_back(records[static_cast<size_t>(index)].name);
    ids.push_back(index);
  }
  if (skipped > 0) {
    platform::Report("monster book", std::to_string(skipped) +
                                         " known monster(s) outside the monster database left out");
  }
  // A new game may have emptied the knowledge since the list was last open.
  page = std::clamp(page, 0, LastPage());
  // max keeps the cursor at 0 rather than -1 when nothing is known.
  cursor = std::clamp(cursor, 0, std::max(RowsOn(page) - 1, 0));
  TakeContent(kListImageSize, kListImageSize).ClearAll();
  BuildPage();
}

std::string MonsterRecordWindow::PageText() const {
  std::string text;
  const int32_t first = kRowsPerPage * page;
  for (int32_t r = first; r < first + RowsOn(page); ++r) {
    if (r > first) text += "\r\n";
    text += RowLabel(r) + names.at(static_cast<size_t>(r));
  }
  return text;
}

void MonsterRecordWindow::BuildPage() {
  // rows mirrors the page, so ListWindow's row count matches what is shown.
  rows.clear();
  const int32_t first = kRowsPerPage * page;
  for (int32_t r = first; r < first + RowsOn(page); ++r) {
    rows.push_back(names.at(static_cast<size_t>(r)));
  }
  if (!content) return;
  content->ClearAll();
  const std::string text = PageText();
  content->Typewrite(text, engine::kTextFontHeight);
  rect = engine::TextImage::MeasureTextBlock(text, engine::kTextFontHeight);
  rect.right += kPointerRoom;
}

void MonsterRecordWindow::Draw() {
  const engine::Vec2 at{x, y};
  const engine::IntRect framed{rect.left - kPointerRoom, rect.top, rect.right, rect.bottom};
  DrawWindowFrame(framed, kWindowLayer, nullptr, &at);
  if (content) content->Draw(kWindowLayer, nullptr, &at, 1.0f);
  const engine::Vec2 pointer{x + static_cast<float>(rect.left - kPointerRoom),
                             y + static_cast<float>(rect.top + kListRowHeight * cursor)};
  DrawPointer(nullptr, &pointer);
}

int MonsterRecordWindow::Update() {
  const engine::InputState& pressed = Pressed();
  // With nothing known there is no row to move to, no page to turn and nothing to open.
  if (Count() > 0) {
    const int32_t rowsHere = RowsOn(page);
    // Moving up or down wraps within the page only. On a page with one row the cursor stays 0.
    if (pressed.y < 0 && --cursor < 0) cursor = rowsHere - 1;
    if (pressed.y > 0 && ++cursor >= rowsHere) cursor = 0;
    if (pressed.x != 0) {
      if (pressed.x < 0) page = page == 0 ? LastPage() : page - 1;
      if (pressed.x > 0) page = page >= LastPage() ? 0 : page + 1;
      // After a turn, the cursor moves onto the new page's last row if that page is shorter. For
      // example, cursor 10 on a page turn to a 1-row page gives 0. Count > 0 keeps that last row
      // at 0 or above.
      cursor = std::min(cursor, RowsOn(page) - 1);
      BuildPage();
    }
    // This runs in the same frame after any move or turn, so it opens the monster the pointer now
    // shows.
    if (pressed.buttons[0]) {
      PlaySoundEvent(DecideSoundEvent());
      MenuSystem& menus = *MenuSystem::Instance();
      // The row's index is 12 * page + cursor. For example, page 1, cursor 3 is ids[15].
      menus.OpenWindow(menus.monsterDetailWindow,
                       ids.at(static_cast<size_t>(kRowsPerPage) * static_cast<size_t>(page) +
                              static_cast<size_t>(cursor)));
      return OnSelect();
    }
  }
  if (pressed.buttons[1]) return OnCancel();
  return 0;
}

int MonsterRecordWindow::OnCancel() {
  MenuSystem::Instance()->PopWindow();
  return 0;
}

void MonsterRecordWindow::StepNext() {
  if (Count() == 0) return;
  // Stepping past the last row goes to row 0 of the next page, and from the last page back to page
  // 0.
  if (++cursor < RowsOn(page)) return;
  page = page >= LastPage() ? 0 : page + 1;
  cursor = 0;
  BuildPage();
}

void MonsterRecordWindow::StepPrev() {
  if (Count() == 0) return;
  if (--cursor >= 0) return;
  page = page == 0 ? LastPage() : page - 1;
  // Stepping before row 0 lands on the last row of the previous page, and from page 0 on the last
  // page.
  cursor = RowsOn(page) - 1;
  BuildPage();
}

void MonsterRecordWindow::Notify(int* direction) {
  if (!direction || Count() == 0) return;
  if (*direction > 0) StepNext();
  if (*direction < 0) StepPrev();
  Window* top = MenuSystem::Instance()->TopWindow();
  // Only the details above are told; the list itself would only step again.
  if (!top || top == this) return;
  // The number passed on is the record index, which MonsterDetailWindow::Notify takes as its
  // monster.
  int index = ids.at(static_cast<size_t>(kRowsPerPage) * static_cast<size_t>(page) +
                     static_cast<size_t>(cursor));
  top->Notify(&index);
}

MonsterDetailWindow::MonsterDetailWindow() {
  x = 80;
  y = 64;
  // The layout is loaded once per window object, not on every Open.
  LoadLayout(kLayoutFile);
}

void MonsterDetailWindow::Open(const WindowArgument& argument) {
  const int index = std::get<int>(argument);
  // This takes the image itself instead of going through LayoutPage::Open, because monster must be
  // set before Build.
  TakeContent(kPageImageSize, kPageImageSize);
  monster = index;
  Build();
}

void MonsterDetailWindow::Notify(int* index) {
  if (!index) return;
  monster = *index;
  Build();
}

int32_t MonsterDetailWindow::KnowledgeMask() { return KnownBits(monster); }

void MonsterDetailWindow::BuildValues(const data::MonsterRecord& record,
                                      std::vector<std::string>& out) {
  const int32_t mask = KnowledgeMask();
  picture.clear();
  // A picture needs both the knowledge bit and an image name. ".png" is added to form the sprite
  // name in the monster pack.
  if ((mask & data::knowledge::kPictureShown) != 0 && !record.image.empty()) {
    picture = record.image + ".png";
  }
  auto fact = [mask](data::MonsterKnowledge bit, int64_t value) {
    return (mask & bit) != 0 ? std::to_string(value) : std::string(kUnknown);
  };
  out.push_back(record.name);
  out.push_back(fact(data::knowledge::kLevel, record.level));
  out.push_back(fact(data::knowledge::kHp, record.currentHp));
  out.push_back(fact(data::knowledge::kAttack, record.attack));
  out.push_back(fact(data::knowledge::kMagic, record.magic));
  out.push_back(fact(data::knowledge::kSpeed, record.speed));
  const auto& kills = data::GameData::Instance()->killCounts;
  const auto killed = kills.find(record.number);
  // Kills are looked up by the record's number, not by its index. A monster never killed shows 0.
  out.push_back(std::to_string(killed == kills.end() ? 0 : killed->second));
  std::string description;
  constexpr std::array<data::MonsterKnowledge, 3> kTextBits = {
      data::knowledge::kText1, data::knowledge::kText2, data::knowledge::kText3};
  for (size_t i = 0; i < kTextBits.size(); ++i) {
    // Each known text becomes a line beginning with the bullet. If no text bit is set, the
    // description is empty.
    if ((mask & kTextBits[i]) != 0) description += SJIS("・") + record.texts[i] + "\r\n";
  }
  // Values go in the order name, level, HP, attack, magic, speed, kills, description, so value k
  // is placed by layout entry k.
  out.push_back(description);
}

std::vector<engine::TextRun> MonsterDetailWindow::MakeRuns(
    const std::vector<std::string>& shown) const {
  std::vector<engine::TextRun> runs;
  AppendLabelRuns(runs);
  const size_t placed = PlacedValues(shown.size());
  for (size_t k = 0; k < placed; ++k) {
    const engine::LayoutEntry& entry = EntryFor(k);
    // Mode 0 puts the value 32 pixels right of the entry, with no flags. Any other mode puts it at
    // 160 pixels and uses the mode's low byte as the run flags.
    if (entry.mode == 0) {
      runs.push_back(MakeTextRun(shown[k], entry.x + kNearColumn, entry.y));
    } else {
      runs.push_back(MakeTextRun(shown[k], entry.x + kValueColumn, entry.y,
                                 static_cast<uint32_t>(entry.mode) & 0xFF));
    }
  }
  return runs;
}

void MonsterDetailWindow::Build() {
  // Without an image nothing is rebuilt, and values keep what the last build showed.
  if (!ClearContent()) return;
  data::MonsterRecord record;
  // Scaling works on this local copy, so only what is shown changes.
  data::MonsterDatabase::Instance()->CopyRecord(record, monster);
  data::ScaleMonsterRecord(record);
  values.clear();
  BuildValues(record, values);
  Render(MakeRuns(values));
  // The width is applied after Render, because Render sets the rectangle from the runs.
  rect.right = std::max(rect.right, kMinWidth);
}

void MonsterDetailWindow::Draw() {
  InfoWindow::Draw();
  if (picture.empty()) return;
  // The string is made once; GetPack still runs on every draw.
  static const std::string kPack = kMonsterPack;  // looked up every frame
  engine::TexturePack* pack = engine::PackRegistry::Instance()->GetPack(kPack);
  if (!pack) return;
  // The picture fits a 160-pixel square at 192, 16 from the window's corner.
  const engine::RectF square{x + kPictureLeft, y + kPictureTop, x + kPictureLeft + kPictureSide,
                             y + kPictureTop + kPictureSide};
  pack->DrawSpriteFit(picture, kWindowLayer, 1, &square, 1.0f, 0xFFFFFF);
}

int MonsterDetailWindow::Update() {
  const engine::InputState& pressed = Pressed();
  MenuSystem& menus = *MenuSystem::Instance();
  if (pressed.x != 0) {
    // The list below is told -1 or +1. It steps and then notifies this window back with the new
    // record index.
    int axis = pressed.x < 0 ? -1 : 1;
    if (Window* list = menus.SecondFromTop()) list->Notify(&axis);
  }
  // Decide closes the whole book; cancel pops only this window and returns to the list.
  if (pressed.buttons[0]) {
    PlaySoundEvent(DecideSoundEvent());
    menus.CloseAll();
  } else if (pressed.buttons[1]) {
    menus.PopWindow();
  }
  return 0;
}

bool DrumWindow::ShowsMonster(int32_t recordIndex) {
  return recordIndex >= 0 &&
         static_cast<size_t>(recordIndex) < data::MonsterDatabase::Instance()->records().size();
}

void DrumWindow::Setup(const std::string& text, int32_t shownMonster, int32_t previousMask) {
  TakeContent(kPageImageSize, kPageImageSize);
  monster = shownMonster;
  // The queue is emptied, then given two masks. Build below takes the previous mask, which leaves
  // the present bits for the next build.
  masks = {};
  masks.push(previousMask);
  masks.push(KnownBits(shownMonster));
  Build();
  // The old message box is destroyed before the new one is made.
  child.reset();
  child = std::make_unique<MessageTextBox>();
  child->Open(text);
}

int32_t DrumWindow::KnowledgeMask() {
  if (masks.empty()) return 0;
  const int32_t front = masks.front();
  masks.pop();
  return front;
}

void DrumWindow::Draw() {
  MonsterDetailWindow::Draw();
  if (child) child->Draw();
}

int DrumWindow::Update() {
  const engine::InputState& pressed = Pressed();
  MenuSystem& menus = *MenuSystem::Instance();
  if (pressed.buttons[0] || pressed.buttons[1]) {
    // Right after Setup one mask is queued. The first press plays the drum-stop sound, and the
    // rebuild through Notify takes that last mask. The second press finds the queue empty, plays
    // the decide sound, closes every window and returns -1.
    PlaySoundEvent(masks.size() == 1 ? SJIS("ドラム停止音") : DecideSoundEvent());
    if (masks.empty()) {
      menus.CloseAll();
      return -1;
    }
    int shown = monster;
    // DrumWindow does not override Notify, so MonsterDetailWindow::Notify rebuilds the same
    // monster with the next mask.
    Notify(&shown);
  }
  // On a cancel that did not close everything, the window is popped after its rebuild.
  if (pressed.buttons[1]) menus.PopWindow();
  return 0;
}

}  // namespace interface
