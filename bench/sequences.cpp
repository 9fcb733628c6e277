// Timed sequences, as figures to watch rather than goals: a level has a handful alive at a time, and
// the scheduler is the plainest that keeps their rules. The 10,000-sequence cases show how it grows;
// calling 10,000 std::function objects is there for scale.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "platform/engine.h"

namespace {

constexpr int kSequences = 10000;

struct Holder : bg::Component {};

bg::Sequence Loop(int* counter, float seconds) {
  for (;;) {
    ++*counter;
    co_await bg::WaitSeconds(seconds);
  }
}

struct World {
  bg::MemoryStore store;
  bg::Engine engine{store};
  Holder* holder = nullptr;
  int counter = 0;
  World() {
    engine.RegisterScene("Bench", {[this](bg::Scene& s) { holder = s.CreateObject("h")->AddComponent<Holder>(); }});
    engine.LoadSceneNow(0);
    engine.Tick(1.0 / 60);
  }
};

// A frame of an otherwise empty scene.
void BM_FrameWithoutSequences(benchmark::State& state) {
  World w;
  for (auto _ : state) w.engine.Tick(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutSequences);

// The same frame while 10,000 sequences wait far into the future.
void BM_FrameWith10kWaitingSequences(benchmark::State& state) {
  World w;
  for (int i = 0; i < kSequences; ++i) w.holder->StartSequence(Loop(&w.counter, 1e9f + static_cast<float>(i)));
  for (auto _ : state) w.engine.Tick(1.0 / 60);
  if (w.counter != kSequences) state.SkipWithError("a sequence resumed");
}
BENCHMARK(BM_FrameWith10kWaitingSequences);

// Frames of 1 s, each resuming all 10,000 sequences, which wait 1 s again.
void BM_Resume10kDueSequences(benchmark::State& state) {
  World w;
  for (int i = 0; i < kSequences; ++i) w.holder->StartSequence(Loop(&w.counter, 1));
  w.engine.Tick(1);
  w.counter = 0;
  for (auto _ : state) w.engine.Tick(1);
  if (w.counter != static_cast<int>(state.iterations()) * kSequences) state.SkipWithError("not all resumed");
  state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(BM_Resume10kDueSequences);

// Frames of 1/60 s while 10,000 sequences wait 97 different lengths, from 0.05 s to 1.01 s: about
// 500 resume each frame, their next waits spread over many buckets.
void BM_FrameWith10kMixedWaits(benchmark::State& state) {
  World w;
  for (int i = 0; i < kSequences; ++i) w.holder->StartSequence(Loop(&w.counter, 0.05f + 0.01f * static_cast<float>(i % 97)));
  w.counter = 0;
  for (auto _ : state) w.engine.Tick(1.0 / 60);
  state.counters["resumes_per_frame"] = static_cast<double>(w.counter) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FrameWith10kMixedWaits);

// The baseline: 10,000 std::function objects doing the same step.
void BM_Call10kStdFunctions(benchmark::State& state) {
  int counter = 0;
  std::vector<std::function<void()>> fns;
  for (int i = 0; i < kSequences; ++i) fns.emplace_back([&counter] { ++counter; });
  for (auto _ : state) {
    for (auto& f : fns) f();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(counter);
  state.SetItemsProcessed(state.iterations() * kSequences);
}
BENCHMARK(BM_Call10kStdFunctions);

}  // namespace
