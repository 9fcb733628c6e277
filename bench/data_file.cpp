// Reading the game's data files at their bound. Goal: any file of at most DataFile::kMaxBytes (8 MB)
// is read, or refused with its name, in under 2 s, whatever its shape: a list of millions of empty
// objects, deep nesting, one long string, an object of many keys. The cost is one pass over the text.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdsConfig.h"
#include "platform/data_file.h"

namespace {

using bg::DataFile;

// "[x,x,...]" filling `bytes`.
std::string List(size_t bytes, const std::string& x) {
  std::string s = "[";
  while (s.size() + x.size() + 2 <= bytes) (s += x) += ',';
  s.back() = ']';
  return s;
}

std::string Text(int shape) {
  const size_t b = DataFile::kMaxBytes;
  switch (shape) {
    case 0: return List(b, "{}");
    case 1: return List(b, "[]");
    case 2: return List(b, "0");
    case 3: return std::string(30, '[') + List(b - 60, "{\"a\":1}") + std::string(30, ']');
    case 4: return "[\"" + std::string(b - 4, 'x') + "\"]";
    case 5: {
      std::string s = "{";
      for (int i = 0; s.size() + 32 < b; ++i) s += "\"k" + std::to_string(i) + "\":0,";
      return s + "\"last\":1}";
    }
    default: return std::string(b, '[');  // refused at the 33rd level
  }
}

const char* const kShapes[] = {"empty_objects", "empty_lists", "numbers", "objects_30_deep",
                               "long_string", "many_keys", "nesting"};

void BM_ParseAtTheBound(benchmark::State& state) {
  const std::string text = Text(static_cast<int>(state.range(0)));
  state.SetLabel(kShapes[state.range(0)]);
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(DataFile::Parse(text, "bench.json"));
    } catch (const bg::DataError&) {
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAtTheBound)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// ads.json with millions of units in one format: parsed, then refused by the list's limit.
void BM_AdsConfigOfMillionsOfUnits(benchmark::State& state) {
  const std::string text = "{\"interstitial\": " + List(DataFile::kMaxBytes - 20, "{}") + "}";
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(bg::ParseAdsConfig(text, "ads.json", &error));
  }
}
BENCHMARK(BM_AdsConfigOfMillionsOfUnits)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
