#pragma once
// The one component that owns every advertisement: slot tables per format, consent, SDK set-up,
// banners, full-screen formats and app-open ads. The game reaches it only through AdsController.
//
// Every message goes through PrintStatus, which writes only while the facade's DebugMode is on.
// Handlers handed to the ad network are bound to this component weakly: a report that arrives after
// the manager is gone does nothing.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads_sdk/ad_network.h"
#include "platform/engine.h"

namespace bg {

class GoogleMobileAdsConsentController;

class AdmobManager : public Component {
 public:
  using Handler = std::function<void()>;
  // Local wall-clock time of the device.
  using DateTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
  using TimeSpan = std::chrono::microseconds;

  enum class BannerAdSize : int {
    Banner = 0,                  // 320 x 50
    MediumRectangle = 1,         // 300 x 250
    IABBanner = 2,               // 468 x 60
    Leaderboard = 3,             // 728 x 90
    adaptiveSize = 4,            // anchored adaptive, full width
    adaptiveCustomSize_500 = 5,  // anchored adaptive, width 500
  };

  struct _bannerAd {
    std::string ANDROID;
    std::string IOS;  // kept, never read
    ads_sdk::AdPosition _AdPosition = ads_sdk::AdPosition::Bottom;
    BannerAdSize adSize = BannerAdSize::Banner;
    std::optional<ads_sdk::AdSize> _adsize;  // the size last produced by _AdSize
    // The size to ask of the network for adSize; adaptive sizes follow the orientation now. Values
    // outside 0..5 return _adsize unchanged.
    std::optional<ads_sdk::AdSize> _AdSize(const ads_sdk::AdNetwork& sdk);
  };
  struct _InterstitialAd {
    std::string ANDROID;
    std::string IOS;
  };
  struct _RewardedAd {
    std::string ANDROID;
    std::string IOS;
  };
  struct _RewardedInterstitalAd {
    std::string ANDROID;
    std::string IOS;
  };
  struct _appOpen {
    std::string ANDROID;
    std::string IOS;
  };

  // --- fields, in declaration order ---
  bool _TestMode = true;  // use the network's test units (overwritten by the facade's TestMode)
  bool StopShowingAdsOnLowEndDevices = false;  // enables the low-memory gate
  int minRamSize_GB = 1;                       // gate threshold, GB
  float deviceRam = 0;                         // device memory in MB, measured at start
  bool lowRam = false;                         // the gate tripped: every operation only logs "LowRAM"
  // Class-wide SDK state: absent = not requested or failed, false = in progress, true = complete.
  static inline std::optional<bool> _isInitialized;
  Weak<GoogleMobileAdsConsentController> _consentController;

  std::vector<std::shared_ptr<ads_sdk::BannerView>> _bannerViews;
  std::vector<bool> _bannerLoaded;
  std::vector<bool> _bannerShowing;
  std::vector<bool> _bannerShowingForAllADs;
  std::vector<std::string> _BannerAdId;
  std::vector<_bannerAd> _BannerAdUnit;

  std::vector<std::shared_ptr<ads_sdk::FullScreenAd>> _interstitialAd;
  std::vector<std::string> InterstitialAdId;
  bool isShowingInterstitial = false;
  std::vector<_InterstitialAd> _InterstitialAdUnit;

  std::vector<std::shared_ptr<ads_sdk::FullScreenAd>> _rewardedAd;
  std::vector<std::string> RewardedAdId;
  bool isShowingRewarded = false;
  std::vector<_RewardedAd> _RewardedAdUnit;

  std::vector<std::shared_ptr<ads_sdk::FullScreenAd>> _rewardedIntertitialAd;
  std::vector<std::string> RewardedInterstitialAdId;
  bool isShowingRewardedInterstitial = false;
  std::vector<_RewardedInterstitalAd> _RewardedInterstitalAdUnit;

  TimeSpan TIMEOUT = std::chrono::hours(4);  // life of a loaded app-open ad
  DateTime _expireTime = DateTime::min();
  std::shared_ptr<ads_sdk::FullScreenAd> _appOpenAd;
  std::string _AppOpenAdId;
  bool isShowingAppopen = false;
  bool CanShowAppOpen = true;
  bool CanShowAppopenAtStartup = false;
  int SecondsLimitToShowAppOpen = 3;
  _appOpen _AppOpenAdUnit;

  // The device's local wall-clock time (the engine's WallClock unless a test sets `clock`).
  std::function<DateTime()> clock;
  DateTime Now() const;
  static DateTime LocalNow();

  // --- set-up ---
  void Start_Banner();
  void Start_Interstitial();
  void Start_Rewarded();
  void Start_RewardedInterstitial();
  void Start_AppOpen();
  Sequence StartSecond();
  void Start_UserConsent();
  void InitializeGoogleMobileAdsConsent();
  void InitializeGoogleMobileAds();
  Sequence InitiliazeAdUnits();
  void PrintStatus(const std::string& _string);

