#pragma once

#include <string>

#include "interface/script/MoverCommand.h"
#include "interface/script/ScriptPlayer.h"

namespace interface {

// The player of a battle's story script: no music of its own, and the battle's monster as a
// movable object of the script.
class CharacterScriptPlayer : public ScriptPlayer {
 public:
  // With an actor, a mover for it is stored under actorName (the monster's name, CP932). The actor
  // must outlive the player, or the player must be reset first.
  void Start(const std::string& startText, ScriptActor* actor, const std::string& actorName);
};

}  // namespace interface
