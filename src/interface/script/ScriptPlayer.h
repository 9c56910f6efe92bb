#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "interface/script/ScriptCommand.h"

namespace interface {

// Plays a scenario script one line per frame: text lines go to the message box, "//" lines are
// commands. Blocking commands queue up and hold the script; named objects (portraits, the black
// overlay, movers) keep updating and drawing while it goes on.
class ScriptPlayer {
 public:
  ScriptPlayer() = default;
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;
  virtual ~ScriptPlayer();

  // startText is "file" or "file,label" (CP932). Starts the ending music.
  void StartEnding(const std::string& startText);
  // One frame; 1 when the script has ended, else 0.
  int Update();
  // The front queued command, then every object in the byte order of their names.
  void Draw();
  void Reset();
  // Drops lines up to and including "//label"; all of them when there is none.
  void JumpToLabel(std::string_view label);

  // Appends a blocking command; only the front one runs.
  void QueueCommand(std::unique_ptr<ScriptCommand> command);
  // Replaces (and destroys) an object stored under that name.
  void StoreObject(const std::string& name, std::unique_ptr<ScriptCommand> object);
  // Nothing when the name is not in use.
  void RemoveObject(const std::string& name);
  ScriptCommand* FindObject(const std::string& name) const;

  const std::deque<std::unique_ptr<ScriptCommand>>& queue() const { return queue_; }
  const std::map<std::string, std::unique_ptr<ScriptCommand>>& objects() const { return objects_; }
  const std::deque<std::string>& labels() const { return labels_; }
  size_t LinesLeft() const { return lines_.size(); }
  bool ChoicePending() const { return (flags_ & kChoicePending) != 0; }

 protected:
  // Reset, then loads the file of startText and moves after its label.
  void Load(const std::string& startText);

 private:
  static constexpr uint32_t kChoicePending = 1;

  void ResolveChoice();
  int ExecuteLine();
  // A "//" line: 1 when it ends the script.
  int RunCommand(std::string_view line);
  void DrawPortrait(const std::deque<std::string>& args);
  void Select(std::deque<std::string> args);
  void Shiver(const std::deque<std::string>& args);

  std::unique_ptr<char[]> text_;
  std::deque<char*> lines_;
  std::deque<std::unique_ptr<ScriptCommand>> queue_;
  std::map<std::string, std::unique_ptr<ScriptCommand>> objects_;
  std::deque<std::string> labels_;
  uint32_t flags_ = 0;
};

}  // namespace interface
