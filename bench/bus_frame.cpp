// One gameplay frame of the busiest level (level 10: its whole group walking at once, pedestrians on
// their loops, a stop, message and signal sequences running), game logic only: the physics world
// is kept from stepping so that the figure is the game's own cost.
#include <benchmark/benchmark.h>

#include "bus/MovePathScript.h"
#include "bus/PlayerBusManager.h"
#include "bus/passenger.h"
#include "menu/MainUIManager.h"
#include "platform/physics.h"
#include "scenes/gameplay_build.h"
#include "scenes/level_data.h"
#include "session/LevelSeletion.h"
#include "state/game_state.h"

namespace bg {
namespace {

constexpr int kLevel = 10;
constexpr double kFrame = 1.0 / 60;

void BM_BusGameplayFrame(benchmark::State& state) {
  ResetProcessState();
  MainUIManager::mode = 1;
  MainUIManager::levelNo = kLevel;
  MemoryStore store;
  Engine engine(store);
  engine.RegisterScene("MainMenu", {[](Scene&) {}});
  int gameplay = engine.RegisterScene("GamePlay", GameplaySceneStepsFrom(LevelsDir()));
  engine.LoadSceneNow(gameplay);
  engine.Tick(kFrame);
  if (LevelSeletion::Instance) LevelSeletion::Instance->selectLevel();
  if (auto* world = engine.FindService<PhysicsWorld>()) world->maxStepsPerFrame = 0;
  engine.Tick(kFrame);

  PlayerBusManager* bus = PlayerBusManager::Instance;
  if (!bus || bus->pass().empty()) {
    state.SkipWithError("level 10 has no bus or no passengers");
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
    // Keep the message sequences going without measuring a scene rebuild.
    if (engine.frameCount() % 120 == 0)
      for (GameObject* o : root->children())
        if (o->CompareTag("Perfect")) engine.DeliverTrigger(bus->gameObject(), *o);
  }
  state.counters["passengers"] = static_cast<double>(bus->pass().size());
  state.counters["pedestrians"] = pedestrians;
  state.counters["objects"] = static_cast<double>(engine.activeScene()->objectCount());
  ResetProcessState();
}

BENCHMARK(BM_BusGameplayFrame)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
}  // namespace bg
