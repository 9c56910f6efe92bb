/*
 * Loads a battle script and, given an actor, stores a mover for it under the actor's name, without
 * starting music.
 */
#include "interface/script/CharacterScriptPlayer.h"

#include <memory>

namespace interface {

void CharacterScriptPlayer::Start(const std::string& startText, ScriptActor* actor,
                                  const std::string& actorName) {
  Load(startText);
  if (actor) StoreObject(actorName, std::make_unique<MoverCommand>(actor));
}

}  // namespace interface
