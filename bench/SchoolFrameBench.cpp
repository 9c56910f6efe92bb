#include <benchmark/benchmark.h>

#include <memory>

#include "SceneFrame.h"
#include "interface/menus/MenuSystem.h"
#include "scenes/club/Club.h"
#include "scenes/school/SchoolScene.h"

namespace {

// The school on the sample data with a party of four, once for the whole run: the person in the
// middle talks, so the message box stands open over the school.
struct School {
  platform::GlDevice* gl = nullptr;
  std::unique_ptr<scenes::SchoolScene> scene;

  static School& Get() {
    static School school;
    return school;
  }

 private:
  School() {
    gl = bench::SampleDataOnDevice();
    if (!gl) return;
    bench::AddPlainParty();
    scenes::Club& club = *scenes::Club::Instance();
    scene = std::make_unique<scenes::SchoolScene>();
    scene->Enter();
    // Below person 3, a step into the school, with the followers trailing behind.
    club.PlaceInLine(352, 256, 1, 0, 8, 0);
    const char* line = scene->FindNpcAhead(352, 256, 1)->Talk(1);
    interface::MenuSystem::Instance()->OpenMessage(line ? line : "...");
  }
};

// What the school does in one frame before anything is rendered (its update: the open box takes
// the frame's input; the queueing of the map, the party, every person and the box) beside its
// strongest peer, rendering those same queued items on the device.
void BM_SchoolFrameVsItsRendering(benchmark::State& state) {
  School& school = School::Get();
  bench::MeasureFrameVsItsRendering(state, "school", school.scene ? school.gl : nullptr, [&school] {
    benchmark::DoNotOptimize(school.scene->Update());
    school.scene->Draw();
  });
}
BENCHMARK(BM_SchoolFrameVsItsRendering)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