  // --- banners ---
  void LoadAndShow_BannerAd(int index);
  void Show_BannerAd(int index);
  bool CanShowBanner(int index);
  void Hide_BannerAd(int index);
  void Hide_BannerAdForADs(int index);
  void HideActiveBanners();
  void ShowActiveBanners();
  Sequence ShowActiveBanners_Co();
  void Destroy_BannerAd(int index);

  // --- full-screen ads ---
  void RequestAndLoadInterstitialAd(int index);
  void ShowInterstitialAd(int index);
  void DestroyInterstitialAd(int index);
  void RequestAndLoadRewardedAd(int index);
  void ShowRewardedAd(int index, Handler _reward, Handler _failed);
  void DestroyRewardedlAd(int index);
  void RequestAndLoadRewarded_InterstitalAd(int index);
  void ShowRewarded_InterstitalAd(int index, Handler _reward, Handler _failed);
  void DestroyRewarded_InterstitalAd(int index);
  bool AnyFullScreenAdShowing() const;
  bool AnyFullScreenAdShowing_Admob() const;

  // --- app-open ads ---
  void LoadAppOpenAd();
  void ShowAppOpenAdIfAvailable();
  void DestroyAppOpenAd();
  void OnAppStateChanged(ads_sdk::AppState state);
  void RegisterEventHandlers(const std::shared_ptr<ads_sdk::FullScreenAd>& ad);

  // --- queries of the facade and the console (safe for any index) ---
  // The slots whose state is set up (none before the manager starts), so that a banner call that
  // comes before it never reads past the state arrays.
  int bannerSlots() const { return static_cast<int>(std::min(_BannerAdUnit.size(), _bannerViews.size())); }
  bool HasInterstitial(int index) const { return Held(_interstitialAd, index) != nullptr; }
  bool HasRewarded(int index) const { return Held(_rewardedAd, index) != nullptr; }
  bool HasRewardedInterstitial(int index) const { return Held(_rewardedIntertitialAd, index) != nullptr; }
  bool InterstitialReady(int index) const { return Ready(_interstitialAd, index); }
  bool RewardedReady(int index) const { return Ready(_rewardedAd, index); }
  bool RewardedInterstitialReady(int index) const { return Ready(_rewardedIntertitialAd, index); }
  bool appStateSubscribed() const { return appStateSubscribed_; }

  // Analytics labels of the two events whose wording is ours.
  static constexpr const char* kRewardedInterstitialShowParameter = ", Ad Type = RewardedInterstitial ";
  static constexpr const char* kInterstitialPaidLabel = ", Formate = Interstitial, Interstitial Ad Id = ";

 protected:
  void OnStart() override;

 private:
  using AdList = std::vector<std::shared_ptr<ads_sdk::FullScreenAd>>;
  static ads_sdk::FullScreenAd* Held(const AdList& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
  }
  static bool Ready(const AdList& list, int index) {
    auto* ad = Held(list, index);
    return ad && ad->CanShowAd();
  }
  ads_sdk::AdNetwork& sdk() const;
  bool CanRequestAds() const;
  std::vector<std::string> BuildIds(ads_sdk::AdFormat f, const std::vector<std::string>& configured) const;
  // Wraps a handler so that it runs only while this manager exists (for the network's one-off
  // callbacks; its signals are connected with Connect(*this, ...), which ends with the manager).
  template <class... A, class F>
  std::function<void(A...)> Bind(F fn) {
    Weak<AdmobManager> self(this);
    return [self, fn = std::move(fn)](A... a) {
      if (auto* m = self.get()) fn(*m, a...);
    };
  }
  // Stores a loaded ad in a slot; an ad still held there (a second load in flight) is destroyed.
  static void Store(AdList& list, int index, std::shared_ptr<ads_sdk::FullScreenAd> ad);
  // The checks of the hide and destroy operations: not low on memory, units configured, a set-up slot.
  bool BannerGate(int index);
  void SubscribeBanner(int index, ads_sdk::BannerView& b);
  void SubscribeInterstitial(int index, ads_sdk::FullScreenAd& ad);
  void SubscribeRewarded(int index, ads_sdk::FullScreenAd& ad);
  void SubscribeRewardedInterstitial(int index, ads_sdk::FullScreenAd& ad);
  struct RewardedKind;
  void SubscribeRewardedKind(int index, ads_sdk::FullScreenAd& ad, const RewardedKind& k);
  void SendPaid(const ads_sdk::AdValue& v, const std::string& label);
  // A wanted slot that would appear over a full-screen ad is held for it instead.
  void HoldForFullScreen(int index);

  bool appStateSubscribed_ = false;
};

}  // namespace bg
