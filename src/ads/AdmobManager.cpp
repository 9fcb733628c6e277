/*
 * Runs the ads from start-up to reload: OnStart sizes the slots and asks for consent, the SDK's
 * initialization starts the first loads, and load callbacks fill the slots and connect the event
 * handlers. Load, show and destroy calls pass a Gate first. A full-screen ad raises its showing
 * flag, which keeps others from starting and puts visible banners on hold; its close or failure
 * lowers the flag, requests the next ad and schedules the banners' return. Banner state lives in
 * parallel vectors indexed by slot, while the app-open ad is a single object with an expiry time.
 */
#include "ads/AdmobManager.h"

#include <ctime>

#include "ads/AdsController.h"
#include "ads/FirebaseAnalyticsHandler.h"
#include "ads/GoogleMobileAdsConsentController.h"
#include "platform/wall_clock.h"

namespace bg {

using ads_sdk::AdFormat;
using ads_sdk::AdSize;
using ads_sdk::FullScreenAd;

namespace {
std::string Trim(const std::string& s) {
  // Blanks at both ends go, inner ones stay: for " ab " b is 1 and e is 2, so two characters from
  // index 1 are kept. Text made only of blanks has no first character to find and becomes empty.
  const char* ws = " \t\r\n\f\v";
  auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}
std::string ErrorText(const std::optional<ads_sdk::AdError>& e) { return e ? e->ToString() : ""; }

// The checks an operation makes before anything else, in the order they are chained: the first that
// fails logs its message (nothing for an empty one) and shuts the gate. Every gate starts with the
// low-memory check.
class Gate {
 public:
  explicit Gate(AdmobManager& m) : m_(m) { Check(!m.lowRam, "LowRAM"); }
  // A unit list is configured.
  Gate& Units(bool empty, const std::string& message) { return Check(!empty, message); }
  Gate& NoFullScreenAd() { return Check(!m_.AnyFullScreenAdShowing(), "AnyFullScreenAdShowing == true"); }
  Gate& InRange(int index, size_t size, const std::string& message) {
    return Check(index >= 0 && static_cast<size_t>(index) < size, message);
  }
  Gate& Check(bool ok, const std::string& message) {
    // Once shut, a gate stays shut and logs nothing more, so only the first failure is reported.
    // The arguments of later checks in a chain are still evaluated, though, so they must not rely
    // on an earlier check having passed: asking a list for its size is fine, indexing it is not.
    if (open_ && !ok) {
      open_ = false;
      if (!message.empty()) m_.PrintStatus(message);
    }
    return *this;
  }
  explicit operator bool() const { return open_; }

 private:
  AdmobManager& m_;
  bool open_ = true;
};

std::string Slot(int index) { return std::to_string(index); }
}  // namespace

// --- records -----------------------------------------------------------------------------------------

std::optional<AdSize> AdmobManager::_bannerAd::_AdSize(const ads_sdk::AdNetwork& sdk) {
  // The result is kept in the record. A value outside the table leaves _adsize as an earlier call
  // set it, or empty if there was none, and the caller must be ready for that.
  switch (adSize) {
    case BannerAdSize::Banner: _adsize = AdSize{320, 50}; break;
    case BannerAdSize::MediumRectangle: _adsize = AdSize{300, 250}; break;
    case BannerAdSize::IABBanner: _adsize = AdSize{468, 60}; break;
    case BannerAdSize::Leaderboard: _adsize = AdSize{728, 90}; break;
    case BannerAdSize::adaptiveSize: _adsize = sdk.AnchoredAdaptiveSize(AdSize::kFullWidth); break;
    case BannerAdSize::adaptiveCustomSize_500: _adsize = sdk.AnchoredAdaptiveSize(500); break;
    default: break;
  }
  return _adsize;
}

AdmobManager::DateTime AdmobManager::LocalNow() { return DateTime(std::chrono::microseconds(WallClock::SystemLocalMicros())); }

AdmobManager::DateTime AdmobManager::Now() const {
  // A clock set on the manager takes precedence over the engine's wall clock, so the app-open
  // expiry can be driven by a chosen time.
  if (clock) return clock();
  return DateTime(std::chrono::microseconds(engine().Service<WallClock>().LocalMicros()));
}

ads_sdk::AdNetwork& AdmobManager::sdk() const { return engine().Service<ads_sdk::AdNetwork>(); }

bool AdmobManager::CanRequestAds() const {
  // Without a consent controller the answer is no.
  auto* c = _consentController.get();
  return c && c->CanRequestAds();
}

void AdmobManager::PrintStatus(const std::string& _string) {
  // Status lines appear only while an AdsController exists with DebugMode on; otherwise a refused
  // operation leaves no trace in the log.
  if (AdsController::Instance && AdsController::Instance->DebugMode) engine().log().Info(_string);
}

// --- set-up ------------------------------------------------------------------------------------------

void AdmobManager::OnStart() {
  auto& net = sdk();
  net.pauseOnBackgroundIOS = true;
  // The event handlers below change slots and flags without a lock, so they count on being called
  // on the main thread.
  net.raiseAdEventsOnMainThread = true;

  // The slots are built before the memory check and before consent: the first loads index these
  // lists as soon as initialization completes, and on a low-memory device the lists still have
  // their proper sizes.
  Start_Banner();
  Start_Interstitial();
  Start_Rewarded();
  Start_RewardedInterstitial();
  Start_AppOpen();

  StartSequence("StartSecond", StartSecond());

  deviceRam = static_cast<float>(engine().device().systemMemoryMB);
  // With minRamSize_GB at 2 the limit is 2048 MB: a device reporting 1900 is low, one reporting
  // exactly 2048 is not. Setting lowRam shuts every Gate from then on, and returning here means
  // that consent is not asked for.
  if (StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize_GB) * 1024.0f) {
    lowRam = true;
    return;
  }
  Start_UserConsent();
}

