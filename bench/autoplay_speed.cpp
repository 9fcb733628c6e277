// How much faster than real time the headless game runs under the autopilot: a whole level from
// the menu to its end screen, reported as game seconds per wall second ("speedup").
//   bench_autoplay_speed
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/app.h"
#include "app/autopilot.h"

namespace bg {
namespace {

void BM_AutoplayLevel(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  double game = 0, wall = 0;
  for (auto _ : state) {
    App app{AppOptions{.headless = true, .memoryStore = true}};
    app.store().SetInt("levels", level);  // unlocked
    app.Boot();
    Autopilot pilot(app);
    pilot.Play(level);
    const double start = app.engine().time().time;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 60 * 900; ++i) {
      if (pilot.Update()) break;
      app.Step();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += app.engine().time().time - start;
  }
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["speedup"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_AutoplayLevel)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ten levels in sequence from a fresh save, as `busgame --headless --autoplay all` plays them.
void BM_AutoplayAllLevels(benchmark::State& state) {
  double game = 0, wall = 0;
  for (auto _ : state) {
    App app{AppOptions{.headless = true, .memoryStore = true}};
    app.Boot();
    Autopilot pilot(app);
    pilot.Play(1);
    int done = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 60 * 9000 && done < 10; ++i) {
      if (auto r = pilot.Update()) {
        if (r->result != "completed") break;
        ++done;
      }
      app.Step();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    game += app.engine().time().time;
    state.counters["completed"] = done;
  }
  state.counters["game_s"] = game / static_cast<double>(state.iterations());
  state.counters["speedup"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_AutoplayAllLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace bg
