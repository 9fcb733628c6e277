// The ghost's cost: placing it for a frame on the longest path a ghost can hold (its share of a
// frame's budget is 1 ms), recording one frame's sample, and reading a full ghost file as a level
// loads.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bus/Ghost.h"

namespace bg {
namespace {

GhostPath LongestPath() {
  GhostPath p;
  p.level = 1;
  for (size_t i = 0; i < GhostPath::kMaxSamples; ++i) {
    const float t = static_cast<float>(i) * GhostPath::kSampleGap;
    p.samples.push_back({t, std::sin(t) * 100, 0.5f, t * 10, std::fmod(t * 7, 360.0f)});
  }
  return p;
}

void BM_GhostPlaceFrame(benchmark::State& state) {
  const GhostPath p = LongestPath();
  float t = 0;
  const float end = p.samples.back().t;
  for (auto _ : state) {
    GhostSample g;
    benchmark::DoNotOptimize(p.At(t, g));
    benchmark::DoNotOptimize(g);
    t += 1.0f / 60;
    if (t > end) t = 0;
  }
}
BENCHMARK(BM_GhostPlaceFrame);

void BM_GhostRecordFrame(benchmark::State& state) {
  GhostPath p;
  p.samples.reserve(GhostPath::kMaxSamples);
  float t = 0;
  for (auto _ : state) {
    if (p.samples.size() >= GhostPath::kMaxSamples) p.samples.clear();
    p.samples.push_back({t, t, 0, t, t});
    t += GhostPath::kSampleGap;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GhostRecordFrame);

void BM_GhostParseLongest(benchmark::State& state) {
  const std::string text = LongestPath().Text();
  for (auto _ : state) {
    GhostPath out;
    std::string why;
    benchmark::DoNotOptimize(GhostPath::Parse(text, 1, out, why));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GhostParseLongest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bg
