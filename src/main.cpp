#include "scenes/GameSetup.h"

int main() {
  engine::Shell shell(scenes::GameShellConfig());
  return shell.Run();
}
