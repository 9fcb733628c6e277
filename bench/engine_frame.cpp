// A frame of 10,000 active objects with one component each whose frame step is empty, against a
// plain loop making the same 10,000 virtual calls. Goal: the frame costs at most 2x the loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine.h"

namespace {

constexpr int kObjects = 10000;

// noinline: the baseline loops must really make the call, as the engine does, rather than inline
// the empty body after guessing the type.
struct Empty : bg::Component {
  __attribute__((noinline)) void OnUpdate() override { benchmark::ClobberMemory(); }
};

// The baseline calls the very same components' frame step through a public door.
struct EmptyOpen : Empty {
  using Empty::OnUpdate;
};

void BM_EngineFrame(benchmark::State& state) {
  bg::MemoryStore store;
  bg::Engine engine(store);
  engine.RegisterScene("Bench", {[](bg::Scene& s) {
                         for (int i = 0; i < kObjects; ++i) s.CreateObject("o")->AddComponent<Empty>();
                       }});
  engine.LoadSceneNow(0);
  engine.Tick(1.0 / 60);
  for (auto _ : state) engine.Tick(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame);

// The same 10,000 components, their frame step called by a plain loop.
void BM_PlainLoopOverTheSameComponents(benchmark::State& state) {
  bg::MemoryStore store;
  bg::Engine engine(store);
  std::vector<EmptyOpen*> list;
  engine.RegisterScene("Bench", {[&](bg::Scene& s) {
                         for (int i = 0; i < kObjects; ++i) list.push_back(s.CreateObject("o")->AddComponent<EmptyOpen>());
                       }});
  engine.LoadSceneNow(0);
  for (auto _ : state) {
    for (EmptyOpen* c : list) {
      benchmark::DoNotOptimize(c);
      c->OnUpdate();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainLoopOverTheSameComponents);

// The same number of calls on small objects packed together, for scale.: a vector of objects and one virtual call each.
struct Base {
  virtual ~Base() = default;
  virtual void Step() = 0;
};
struct Leaf : Base {
  __attribute__((noinline)) void Step() override { benchmark::ClobberMemory(); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> owned;
  std::vector<Base*> list;
  for (int i = 0; i < kObjects; ++i) {
    owned.push_back(std::make_unique<Leaf>());
    list.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Base* b : list) {
      benchmark::DoNotOptimize(b);  // the compiler must not know the dynamic type
      b->Step();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