std::vector<std::string> AdmobManager::BuildIds(AdFormat f, const std::vector<std::string>& configured) const {
  // The result has one id per configured unit, in the same order, because slot numbers index both
  // lists. In test mode the configured texts are ignored, and each slot of a format gets the same
  // test unit.
  std::vector<std::string> ids(configured.size());
  for (size_t i = 0; i < configured.size(); ++i) ids[i] = _TestMode ? ads_sdk::TestUnit(f) : Trim(configured[i]);
  return ids;
}

void AdmobManager::Start_Banner() {
  std::vector<std::string> configured;
  for (auto& u : _BannerAdUnit) configured.push_back(u.ANDROID);
  _BannerAdId = BuildIds(AdFormat::Banner, configured);
  size_t n = _BannerAdUnit.size();
  // All the per-slot vectors get the same length, so one range check against the slot count covers
  // each of them.
  _bannerViews.assign(n, nullptr);
  _bannerLoaded.assign(n, false);
  _bannerShowing.assign(n, false);
  _bannerShowingForAllADs.assign(n, false);
}

void AdmobManager::Start_Interstitial() {
  std::vector<std::string> configured;
  for (auto& u : _InterstitialAdUnit) configured.push_back(u.ANDROID);
  InterstitialAdId = BuildIds(AdFormat::Interstitial, configured);
  _interstitialAd.assign(_InterstitialAdUnit.size(), nullptr);
}

void AdmobManager::Start_Rewarded() {
  std::vector<std::string> configured;
  for (auto& u : _RewardedAdUnit) configured.push_back(u.ANDROID);
  RewardedAdId = BuildIds(AdFormat::Rewarded, configured);
  _rewardedAd.assign(_RewardedAdUnit.size(), nullptr);
}

void AdmobManager::Start_RewardedInterstitial() {
  std::vector<std::string> configured;
  for (auto& u : _RewardedInterstitalAdUnit) configured.push_back(u.ANDROID);
  RewardedInterstitialAdId = BuildIds(AdFormat::RewardedInterstitial, configured);
  _rewardedIntertitialAd.assign(_RewardedInterstitalAdUnit.size(), nullptr);
}

void AdmobManager::Start_AppOpen() {
  _AppOpenAdId = _TestMode ? ads_sdk::kTestUnitAppOpen : Trim(_AppOpenAdUnit.ANDROID);
}

Sequence AdmobManager::StartSecond() {
  // Ends the start-up window. An app-open ad that finishes loading within it is shown at once; a
  // later one is only held. With a limit of 5, an ad arriving after 4 s is shown and one arriving
  // after 6 s waits for the app to return to the foreground.
  co_await WaitSeconds(static_cast<float>(SecondsLimitToShowAppOpen));
  CanShowAppopenAtStartup = false;
}

void AdmobManager::Start_UserConsent() {
  if (!_consentController) {
    // Without the consent controller the user cannot be asked, so no ad is requested in this run.
    engine().log().Error("AdmobManager on '" + gameObject().name() +
                         "': _consentController is not set; ads stay off");
    return;
  }
  // When consent already allows ads, the SDK starts without waiting for the consent flow. The
  // flow's own callback then calls InitializeGoogleMobileAds again, which returns at once if the
  // first attempt is running or done.
  if (CanRequestAds()) InitializeGoogleMobileAds();
  InitializeGoogleMobileAdsConsent();
}

void AdmobManager::InitializeGoogleMobileAdsConsent() {
  PrintStatus("Google Mobile Ads gathering consent.");
  auto* consent = _consentController.get();
  if (!consent) return;
  consent->GatherConsent(Bind<std::optional<std::string>>([](AdmobManager& m, std::optional<std::string> error) {
    if (error)
      m.PrintStatus("Failed to gather consent with error: " + *error);
    else
      m.PrintStatus("Google Mobile Ads consent updated.");
    m.InitializeGoogleMobileAds();
  }));
}

