// From app start to the first frame of the main menu, headless: the app and its engine, the boot
// scenes, the menu scene built and started, one frame run.
//   bench_boot_to_menu
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "platform/engine.h"

namespace bg {
namespace {

void BM_BootToFirstMenuFrame(benchmark::State& state) {
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  int frames = 0;
  for (auto _ : state) {
    App app(o);
    app.Boot();
    frames = 0;
    while (app.engine().activeScene()->name() != "MainMenu" && frames < 600) {
      app.Step();
      ++frames;
    }
    app.Step();  // the menu's first frame
    benchmark::DoNotOptimize(app.engine().activeScene());
  }
  state.counters["frames"] = frames + 1;
}
BENCHMARK(BM_BootToFirstMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg
