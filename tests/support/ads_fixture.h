#pragma once
// The boot scene's ad objects in a fresh engine, DebugMode on so every ad message reaches the log,
// and helpers to reach the network, the manager and the facade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsConfig.h"
#include "ads/AdsController.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics/analytics_client.h"
#include "support/harness.h"

namespace bg::test {

class AdsFixture : public ::testing::Test {
 protected:
  AdsFixture();
  ~AdsFixture() override;

  // The game's layout: banner slots 0 and 1, one unit of every other format, test mode on.
  static AdsConfig GameConfig();
  // Builds the ad objects into a new scene and starts it. Network behaviour set before this call
  // applies from the first request.
  void Build(const AdsConfig& config = GameConfig());
  // Runs until the SDK is initialised and every full-screen unit is loaded (about 5 s).
  void UntilLoaded();

  ads_sdk::AdNetwork& net() { return h.engine.Service<ads_sdk::AdNetwork>(); }
  analytics::AnalyticsClient& analytics() { return h.engine.Service<analytics::AnalyticsClient>(); }
  AdmobManager& manager() { return *manager_; }
  AdsController& facade() { return *facade_; }
  ads_sdk::FormatBehaviour& behaviour(ads_sdk::AdFormat f) { return net().behaviour(f); }

  // Log lines since the last ClearLog (or since Build).
  std::vector<std::string> Log() const { return h.LogLines(); }
  bool Logged(const std::string& line) const;
  int CountLogged(const std::string& line) const;
  // Where `line` first appears in the log, or -1.
  int IndexOf(const std::string& line) const;
  // Analytics event names (and parameter values) sent so far, "name|parameter|value".
  std::vector<std::string> Events() const;

  // A banner slot on screen: the network displays it.
  bool BannerVisible(int slot);

  Harness h;
  AdmobManager* manager_ = nullptr;
  AdsController* facade_ = nullptr;
};

// A fixed local wall-clock time: 2026-03-01 plus hours and minutes.
AdmobManager::DateTime At(int hour, int minute, int second = 0);

}  // namespace bg::test
