/*
 * Runs the game's shell from its configuration, set to end the process.
 */
#include "scenes/GameSetup.h"

int main() {
  engine::ShellConfig config = scenes::GameShellConfig();
  config.endsProcess = true;
  engine::Shell shell(std::move(config));
  return shell.Run();
}
