// The ad objects of the boot scene: the facade with the ad manager, the consent controller, the
// placeholders and the countdown overlay under it, and the analytics objects. Both roots survive
// every later load.
//
//   AdsController                 AdsController (added last, see below)
//     _admobManager               AdmobManager
//     _consentController          GoogleMobileAdsConsentController
//     _maxMediation               MaxMediation
//     AttPermissionRequest        AttPermissionRequest
//     LoadAds                     LoadAds
//     Canvas                      Canvas
//       _Timer_Panel              (container, so hiding it clears the whole countdown)
//         _BackGround             Image, full screen
//         Panel                   Image
//         _CountdownDisplay       Text
//   FireBaseInitializer           FirebaseAnalyticsHandler, FireBaseInitializer
#include "ads/AdsConfig.h"
#include "ads/AdsController.h"
#include "ads/AttPermissionRequest.h"
#include "ads/FireBaseInitializer.h"
#include "ads/FirebaseAnalyticsHandler.h"
#include "ads/GoogleMobileAdsConsentController.h"
#include "ads/LoadAds.h"
#include "ads/MaxMediation.h"
#include "platform/analytics/analytics_client.h"
#include "platform/assets.h"
#include "platform/store_file.h"
#include "platform/ui.h"
#include "scenes/builders.h"

namespace bg {

namespace {

// Where analytics.jsonl goes: the app's data directory ("" = the user's), nowhere when the app
// keeps everything in memory.
std::string AnalyticsDir(const SceneOptions& o) {
  if (o.memoryStore) return "";
  return o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
}

}  // namespace

void BuildAdObjectsFromConfig(Scene& s, const AdsConfig& cfg, bool debugMode) {
  GameObject* root = s.CreateObject("AdsController");

  auto* manager = s.CreateObject("_admobManager", root)->AddComponent<AdmobManager>();
  manager->StopShowingAdsOnLowEndDevices = cfg.StopShowingAdsOnLowEndDevices;
  manager->minRamSize_GB = cfg.minRamSize_GB;
  manager->_BannerAdUnit = cfg.banner;
  manager->_InterstitialAdUnit = cfg.interstitial;
  manager->_RewardedAdUnit = cfg.rewarded;
  manager->_RewardedInterstitalAdUnit = cfg.rewardedInterstitial;
  manager->_AppOpenAdUnit = cfg.appOpen;
  manager->CanShowAppOpen = cfg.CanShowAppOpen;
  manager->CanShowAppopenAtStartup = cfg.CanShowAppopenAtStartup;
  manager->SecondsLimitToShowAppOpen = cfg.SecondsLimitToShowAppOpen;

  auto* consent = s.CreateObject("_consentController", root)->AddComponent<GoogleMobileAdsConsentController>();
  manager->_consentController = consent;
  auto* max = s.CreateObject("_maxMediation", root)->AddComponent<MaxMediation>();
  s.CreateObject("AttPermissionRequest", root)->AddComponent<AttPermissionRequest>();
  s.CreateObject("LoadAds", root)->AddComponent<LoadAds>();

  GameObject* canvasObj = s.CreateObject("Canvas", root);
  canvasObj->AddComponent<Canvas>()->sortOrder = 100;  // over every game UI
  GameObject* panel = s.CreateObject("_Timer_Panel", canvasObj);
  GameObject* background = s.CreateObject("_BackGround", panel);
  auto* bgImage = background->AddComponent<Image>();
  bgImage->rect = {0, 0, kCanvasWidth, kCanvasHeight};
  bgImage->color = {0, 0, 0, 0.75f};
  auto* box = s.CreateObject("Panel", panel)->AddComponent<Image>();
  box->rect = {kCanvasWidth / 2 - 180, kCanvasHeight / 2 - 90, 360, 180};
  box->color = {0.12f, 0.12f, 0.16f, 1};
  // On the box, so they move with it on a screen of another shape.
  auto* label = s.CreateObject("Label", &box->gameObject())->AddComponent<Text>();
  label->rect = {kCanvasWidth / 2 - 170, kCanvasHeight / 2 - 80, 340, 40};
  label->text = N_("Ad is loading");
  label->fontSize = 26;
  auto* count = s.CreateObject("_CountdownDisplay", &box->gameObject())->AddComponent<Text>();
  count->rect = {kCanvasWidth / 2 - 60, kCanvasHeight / 2 - 30, 120, 90};
  count->fontSize = 64;
  count->text = "0";

  // Added last: the facade moves its object to the surviving objects when it is created, and every
  // component below it must already exist by then.
  auto* facade = root->AddComponent<AdsController>();
  facade->TestMode = cfg.TestMode;
  facade->DebugMode = cfg.DebugMode || debugMode;
  facade->_admobManager = manager;
  facade->_maxMediation = max;
  auto& st = facade->_LoadingAdStuff;
  st.Canvas = canvasObj;
  st._Timer_Panel = panel;
  st._BackGround = background;
  st._CountdownDisplay = count;
  st._CountdownTime = cfg._CountdownTime;
  st.ShowWhenLoaded = cfg.ShowWhenLoaded;
  st.ShowBackground = cfg.ShowBackground;
  st.PauseTimeScale = cfg.PauseTimeScale;

  // The handler first, for the same reason: the initializer keeps its object alive when created.
  GameObject* analyticsObj = s.CreateObject("FireBaseInitializer");
  analyticsObj->AddComponent<FirebaseAnalyticsHandler>();
  analyticsObj->AddComponent<FireBaseInitializer>();
}

void BuildAdObjects(Scene& s, const SceneOptions& o) {
  s.engine().Service<analytics::AnalyticsClient>().dataDir = AnalyticsDir(o);
  std::string path = AssetPath("ads.json");
  std::string error;
  auto cfg = LoadAdsConfig(path, &error);
  if (!cfg) {
    // The game still starts: a facade without units answers every request with nothing.
    s.engine().log().Error("Ads are off: " + error);
    AdsConfig none;
    none.CanShowAppOpen = false;
    BuildAdObjectsFromConfig(s, none, o.adsDebug);
    return;
  }
  BuildAdObjectsFromConfig(s, *cfg, o.adsDebug);
}

}  // namespace bg