void AdmobManager::InitializeGoogleMobileAds() {
  // _isInitialized has three states: empty before any attempt, false while one is running, true
  // once it succeeded. Any value at all blocks a second attempt; a failure empties it again, so a
  // later call can retry.
  if (_isInitialized.has_value()) return;
  _isInitialized = false;
  auto& net = sdk();
  if (!_TestMode && CanRequestAds()) {
    ads_sdk::RequestConfiguration rc;
    rc.tagForChildDirectedTreatment = false;
    rc.tagForUnderAgeOfConsent = false;
    rc.sameAppKeyEnabled = true;
    net.SetRequestConfiguration(rc);
  }
  PrintStatus("Google Mobile Ads Initializing.");
  // The callback may outlive this manager, so it holds a weak reference and looks it up when it
  // runs.
  Weak<AdmobManager> self(this);
  net.Initialize([self](std::optional<ads_sdk::InitializationStatus> status) {
    // The state is class-wide, so it is kept right even when this manager is gone.
    AdmobManager* m = self.get();
    if (!status) {
      if (m) m->PrintStatus("Google Mobile Ads initialization failed.");
      _isInitialized.reset();
      return;
    }
    if (m) m->PrintStatus("Google Mobile Ads initialization complete.");
    _isInitialized = true;
    if (!m) return;
    m->StartSequence("InitiliazeAdUnits", m->InitiliazeAdUnits());
    // The flag keeps the manager to one subscription, so that a single return to the foreground is
    // not handled twice.
    if (!m->appStateSubscribed_) {
      m->sdk().appState.Connect(*m, &AdmobManager::OnAppStateChanged);
      m->appStateSubscribed_ = true;
    }
    m->LoadAppOpenAd();
  });
}

Sequence AdmobManager::InitiliazeAdUnits() {
  // Loads are spaced about 2 s apart instead of starting all at once. With one interstitial, two
  // rewarded and one rewarded interstitial unit they start at roughly 0, 2, 4 and 6 s. WaitSeconds
  // is used here, not the real-time wait that the banner restore needs.
  for (int i = 0; i < static_cast<int>(_InterstitialAdUnit.size()); ++i) {
    RequestAndLoadInterstitialAd(i);
    co_await WaitSeconds(2);
  }
  for (int i = 0; i < static_cast<int>(_RewardedAdUnit.size()); ++i) {
    RequestAndLoadRewardedAd(i);
    co_await WaitSeconds(2);
  }
  for (int i = 0; i < static_cast<int>(_RewardedInterstitalAdUnit.size()); ++i) {
    RequestAndLoadRewarded_InterstitalAd(i);
    co_await WaitSeconds(2);
  }
  co_await NextFrame{};
}

void AdmobManager::SendPaid(const ads_sdk::AdValue& v, const std::string& label) {
  // Analytics is optional: without a handler the paid value is simply not reported.
  auto* analytics = FirebaseAnalyticsHandler::Instance;
  if (!analytics) return;
  analytics->LogFirebaseEvent("adValue.CurrencyCode = " + v.CurrencyCode,
                              ", adValue.Value = " + std::to_string(static_cast<int32_t>(v.Value)), label);
}

// --- banners -----------------------------------------------------------------------------------------

bool AdmobManager::BannerGate(int index) {
  // Shared by the hide and destroy calls. After it passes, index is valid for the per-slot
  // vectors, but the view in that slot may still be null.
  return static_cast<bool>(Gate(*this)
                               .Units(_BannerAdUnit.empty(), "_BannerAdUnit " + Slot(index) + " is Null")
                               .InRange(index, bannerSlots(), "_bannerViews " + Slot(index) + " is Out of bound"));
}

void AdmobManager::LoadAndShow_BannerAd(int index) {
  PrintStatus("_Banner LoadAndShow called ");
  if (!Gate(*this)
           .Units(_BannerAdUnit.empty(), "_BannerAdUnit " + Slot(index) + " is Null")
           .InRange(index, bannerSlots(), "Index for _bannerViews " + Slot(index) + " is Out of Bound"))
    return;
  // A slot holds at most one view. To get a new one, Destroy_BannerAd has to empty the slot first.
  if (_bannerViews[index])
    return PrintStatus("returning Because _bannerViews[index] " + _bannerViews[index]->ToString() + "is not null");
  auto& net = sdk();
  auto& unit = _BannerAdUnit[index];
  // A size value outside the table with no earlier size asks for the standard banner.
  AdSize size = unit._AdSize(net).value_or(AdSize{});
  auto banner = net.CreateBanner(_BannerAdId[index], size, unit._AdPosition);
  // The view is stored and its handlers are connected before LoadAd, so that no load event can
  // arrive unheard. This method does not set _bannerShowing; Show_BannerAd does so before calling
  // it, and a view loaded without that flag is hidden when its load completes.
  _bannerViews[index] = banner;
  SubscribeBanner(index, *banner);
  banner->LoadAd(ads_sdk::AdRequest{});
}

