#pragma once

namespace interface {

class MoverCommand;

// One piece of a running script: a blocking command in the player's queue, which holds the script
// until its Update reports done, or a named object that is updated and drawn every frame.
class ScriptCommand {
 public:
  ScriptCommand() = default;
  ScriptCommand(const ScriptCommand&) = delete;
  ScriptCommand& operator=(const ScriptCommand&) = delete;
  virtual ~ScriptCommand() = default;

  // Nonzero when done.
  virtual int Update() = 0;
  virtual void Draw() = 0;
  // The script moves and shakes only movers; this spares a run-time type test.
  virtual MoverCommand* AsMover() { return nullptr; }
};

}  // namespace interface
