/*
 * Runs a scenario script loaded as a queue of lines. Each Update first updates every named object,
 * then applies a pending choice, then lets the front queued command run. Only when the queue is
 * empty does it take the next line: plain text becomes a message box and a "//" line becomes a
 * command. Commands queue blocking steps, store or remove named objects, or open a choice menu
 * whose row later jumps to a label.
 */
#include "interface/script/ScriptPlayer.h"

#include <vector>

#include "data/GameData.h"
#include "engine/files/TextNumbers.h"
#include "engine/files/TextReader.h"
#include "interface/menus/MenuSystem.h"
#include "interface/script/MoverCommand.h"
#include "interface/script/PortraitCommand.h"
#include "interface/script/ScreenCommands.h"
#include "platform/Report.h"
#include "platform/Sjis.h"

namespace interface {

namespace {

constexpr std::string_view kCommandMark = "//";
constexpr const char* kBlackOutObject = "BLACKOUT";
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr int kFadeLayer = 4;
constexpr int kOverlayDelay = 20;
constexpr int kFlashLayer = 0;
constexpr engine::Vec2 kLeftExit{-160, 160};
constexpr engine::Vec2 kPortraitHome{320, 240};
constexpr engine::Vec2 kSchoolgirlHome{416, 144};
constexpr int kDefaultFacing = 3;

bool StartsWith(std::string_view line, std::string_view word) { return line.starts_with(word); }

std::deque<std::string> ArgumentsAfter(std::string_view line, std::string_view word) {
  std::deque<std::string> args;
  engine::SplitCsv(line.substr(word.size()), args);
  return args;
}

// A script line that cannot run is skipped; the writer learns why here.
void Complain(std::string_view line, const char* why) {
  platform::Report("script", std::string(why) + ": " + platform::Cp932ToUtf8(line));
}

}  // namespace

ScriptPlayer::~ScriptPlayer() { Reset(); }

void ScriptPlayer::Reset() {
  queue_.clear();
  objects_.clear();
  // The lines are dropped before text_, the buffer they were loaded with, is released.
  lines_.clear();
  text_.reset();
  labels_.clear();
  flags_ &= ~kChoicePending;
}

void ScriptPlayer::Load(const std::string& startText) {
  Reset();
  // Empty pieces vanish: "file,,label" starts after the label too.
  const std::vector<std::string_view> pieces = engine::CutFields(startText, ",");
  const std::string fileName(pieces.empty() ? std::string_view() : pieces[0]);
  text_ = engine::LoadLinesInPlace(fileName, lines_);
  if (!text_) {
    platform::Report("script", "cannot load \"" + platform::Cp932ToUtf8(fileName) + "\"");
  }
  // Only the second piece names a label, and later pieces are ignored; without a label, play
  // starts at the first line.
  if (pieces.size() > 1) JumpToLabel(pieces[1]);
}

void ScriptPlayer::StartEnding(const std::string& startText) {
  Load(startText);
  data::GameData::Instance()->PlayBgm(SJIS("エンディング"));
}

void ScriptPlayer::JumpToLabel(std::string_view label) {
  while (!lines_.empty()) {
    const std::string_view line = lines_.front();
    lines_.pop_front();
    // The whole rest of the line must match, so "//end " with a trailing space does not match the
    // label "end".
    if (StartsWith(line, kCommandMark) && line.substr(kCommandMark.size()) == label) return;
  }
}

int ScriptPlayer::Update() {
  // Objects update on every frame, also while a command blocks or a choice waits.
  for (auto& [name, object] : objects_) object->Update();
  // Where the player's window sits below the choice menu, only the menu is updated, so this runs
  // once the menu has popped and stored its row.
  if (ChoicePending()) ResolveChoice();
  if (!queue_.empty()) {
    // A finished command is popped, but the next line waits for the following update, so each
    // frame runs at most one command step or one line.
    if (queue_.front()->Update()) queue_.pop_front();
    return 0;
  }
  return ExecuteLine();
}

void ScriptPlayer::ResolveChoice() {
  flags_ &= ~kChoicePending;
  const int32_t row = MenuSystem::Instance()->chosenRow;
  // A row left over from another menu may name no label: go on with the next line.
  if (row < 0 || static_cast<size_t>(row) >= labels_.size()) {
    platform::Report("script", "the chosen row " + std::to_string(row) + " names no label");
    return;
  }
  // row is a 0-based index into the labels of the last Select.
  const std::string label = labels_[static_cast<size_t>(row)];
  JumpToLabel(label);
}

void ScriptPlayer::Draw() {
  if (!queue_.empty()) queue_.front()->Draw();
  for (auto& [name, object] : objects_) object->Draw();
}

int ScriptPlayer::ExecuteLine() {
  // Running out of lines ends the script, as happens after a jump to a label that is not there.
  if (lines_.empty()) return 1;
  const std::string_view line = lines_.front();
  lines_.pop_front();
  if (!StartsWith(line, kCommandMark)) {
    MenuSystem::Instance()->OpenMessage(std::string(line));
    return 0;
  }
  return RunCommand(line);
}

int ScriptPlayer::RunCommand(std::string_view line) {
  // Only the exact line ends the script; "//Return now" falls through as a note.
  if (line == "//Return") return 1;
  // Commands are matched by prefix in this order, so a label line such as "//Waiting" is taken as
  // a wait.
  if (StartsWith(line, "//Wait")) {
    const auto args = ArgumentsAfter(line, "//Wait");
    if (args.empty()) {
      Complain(line, "a wait without its milliseconds");
    } else {
      QueueCommand(std::make_unique<WaitCommand>(engine::Atoi(args[0])));
    }
  } else if (line == "//BlackOut") {
    // The overlay, delayed by 20 updates, starts covering the screen at about the time the
    // 20-update fade ends, and it stays until a WhiteOut.
    QueueCommand(std::make_unique<FadeCommand>(kBlack, kFadeLayer));
    StoreObject(kBlackOutObject,
                std::make_unique<OverlayCommand>(kOpaqueBlack, kOverlayDelay, kFadeLayer));
  } else if (line == "//WhiteOut") {
    QueueCommand(std::make_unique<FadeCommand>(kWhite, kFadeLayer));
    // The overlay goes at once, so the white fade starts over the uncovered screen.
    RemoveObject(kBlackOutObject);
  } else if (line == "//Flash") {
    QueueCommand(std::make_unique<FlashCommand>(kOpaqueWhite, kFlashLayer));
  } else if (StartsWith(line, "//Draw")) {
    const auto args = ArgumentsAfter(line, "//Draw");
    if (args.empty())
      Complain(line, "a portrait without its name");
    else
      DrawPortrait(args);
  } else if (StartsWith(line, "//Select")) {
    Select(ArgumentsAfter(line, "//Select"));
  } else if (StartsWith(line, "//Erace")) {
    const auto args = ArgumentsAfter(line, "//Erace");
    if (args.empty())
      Complain(line, "an erase without its name");
    else
      RemoveObject(args[0]);
  } else if (StartsWith(line, SJIS("//左へ移動"))) {
    const auto args = ArgumentsAfter(line, SJIS("//左へ移動"));
    if (args.empty()) {
      Complain(line, "a move without its name");
    } else if (ScriptCommand* object = FindObject(args[0]); object && object->AsMover()) {
      object->AsMover()->MoveTo(kLeftExit);
    }
  } else if (StartsWith(line, SJIS("//震える"))) {
    Shiver(ArgumentsAfter(line, SJIS("//震える")));
  }
  // Any other "//" line is a label or a note: nothing to do.
  return 0;
}

void ScriptPlayer::DrawPortrait(const std::deque<std::string>& args) {
  const std::string& name = args[0];
  // Each further argument overrides one default, in the order x, y, facing, scale: "//Draw A,100"
  // puts A at 100, 240 with facing 3 and scale 1.
  engine::Vec2 at = name == SJIS("女生徒") ? kSchoolgirlHome : kPortraitHome;
  int facing = kDefaultFacing;
  float scale = 1.0f;
  if (args.size() > 1) at.x = static_cast<float>(engine::Atof(args[1]));
  if (args.size() > 2) at.y = static_cast<float>(engine::Atof(args[2]));
  if (args.size() > 3) facing = engine::Atoi(args[3]);
  if (args.size() > 4) scale = static_cast<float>(engine::Atof(args[4]));
  // Storing under the name replaces whatever object was there, a mover included.
  StoreObject(name, std::make_unique<PortraitCommand>(name, at.x, at.y, facing, scale));
}

void ScriptPlayer::Select(std::deque<std::string> args) {
  // An empty choice menu could neither be chosen from nor cancelled, and the ending would stop.
  if (args.empty()) {
    platform::Report("script", "a choice without labels is skipped");
    return;
  }
  labels_ = std::move(args);
  MenuSystem::Instance()->OpenChoiceMenu(labels_);
  flags_ |= kChoicePending;
}

void ScriptPlayer::Shiver(const std::deque<std::string>& args) {
  if (args.size() < 2) {
    platform::Report("script", "a shake needs a name and milliseconds");
    return;
  }
  if (ScriptCommand* object = FindObject(args[0]); object && object->AsMover()) {
    object->AsMover()->Shake();
  }
  QueueCommand(std::make_unique<WaitCommand>(engine::Atoi(args[1])));
}

void ScriptPlayer::QueueCommand(std::unique_ptr<ScriptCommand> command) {
  queue_.push_back(std::move(command));
}

void ScriptPlayer::StoreObject(const std::string& name, std::unique_ptr<ScriptCommand> object) {
  objects_[name] = std::move(object);
}

void ScriptPlayer::RemoveObject(const std::string& name) { objects_.erase(name); }

ScriptCommand* ScriptPlayer::FindObject(const std::string& name) const {
  const auto found = objects_.find(name);
  // The pointer holds only until that name is stored again or removed, or until the player is
  // Reset.
  return found == objects_.end() ? nullptr : found->second.get();
}

}  // namespace interface