void AdmobManager::SubscribeBanner(int index, ads_sdk::BannerView& b) {
  std::string slot = std::to_string(index);
  // Events arrive long after the subscription, so the index is checked again against the current
  // slots before it is used.
  auto valid = [index](AdmobManager& m) { return index < m.bannerSlots(); };
  b.OnBannerAdLoaded.Connect(*this, Bind<>([index, valid](AdmobManager& m) {
    if (!valid(m)) return;
    m._bannerLoaded[index] = true;
    // The slot may have been hidden while its ad was loading, so the flag decides now whether the
    // view stays visible. If it is still wanted but a full-screen ad has the screen, it is put on
    // hold.
    if (!m._bannerShowing[index])
      m.Hide_BannerAd(index);
    else if (m.AnyFullScreenAdShowing())
      m.HoldForFullScreen(index);
  }));
  b.OnBannerAdLoadFailed.Connect(*this, Bind<ads_sdk::AdError>([index, slot, valid](AdmobManager& m, ads_sdk::AdError e) {
    if (!valid(m)) return;
    m._bannerLoaded[index] = false;
    m.PrintStatus("_bannerViews " + slot + " Banner ad failed to load with error: " + e.message);
  }));
  b.OnAdPaid.Connect(*this, Bind<ads_sdk::AdValue>([index, valid](AdmobManager& m, ads_sdk::AdValue v) {
    if (!valid(m)) return;
    m.SendPaid(v, ", Formate = Banner, Banner Ad Id = " + m._BannerAdId[index]);
  }));
  b.OnAdImpressionRecorded.Connect(*this, [] {});
  b.OnAdClicked.Connect(*this, Bind<>([slot](AdmobManager& m) { m.PrintStatus("_bannerViews " + slot + " Banner ad recorded a click."); }));
  b.OnAdFullScreenContentOpened.Connect(*this, Bind<>(
      [slot](AdmobManager& m) { m.PrintStatus("_bannerViews " + slot + " Banner view full screen content opened."); }));
  b.OnAdFullScreenContentClosed.Connect(*this, Bind<>(
      [slot](AdmobManager& m) { m.PrintStatus("_bannerViews " + slot + " Banner view full screen content closed."); }));
}

bool AdmobManager::CanShowBanner(int index) {
  PrintStatus("_Banner Show called");
  if (!Gate(*this).Units(_BannerAdUnit.empty(), "_BannerAdUnit is Null")) return false;
  // A held slot refuses to be shown, because the restore will do that. An index out of range
  // passes this test without touching the vector and is turned away by Show_BannerAd.
  if (index >= 0 && index < bannerSlots() && _bannerShowingForAllADs[index]) {
    PrintStatus("_bannerShowingForAllADs True" "is true");
    return false;
  }
  return true;
}

void AdmobManager::Show_BannerAd(int index) {
  if (!CanShowBanner(index)) return PrintStatus("_bannerShowingForAllADs is true");
  if (index < 0 || index >= bannerSlots()) return PrintStatus("_bannerViews " + std::to_string(index) + " is Out of bound");
  // A view that exists and has loaded can appear at once; anything else goes through the load path
  // below.
  if (_bannerViews[index] && _bannerLoaded[index]) {
    if (AnyFullScreenAdShowing()) return HoldForFullScreen(index);
    _bannerViews[index]->Show();
    _bannerShowing[index] = true;
    if (auto* analytics = FirebaseAnalyticsHandler::Instance)
      analytics->LogFirebaseEvent("Ad Action = Show", ", Ad Type = Banner ",
                                  ", Formate = Banner, Banner Ad Id = " + _BannerAdId[index]);
    return;
  }
  // Set before the load starts, because the loaded handler hides any view whose slot is not marked
  // as showing.
  _bannerShowing[index] = true;
  LoadAndShow_BannerAd(index);
}

void AdmobManager::Hide_BannerAd(int index) {
  PrintStatus("_Banner Hide called");
  if (!BannerGate(index)) return;
  if (_bannerViews[index]) _bannerViews[index]->Hide();
  _bannerShowing[index] = false;
  // An explicit hide also drops the hold, so the restore after a full-screen ad leaves this banner
  // hidden. Hide_BannerAdForADs differs in just this point: it keeps the hold.
  _bannerShowingForAllADs[index] = false;
}

void AdmobManager::Hide_BannerAdForADs(int index) {
  if (!BannerGate(index)) return;
  if (_bannerViews[index]) _bannerViews[index]->Hide();
  _bannerShowing[index] = false;
}

void AdmobManager::HoldForFullScreen(int index) {
  // Never on top of a full-screen ad: the slot waits like the ones held when the ad began, and the
  // ad's close restores it.
  PrintStatus("_bannerViews " + std::to_string(index) + " held while a full screen ad is showing");
  _bannerShowingForAllADs[index] = true;
  Hide_BannerAdForADs(index);
}

void AdmobManager::HideActiveBanners() {
  PrintStatus("HideActiveBanners");
  // A restore still in its half-second wait belongs to the previous ad. It is stopped here by the
  // name under which ShowActiveBanners started it.
  StopSequence("ShowActiveBanners_Co");
  for (int i = 0; i < bannerSlots(); ++i)
    if (_bannerShowing[i]) {
      // Only slots showing now are marked. A slot that is already on hold has its showing flag
      // down, so it is skipped and keeps its mark.
      _bannerShowingForAllADs[i] = true;
      Hide_BannerAdForADs(i);
    }
}

void AdmobManager::ShowActiveBanners() { StartSequence("ShowActiveBanners_Co", ShowActiveBanners_Co()); }

