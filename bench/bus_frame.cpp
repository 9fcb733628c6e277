// One gameplay frame of the busiest shipped level (the most walkers and road triggers): its whole
// group walking at once, pedestrians on their loops, message and signal sequences running. Game
// logic only: the physics world is kept from stepping so that the figure is the game's own cost.
#include <benchmark/benchmark.h>

#include "app/process_reset.h"
#include "bus/MovePathScript.h"
#include "bus/PlayerBusManager.h"
#include "bus/passenger.h"
#include "menu/MainUIManager.h"
#include "platform/physics.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_bus_data.h"
#include "scenes/level_data.h"
#include "session/LevelSeletion.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60;

// The level with the most walkers, then the most road triggers.
int BusiestLevel() {
  int best = 1;
  size_t bestWalkers = 0, bestTriggers = 0;
  for (int level = 1; level <= 10; ++level) {
    LevelBusData d = LoadLevelBusData(level);
    size_t walkers = d.passengers.size() + d.pedestrians.size();
    size_t triggers = d.messages.size() + d.signals.size() + d.pickups.size() + d.stops.size() + d.characters.size();
    if (walkers > bestWalkers || (walkers == bestWalkers && triggers > bestTriggers)) {
      best = level;
      bestWalkers = walkers;
      bestTriggers = triggers;
    }
  }
  return best;
}

void BM_BusGameplayFrame(benchmark::State& state) {
  const int level = BusiestLevel();
  ResetProcessState();
  MainUIManager::mode = 1;
  MainUIManager::levelNo = level;
  MemoryStore store;
  Engine engine(store);
  engine.RegisterScene("MainMenu", {[](Scene&) {}});
  int gameplay = engine.RegisterScene("GamePlay", GameplaySceneStepsFrom(LevelsDir()));
  engine.LoadSceneNow(gameplay);
  engine.Tick(kFrame);
  if (LevelSeletion::Instance) LevelSeletion::Instance->selectLevel();
  if (auto* world = engine.FindService<PhysicsWorld>()) world->maxStepsPerFrame = 0;
  engine.Tick(kFrame);

  Weak<PlayerBusManager> weakBus = PlayerBusManager::Instance;
  PlayerBusManager* bus = weakBus.get();
  if (!bus || bus->pass().empty()) {
    state.SkipWithError("the busiest level has no bus or no passengers");
    return;
  }
  // Every passenger walking at once, slowly enough never to arrive while measured.
  for (const Weak<passenger>& p : bus->pass())
    if (passenger* w = p.get()) {
      w->speed = 0.001f;
      w->SetEnabled(true);
    }
  GameObject* root = bus->passengerGroup()->parent();
  int pedestrians = 0;
  for (GameObject* o : root->children())
    if (o->GetComponent<MovePathScript>()) ++pedestrians;
  // Long-running trigger sequences of the bus.
  for (GameObject* o : root->children()) {
    if (o->CompareTag("Perfect") || o->CompareTag("SeatBelt")) engine.DeliverTrigger(bus->gameObject(), *o);
    if (GameObject* red = o->FindChild("RedSignal")) engine.DeliverTrigger(bus->gameObject(), *red);
  }
  engine.Tick(kFrame);

  for (auto _ : state) {
    engine.Tick(kFrame);
    if (!weakBus) {
      state.SkipWithError(("the gameplay scene was replaced by " + engine.activeScene()->name()).c_str());
      break;
    }
    // Keep the message sequences going without measuring a scene rebuild.
    if (engine.frameCount() % 120 == 0)
      for (GameObject* o : root->children())
        if (o->CompareTag("Perfect")) engine.DeliverTrigger(bus->gameObject(), *o);
  }
  if (!weakBus) return;
  state.counters["level"] = level;
  state.counters["passengers"] = static_cast<double>(bus->pass().size());
  state.counters["pedestrians"] = pedestrians;
  state.counters["objects"] = static_cast<double>(engine.activeScene()->objectCount());
  ResetProcessState();
}

BENCHMARK(BM_BusGameplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
}  // namespace bg
