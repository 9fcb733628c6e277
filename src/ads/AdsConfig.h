#pragma once
// The ad configuration read when the boot scene is built (data/ads.json): units per format in slot
// order, banner positions and sizes, the facade's switches, the low-memory gate, app-open settings
// and the countdown overlay.
//
//   {
//     "TestMode": true, "DebugMode": false,
//     "lowMemory": {"StopShowingAdsOnLowEndDevices": false, "minRamSize_GB": 1},
//     "banner": [{"ANDROID": "...", "IOS": "...", "position": "Bottom", "size": "Banner"}],
//     "interstitial": [{"ANDROID": "...", "IOS": "..."}],
//     "rewarded": [...], "rewardedInterstitial": [...],
//     "appOpen": {"ANDROID": "...", "IOS": "...", "CanShowAppOpen": true,
//                 "CanShowAppopenAtStartup": false, "SecondsLimitToShowAppOpen": 3},
//     "countdown": {"_CountdownTime": 5, "ShowWhenLoaded": false, "ShowBackground": true,
//                   "PauseTimeScale": true}
//   }
// Every key is optional (missing = the component default); unknown keys are errors, so a typo is
// not silently ignored. Positions: Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center
// (or 0..6); sizes: Banner, MediumRectangle, IABBanner, Leaderboard, adaptiveSize,
// adaptiveCustomSize_500 (or an integer).
#include <optional>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"

namespace bg {

class Scene;

struct AdsConfig {
  bool TestMode = true;
  bool DebugMode = false;
  bool StopShowingAdsOnLowEndDevices = false;
  int minRamSize_GB = 1;
  std::vector<AdmobManager::_bannerAd> banner;
  std::vector<AdmobManager::_InterstitialAd> interstitial;
  std::vector<AdmobManager::_RewardedAd> rewarded;
  std::vector<AdmobManager::_RewardedInterstitalAd> rewardedInterstitial;
  AdmobManager::_appOpen appOpen;
  bool CanShowAppOpen = true;
  bool CanShowAppopenAtStartup = false;
  int SecondsLimitToShowAppOpen = 3;
  int _CountdownTime = 5;
  bool ShowWhenLoaded = false;
  bool ShowBackground = true;
  bool PauseTimeScale = true;
};

// Parses the configuration text; on error returns none and sets `error` to
// "<source>: <field>: <what is wrong>".
std::optional<AdsConfig> ParseAdsConfig(const std::string& text, const std::string& source, std::string* error);
// Reads and parses a file (a missing or unreadable file is an error naming it).
std::optional<AdsConfig> LoadAdsConfig(const std::string& path, std::string* error);

// The ad objects of the boot scene built from a configuration (src/scenes/ads_objects.cpp): the
// facade with the manager, consent controller, placeholders and countdown overlay under it, and the
// analytics objects. `debugMode` ORs into the configured DebugMode.
void BuildAdObjectsFromConfig(Scene& scene, const AdsConfig& config, bool debugMode);

}  // namespace bg