Sequence AdmobManager::ShowActiveBanners_Co() {
  // Real time: the restore must also happen while the game stands at time scale 0.
  co_await WaitRealSeconds(0.5f);
  // Another full-screen ad may have begun during the wait. The marks are left as they are, and
  // that ad's close or failure schedules a new restore.
  if (AnyFullScreenAdShowing()) {
    PrintStatus("AnyFullScreenAdShowing returned False, means Full Screen Already Active");
    co_return;
  }
  for (int i = 0; i < bannerSlots(); ++i)
    if (_bannerShowingForAllADs[i]) {
      // The mark must be cleared first: CanShowBanner refuses a slot that still carries it, and
      // the banner would stay hidden.
      _bannerShowingForAllADs[i] = false;
      Show_BannerAd(i);
    }
}

void AdmobManager::Destroy_BannerAd(int index) {
  PrintStatus("_Banner Destroy Called");
  if (!BannerGate(index)) return;
  if (_bannerViews[index]) _bannerViews[index]->Destroy();
  // With the view gone and all three flags down, the slot is as it was after Start_Banner, and the
  // next Show_BannerAd creates a fresh view.
  _bannerViews[index] = nullptr;
  _bannerLoaded[index] = false;
  _bannerShowing[index] = false;
  _bannerShowingForAllADs[index] = false;
}

// --- full-screen ads ---------------------------------------------------------------------------------

bool AdmobManager::AnyFullScreenAdShowing() const {
  // Each flag goes up in its format's show method and again in the opened event, and comes down on
  // close or failure. One left up would block the show calls of every full-screen format.
  return isShowingInterstitial || isShowingRewarded || isShowingRewardedInterstitial || isShowingAppopen;
}

bool AdmobManager::AnyFullScreenAdShowing_Admob() const { return AnyFullScreenAdShowing(); }

void AdmobManager::Store(AdList& list, int index, std::shared_ptr<FullScreenAd> ad) {
  // The caller has already ruled out a null ad. An ad for a slot that does not exist is released,
  // since nothing would hold it.
  if (index < 0 || index >= static_cast<int>(list.size())) {
    ad->Destroy();
    return;
  }
  // Two loads for one slot can overlap, for instance when a show call finds nothing ready and
  // requests again. The later arrival wins and the earlier ad is released, unless it is the same
  // object or is on screen.
  if (list[index] && list[index] != ad && !list[index]->onScreen()) list[index]->Destroy();
  list[index] = std::move(ad);
}

void AdmobManager::RequestAndLoadInterstitialAd(int index) {
  if (!Gate(*this)
           .Units(_InterstitialAdUnit.empty(), "")
           .InRange(index, _interstitialAd.size(), "_interstitialAd " + Slot(index) + " is Out of bound"))
    return;
  // The old ad is released before the request, so the slot stays empty until the load answers, and
  // also after a failed load.
  if (_interstitialAd[index]) {
    _interstitialAd[index]->Destroy();
    _interstitialAd[index] = nullptr;
  }
  std::string slot = std::to_string(index);
  sdk().LoadFullScreen(
      AdFormat::Interstitial, InterstitialAdId[index], ads_sdk::AdRequest{},
      Bind<std::shared_ptr<FullScreenAd>, std::optional<ads_sdk::AdError>>(
          [index, slot](AdmobManager& m, std::shared_ptr<FullScreenAd> ad, std::optional<ads_sdk::AdError> e) {
            // An error is reported first; a null ad without an error is handled apart, because the
            // lines below dereference ad.
            if (e) return m.PrintStatus("Interstitial ad " + slot + " failed to load an ad with error : " + e->ToString());
            if (!ad)
              return m.PrintStatus("Unexpected error: Interstitial ad  " + slot +
                                   " load event fired with null ad and null error.");
            Store(m._interstitialAd, index, ad);
            m.SubscribeInterstitial(index, *ad);
          }));
}

void AdmobManager::SubscribeInterstitial(int index, FullScreenAd& ad) {
  std::string slot = std::to_string(index);
  ad.OnAdPaid.Connect(*this, Bind<ads_sdk::AdValue>([index](AdmobManager& m, ads_sdk::AdValue v) {
    if (index < static_cast<int>(m.InterstitialAdId.size())) m.SendPaid(v, kInterstitialPaidLabel + m.InterstitialAdId[index]);
  }));
  ad.OnAdClicked.Connect(*this, Bind<>([slot](AdmobManager& m) { m.PrintStatus("Interstitial ad " + slot + "was clicked."); }));
  ad.OnAdFullScreenContentOpened.Connect(*this, Bind<>([](AdmobManager& m) { m.isShowingInterstitial = true; }));
  // Close and failure take the same three steps: request the next ad for the slot, lower the flag
  // so that full-screen ads can show again, and schedule the return of held banners. Leaving them
  // out of either handler would strand the slot or the banners.
  ad.OnAdFullScreenContentClosed.Connect(*this, Bind<>([index, slot](AdmobManager& m) {
    m.RequestAndLoadInterstitialAd(index);
    m.PrintStatus("Interstitial ad " + slot + " full screen content closed. ");
    m.isShowingInterstitial = false;
    m.ShowActiveBanners();
  }));
  ad.OnAdFullScreenContentFailed.Connect(*this, 
      Bind<std::optional<ads_sdk::AdError>>([index, slot](AdmobManager& m, std::optional<ads_sdk::AdError> e) {
        m.RequestAndLoadInterstitialAd(index);
        m.PrintStatus("Interstitial ad " + slot + " failed to open full screen content with error : " + ErrorText(e));
        m.isShowingInterstitial = false;
        m.ShowActiveBanners();
      }));
}

