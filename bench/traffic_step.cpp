// One step of a shipped level's traffic (its 36 cars: who is ahead of whom, the bus, the walkers,
// the signals, the route near the bus), alone, in the real gameplay scene of level 1 with the bus
// among the cars at its red signal.
#include <benchmark/benchmark.h>

#include "app/process_reset.h"
#include "bus/Traffic.h"
#include "menu/MainUIManager.h"
#include "platform/physics.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_data.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60;

void BM_TrafficStep(benchmark::State& state) {
  ResetProcessState();
  MainUIManager::mode = 1;
  MainUIManager::levelNo = 1;
  MemoryStore store;
  Engine engine(store);
  engine.RegisterScene("MainMenu", {[](Scene&) {}});
  const int gameplay = engine.RegisterScene("GamePlay", GameplaySceneStepsFrom(LevelsDir()));
  engine.LoadSceneNow(gameplay);
  engine.Tick(kFrame);
  GameObject* o = engine.Find("Traffic");
  Traffic* traffic = o ? o->GetComponent<Traffic>() : nullptr;
  GameObject* bus = engine.FindWithTag("Player");
  if (!traffic || !bus || traffic->cars().empty()) {
    state.SkipWithError("level 1 has no traffic or no bus");
    return;
  }
  // The bus behind the queue at the signal, where the most cars are near it.
  if (GameObject* signal = engine.Find("Signal[0]")) bus->SetPose(signal->position() - signal->forward() * 30.0f, signal->rotation());
  for (int i = 0; i < 600; ++i) engine.Tick(kFrame);
  for (auto _ : state) {
    traffic->Step(static_cast<float>(kFrame));
    benchmark::DoNotOptimize(traffic->cars().data());
  }
  state.counters["cars"] = static_cast<double>(traffic->cars().size());
  ResetProcessState();
}
BENCHMARK(BM_TrafficStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
