/*
 * Sets up the ad objects for a test and turns the engine's log, analytics events and banner views
 * into simple answers. The constructor resets process-wide state, so no test inherits another's.
 * Build must come before the manager or facade is used, because it fills the pointers they
 * dereference. The log queries work on a fresh copy of the lines at each call.
 */
#include "support/ads_fixture.h"

#include <algorithm>

#include "app/process_reset.h"

namespace bg::test {

AdsFixture::AdsFixture() { ResetProcessState(); }

AdsFixture::~AdsFixture() = default;

AdsConfig AdsFixture::GameConfig() {
  AdsConfig c;
  c.TestMode = true;
  c.DebugMode = true;
  AdmobManager::_bannerAd top;
  top.ANDROID = "unit-banner-menu";
  top._AdPosition = ads_sdk::AdPosition::Top;
  top.adSize = AdmobManager::BannerAdSize::adaptiveSize;
  AdmobManager::_bannerAd corner;
  corner.ANDROID = "unit-banner-play";
  corner._AdPosition = ads_sdk::AdPosition::TopRight;
  c.banner = {top, corner};
  c.interstitial = {{"unit-interstitial", ""}};
  c.rewarded = {{"unit-rewarded", ""}};
  c.rewardedInterstitial = {{"unit-rewarded-interstitial", ""}};
  c.appOpen = {"unit-app-open", ""};
  return c;
}

void AdsFixture::Build(const AdsConfig& config) {
  h.Scene([config](Scene& s) { BuildAdObjectsFromConfig(s, config, false); });
  facade_ = AdsController::Instance;
  manager_ = h.engine.FindComponent<AdmobManager>();
}

// Six seconds leave a margin over the roughly five that loading takes.
void AdsFixture::UntilLoaded() { h.Seconds(6); }

bool AdsFixture::Logged(const std::string& line) const { return IndexOf(line) >= 0; }

int AdsFixture::CountLogged(const std::string& line) const {
  auto lines = Log();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int AdsFixture::IndexOf(const std::string& line) const {
  auto lines = Log();
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

std::vector<std::string> AdsFixture::Events() const {
  std::vector<std::string> out;
  // Service is called on a non-const engine, hence the cast; the events are only read.
  auto& client = const_cast<Engine&>(h.engine).Service<analytics::AnalyticsClient>();
  for (auto& e : client.events())
    out.push_back(e.name + (e.parameter ? "|" + e.parameter->first + "|" + e.parameter->second : ""));
  return out;
}

bool AdsFixture::BannerVisible(int slot) {
  auto& views = manager()._bannerViews;
  // A slot out of range or without a view counts as not visible, and is ruled out before it is
  // dereferenced.
  if (slot < 0 || slot >= static_cast<int>(views.size()) || !views[slot]) return false;
  return views[slot]->visible() && views[slot]->loaded();
}

AdmobManager::DateTime At(int hour, int minute, int second) {
  using namespace std::chrono;
  auto day = sys_days{year{2026} / March / 1};
  // Hours past 23 roll over: At(25, 0) is 01:00 on 2 March.
  return time_point_cast<microseconds>(day + hours(hour) + minutes(minute) + seconds(second));
}

}  // namespace bg::test