void AdmobManager::ShowInterstitialAd(int index) {
  if (!Gate(*this)
           .Units(_InterstitialAdUnit.empty(), "_InterstitialAdUnit is Null")
           .NoFullScreenAd()
           .InRange(index, _interstitialAd.size(), "Interstitial Ad " + Slot(index) + " is Out of bound"))
    return;
  if (InterstitialReady(index)) {
    _interstitialAd[index]->Show();
    // Raised here without waiting for the opened event, so that a second show call in between is
    // refused by NoFullScreenAd.
    isShowingInterstitial = true;
    HideActiveBanners();
    return;
  }
  // The caller gets no ad this time; the request is meant for a later call.
  RequestAndLoadInterstitialAd(index);
  PrintStatus("Interstitial ad " + std::to_string(index) + " is not ready yet.");
}

void AdmobManager::DestroyInterstitialAd(int index) {
  if (!Gate(*this)
           .Units(_InterstitialAdUnit.empty(), "_InterstitialAdUnit is Null")
           .InRange(index, _interstitialAd.size(), ""))
    return;
  if (_interstitialAd[index]) {
    _interstitialAd[index]->Destroy();
    _interstitialAd[index] = nullptr;
  }
}

void AdmobManager::RequestAndLoadRewardedAd(int index) {
  if (!Gate(*this)
           .Units(_RewardedAdUnit.empty(), "_RewardedAdUnit is Null")
           .InRange(index, _rewardedAd.size(), "Rewarded Ad " + Slot(index) + " is Out of bound"))
    return;
  if (_rewardedAd[index]) {
    _rewardedAd[index]->Destroy();
    _rewardedAd[index] = nullptr;
  }
  sdk().LoadFullScreen(
      AdFormat::Rewarded, RewardedAdId[index], ads_sdk::AdRequest{},
      Bind<std::shared_ptr<FullScreenAd>, std::optional<ads_sdk::AdError>>(
          [index](AdmobManager& m, std::shared_ptr<FullScreenAd> ad, std::optional<ads_sdk::AdError> e) {
            if (e) return m.PrintStatus("Rewarded ad failed to load an ad with error : " + e->ToString());
            if (!ad) return m.PrintStatus("Unexpected error: Rewarded load event fired with null ad and null error.");
            Store(m._rewardedAd, index, ad);
            m.SubscribeRewarded(index, *ad);
          }));
}

// The two rewarded formats report the same events; only their names, flag and reload differ.
struct AdmobManager::RewardedKind {
  const char* label;      // "Rewarded ad", "Rewarded interstitial ad"
  const char* paidLabel;  // the paid-value text before the unit id
  // Member pointers let one set of handlers serve both formats: they name the id list, the showing
  // flag and the reload method, and are applied to whichever manager receives the event.
  std::vector<std::string> AdmobManager::*ids;
  bool AdmobManager::*showing;
  void (AdmobManager::*reload)(int);
};

void AdmobManager::SubscribeRewardedKind(int index, FullScreenAd& ad, const RewardedKind& k) {
  // k is captured by value here and in the handlers below. Callers pass a temporary that is gone
  // when this method returns, so a captured reference would dangle by the time an event fires.
  ad.OnAdPaid.Connect(*this, Bind<ads_sdk::AdValue>([index, k](AdmobManager& m, ads_sdk::AdValue v) {
    if (index < static_cast<int>((m.*k.ids).size())) m.SendPaid(v, k.paidLabel + (m.*k.ids)[index]);
  }));
  const std::string label = k.label;
  ad.OnAdClicked.Connect(*this, Bind<>([label](AdmobManager& m) { m.PrintStatus(label + " was clicked."); }));
  ad.OnAdFullScreenContentOpened.Connect(*this, Bind<>([label, k](AdmobManager& m) {
    m.*k.showing = true;
    m.PrintStatus(label + " full screen content opened.");
  }));
  ad.OnAdFullScreenContentClosed.Connect(*this, Bind<>([index, label, k](AdmobManager& m) {
    m.*k.showing = false;
    (m.*k.reload)(index);
    m.ShowActiveBanners();
    m.PrintStatus(label + " full screen content closed.");
  }));
  ad.OnAdFullScreenContentFailed.Connect(*this, 
      Bind<std::optional<ads_sdk::AdError>>([index, label, k](AdmobManager& m, std::optional<ads_sdk::AdError> e) {
        m.*k.showing = false;
        (m.*k.reload)(index);
        m.ShowActiveBanners();
        m.PrintStatus(label + " failed to open full screen content with error : " + ErrorText(e));
      }));
}

