// Building the gameplay scene from the shipped level files, and a frame of the session running.
//   bench_gameplay_build --benchmark_filter=Build
#include <benchmark/benchmark.h>

#include "app/process_reset.h"
#include "menu/MainUIManager.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_data.h"

#include <nlohmann/json.hpp>

namespace bg {
namespace {

// The whole scene, all steps at once, as LoadSceneNow does (the background load runs the same steps
// one per frame).
void BM_BuildGameplayScene(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  MemoryStore store;
  Engine engine(store);
  int index = engine.RegisterScene("GamePlay", GameplaySceneStepsFrom(LevelsDir()));
  MainUIManager::mode = 1;
  MainUIManager::levelNo = level;
  for (auto _ : state) {
    engine.LoadSceneNow(index);
    benchmark::DoNotOptimize(engine.activeScene());
  }
  state.counters["objects"] = static_cast<double>(engine.activeScene()->objectCount());
  ResetProcessState();
}
BENCHMARK(BM_BuildGameplayScene)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// Reading and validating the session keys of the ten level files.
void BM_LoadTenLevelFiles(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 1; i <= 10; ++i) benchmark::DoNotOptimize(LoadLevelData(LevelsDir(), i));
}
BENCHMARK(BM_LoadTenLevelFiles)->Unit(benchmark::kMicrosecond);

// One frame of a level in play (briefing closed, countdown running), game logic and physics.
void BM_GameplayFrame(benchmark::State& state) {
  MemoryStore store;
  Engine engine(store);
  int index = engine.RegisterScene("GamePlay", GameplaySceneStepsFrom(LevelsDir()));
  MainUIManager::mode = 1;
  MainUIManager::levelNo = 3;
  engine.LoadSceneNow(index);
  engine.Tick(1.0 / 60);
  for (auto _ : state) engine.Tick(1.0 / 60);
  ResetProcessState();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
