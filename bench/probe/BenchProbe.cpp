// The child processes of the benchmarks that must start fresh:
//   frame engine|raw N  draws the first frame of N sprites and prints its microseconds;
//   startup             starts the engine as the game does, presents the first frame and prints
//                       a line.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "SpriteScene.h"
#include "engine/app/Scene.h"
#include "engine/app/Shell.h"
#include "engine/graphics/Graphics.h"
#include "platform/GlDevice.h"

namespace {

int FirstFrame(bool engine, int count) {
  bench::GlWindow& window = bench::GlWindow::Get();
  if (!window.gl) return 1;
  bench::SpriteScene scene(count);
  engine::Graphics* graphics = engine::Graphics::Instance();
  double seconds = 0;
  if (engine) {
    seconds = bench::Pair::Seconds([&] {
      scene.Queue();
      graphics->RenderFrame(0);
      window.gl->Finish();
      graphics->ResetFrameQueues();
    });
  } else {
    bench::RawFrame raw(scene, *window.gl);
    seconds = bench::Pair::Seconds([&] {
      raw.Draw();
      window.gl->Finish();
    });
  }
  std::printf("%.1f\n", seconds * 1e6);
  std::fflush(stdout);
  return 0;
}

// A title scene that only fades in, as the game's first frame does.
class FirstScene final : public engine::Scene {
 public:
  int Update() override { return 0; }
  void Enter() override {}
  void Leave() override {}
  void Draw() override { engine::DrawScreenFill(1.0f, 0x000000); }
};

int Startup() {
  engine::ShellConfig config;
  config.registerScenes = [](engine::SceneManager& manager) {
    manager.RegisterScene("TITLE", std::make_unique<FirstScene>());
  };
  config.firstScene = "TITLE";
  engine::Shell shell(std::move(config));
  if (!shell.InitInstance()) return 1;
  shell.DispatchWaiting();
  shell.FrameTick();
  std::printf("presented\n");
  std::fflush(stdout);
  // What follows is the exit, which the start-up does not count.
  _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "frame") == 0) {
    return FirstFrame(std::strcmp(argv[2], "engine") == 0, std::atoi(argv[3]));
  }
  if (argc == 2 && std::strcmp(argv[1], "startup") == 0) return Startup();
  std::fprintf(stderr, "usage: %s frame engine|raw N | startup\n", argv[0]);
  return 2;
}