void AdmobManager::SubscribeRewarded(int index, FullScreenAd& ad) {
  SubscribeRewardedKind(index, ad,
                        {"Rewarded ad", ", Formate = Rewarded video, Rewarded Ad Id = ", &AdmobManager::RewardedAdId,
                         &AdmobManager::isShowingRewarded, &AdmobManager::RequestAndLoadRewardedAd});
}

void AdmobManager::ShowRewardedAd(int index, Handler _reward, Handler _failed) {
  // A shut gate returns without calling either handler. _failed is called when the gate passes but
  // the ad is not ready or the index is out of range.
  if (!Gate(*this).Units(_RewardedAdUnit.empty(), "_RewardedAdUnit is Null").NoFullScreenAd()) return;
  bool inRange = index >= 0 && index < static_cast<int>(_rewardedAd.size());
  if (inRange && RewardedReady(index)) {
    // The handler is copied into the callback, because the reward comes after this method has
    // returned. An empty handler is allowed.
    _rewardedAd[index]->Show([_reward](ads_sdk::Reward) {
      if (_reward) _reward();
    });
    isShowingRewarded = true;
    HideActiveBanners();
    return;
  }
  if (_failed) _failed();
  if (inRange) RequestAndLoadRewardedAd(index);
}

void AdmobManager::DestroyRewardedlAd(int index) {
  if (!Gate(*this).Units(_RewardedAdUnit.empty(), "_RewardedAdUnit is Null").InRange(index, _rewardedAd.size(), ""))
    return;
  if (_rewardedAd[index]) {
    _rewardedAd[index]->Destroy();
    _rewardedAd[index] = nullptr;
  }
}

void AdmobManager::RequestAndLoadRewarded_InterstitalAd(int index) {
  if (!Gate(*this)
           .Units(_RewardedInterstitalAdUnit.empty(), "_RewardedInterstitalAdUnit is Null")
           .InRange(index, _rewardedIntertitialAd.size(), ""))
    return;
  if (_rewardedIntertitialAd[index]) {
    _rewardedIntertitialAd[index]->Destroy();
    _rewardedIntertitialAd[index] = nullptr;
  }
  sdk().LoadFullScreen(
      AdFormat::RewardedInterstitial, RewardedInterstitialAdId[index], ads_sdk::AdRequest{},
      Bind<std::shared_ptr<FullScreenAd>, std::optional<ads_sdk::AdError>>(
          [index](AdmobManager& m, std::shared_ptr<FullScreenAd> ad, std::optional<ads_sdk::AdError> e) {
            if (e) return m.PrintStatus("RewardedInterstital ad failed to load with error: " + e->message);
            if (!ad) return m.PrintStatus("RewardedInterstital ad failed to load.");
            Store(m._rewardedIntertitialAd, index, ad);
            m.SubscribeRewardedInterstitial(index, *ad);
          }));
}

void AdmobManager::SubscribeRewardedInterstitial(int index, FullScreenAd& ad) {
  SubscribeRewardedKind(index, ad,
                        {"Rewarded interstitial ad", ", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ",
                         &AdmobManager::RewardedInterstitialAdId, &AdmobManager::isShowingRewardedInterstitial,
                         &AdmobManager::RequestAndLoadRewarded_InterstitalAd});
}

void AdmobManager::ShowRewarded_InterstitalAd(int index, Handler _reward, Handler _failed) {
  if (!Gate(*this).Units(_RewardedInterstitalAdUnit.empty(), "_RewardedInterstitalAdUnit is Null").NoFullScreenAd())
    return;
  bool inRange = index >= 0 && index < static_cast<int>(_rewardedIntertitialAd.size());
  if (inRange && RewardedInterstitialReady(index)) {
    _rewardedIntertitialAd[index]->Show([_reward](ads_sdk::Reward) {
      if (_reward) _reward();
    });
    isShowingRewardedInterstitial = true;
    HideActiveBanners();
    if (auto* analytics = FirebaseAnalyticsHandler::Instance)
      analytics->LogFirebaseEvent("Ad Action = Show", kRewardedInterstitialShowParameter,
                                  ", RewardedInterstitial Ad Id = " + RewardedInterstitialAdId[index]);
    return;
  }
  if (_failed) _failed();
  // Called even for an index out of range: the load's own gate rejects it with an empty message,
  // so the line below does the logging.
  RequestAndLoadRewarded_InterstitalAd(index);
  if (!inRange) PrintStatus("Rewarded_Interstitalad is not ready yet, failed.");
}

void AdmobManager::DestroyRewarded_InterstitalAd(int index) {
  if (!Gate(*this)
           .Units(_RewardedInterstitalAdUnit.empty(), "_RewardedInterstitalAdUnit is Null")
           .InRange(index, _rewardedIntertitialAd.size(), ""))
    return;
  if (_rewardedIntertitialAd[index]) {
    _rewardedIntertitialAd[index]->Destroy();
    _rewardedIntertitialAd[index] = nullptr;
  }
}

// --- app-open ads ------------------------------------------------------------------------------------

