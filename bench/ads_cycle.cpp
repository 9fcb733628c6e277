// Cost of the ad objects: an idle frame with every slot loaded, and a whole interstitial cycle
// (countdown, show, close, restore of the banners, reload) run frame by frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "ads/AdmobManager.h"
#include "ads/AdsConfig.h"
#include "ads/AdsController.h"
#include "app/process_reset.h"
#include "platform/ads_sdk/ad_network.h"

namespace bg {
namespace {

constexpr double kFrame = 1.0 / 60;

struct World {
  MemoryStore store;
  std::unique_ptr<Engine> engine;
  World() {
    ResetProcessState();
    engine = std::make_unique<Engine>(store);
    AdsConfig cfg;
    AdmobManager::_bannerAd top, corner;
    top.ANDROID = "b0";
    corner.ANDROID = "b1";
    cfg.banner = {top, corner};
    cfg.interstitial = {{"i", ""}};
    cfg.rewarded = {{"r", ""}};
    cfg.rewardedInterstitial = {{"ri", ""}};
    cfg.appOpen = {"ao", ""};
    engine->RegisterScene("Boot", {[cfg](Scene& s) { BuildAdObjectsFromConfig(s, cfg, false); }});
    engine->LoadSceneNow(0);
    AdsController::Instance->ShowBanner(0);
    Seconds(6);
  }
  ~World() {
    engine.reset();
    ResetProcessState();
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) engine->Tick(kFrame);
  }
};

void BM_IdleFrameWithAdObjects(benchmark::State& state) {
  World w;
  for (auto _ : state) w.engine->Tick(kFrame);
}
BENCHMARK(BM_IdleFrameWithAdObjects);

void BM_InterstitialCycle(benchmark::State& state) {
  World w;
  auto& net = w.engine->Service<ads_sdk::AdNetwork>();
  net.behaviour(ads_sdk::AdFormat::Interstitial).closeAfter = 1;
  for (auto _ : state) {
    AdsController::Instance->ShowInterstitialAd_Loading_Admob();
    w.Seconds(8);  // 5 s countdown, 1 s ad, 0.5 s restore, reload
  }
  state.counters["frames/cycle"] = 8 / kFrame;
  // 1 when every cycle really showed its interstitial.
  state.counters["shows/cycle"] =
      static_cast<double>(net.showCount(ads_sdk::AdFormat::Interstitial)) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_InterstitialCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bg