void AdmobManager::LoadAppOpenAd() {
  PrintStatus("Loading app open ad.");
  // There is one app-open ad and no slot index, so the gate needs no range check. Unlike the slot
  // loads, this one leaves a held ad in place until its replacement has arrived.
  if (!Gate(*this).Check(CanShowAppOpen, "CanShowAppOpen =false")) return;
  sdk().LoadFullScreen(
      AdFormat::AppOpen, _AppOpenAdId, ads_sdk::AdRequest{},
      Bind<std::shared_ptr<FullScreenAd>, std::optional<ads_sdk::AdError>>(
          [](AdmobManager& m, std::shared_ptr<FullScreenAd> ad, std::optional<ads_sdk::AdError> e) {
            if (e) return m.PrintStatus("App open ad failed to load an ad with error : " + e->ToString());
            if (!ad) return m.PrintStatus("Unexpected error: App open ad load event fired with  null ad and null error.");
            m.PrintStatus("App open ad loaded ");
            // A second load in flight replaces the held ad; the replaced one is released.
            if (m._appOpenAd && m._appOpenAd != ad && !m._appOpenAd->onScreen()) m._appOpenAd->Destroy();
            m._appOpenAd = ad;
            // The lifetime counts from the moment the ad arrives, not from the request. If TIMEOUT
            // were 4 hours, an ad loaded at 10:00 could be shown until just before 14:00.
            m._expireTime = m.Now() + m.TIMEOUT;
            m.RegisterEventHandlers(ad);
            if (m.CanShowAppopenAtStartup) {
              m.ShowAppOpenAdIfAvailable();
              // Cleared after one use, so that the ad loaded when this one closes is held and does
              // not pop up by itself.
              m.CanShowAppopenAtStartup = false;
            }
          }));
}

void AdmobManager::RegisterEventHandlers(const std::shared_ptr<FullScreenAd>& ad) {
  ad->OnAdPaid.Connect(*this, Bind<ads_sdk::AdValue>([](AdmobManager& m, ads_sdk::AdValue v) {
    m.SendPaid(v, ", Formate = AppOpen, _AppOpen AdId = " + m._AppOpenAdId);
  }));
  ad->OnAdImpressionRecorded.Connect(*this, Bind<>([](AdmobManager& m) { m.PrintStatus("App open ad recorded an impression."); }));
  ad->OnAdClicked.Connect(*this, Bind<>([](AdmobManager& m) {
    // Takes effect only if the ad has left the screen within the half second: the restore gives up
    // while a showing flag is still up, and the close handler schedules another.
    m.ShowActiveBanners();
    m.PrintStatus("App open ad was clicked.");
  }));
  ad->OnAdFullScreenContentOpened.Connect(*this, Bind<>([](AdmobManager& m) {
    m.isShowingAppopen = true;
    m.PrintStatus("App open ad full screen content opened.");
  }));
  ad->OnAdFullScreenContentClosed.Connect(*this, Bind<>([](AdmobManager& m) {
    m.isShowingAppopen = false;
    m.ShowActiveBanners();
    m.LoadAppOpenAd();
    m.PrintStatus("App open ad full screen content closed.");
  }));
  ad->OnAdFullScreenContentFailed.Connect(*this, 
      Bind<std::optional<ads_sdk::AdError>>([](AdmobManager& m, std::optional<ads_sdk::AdError> e) {
        m.isShowingAppopen = false;
        m.ShowActiveBanners();
        m.LoadAppOpenAd();
        m.PrintStatus("App open ad failed to open full screen content with error : " + ErrorText(e));
      }));
}

void AdmobManager::ShowAppOpenAdIfAvailable() {
  if (!Gate(*this).Check(CanShowAppOpen, "CanShowAppOpen =false").NoFullScreenAd()) return;
  // Read once, so that both comparisons with the expiry time use the same moment.
  DateTime now = Now();
  if (now > _expireTime) {
    DestroyAppOpenAd();
    return PrintStatus("DateTime.Now > _expireTime ");
  }
  if (_appOpenAd && _appOpenAd->CanShowAd() && now < _expireTime) {
    isShowingAppopen = true;
    _appOpenAd->Show();
    HideActiveBanners();
    return PrintStatus("Showing app open ad.");
  }
  isShowingAppopen = false;
  LoadAppOpenAd();
  PrintStatus("App open ad is not ready yet.");
}

void AdmobManager::DestroyAppOpenAd() {
  if (!Gate(*this)) return;
  if (_appOpenAd) {
    PrintStatus("Destroying app open ad.");
    _appOpenAd->Destroy();
    _appOpenAd = nullptr;
  }
}

void AdmobManager::OnAppStateChanged(ads_sdk::AppState state) {
  if (!Gate(*this)) return;
  PrintStatus(std::string("App State changed to : ") + ads_sdk::AppStateName(state));
  // Coming back from another full-screen ad also counts as a return to the foreground. If that
  // ad's flag is still up, the gate in ShowAppOpenAdIfAvailable keeps a second ad from following
  // it.
  if (state == ads_sdk::AppState::Foreground) ShowAppOpenAdIfAvailable();
}

}  // namespace bg
