#pragma once
// Our in-process ad network: banners, full-screen ads (interstitial, rewarded, rewarded interstitial,
// app open), initialisation, request configuration, app-state reports and the consent component.
//
// Nothing is reported from inside a request: every report (loaded, failed, opened, closed, reward,
// paid, consent answers, initialisation) is queued and delivered during a later engine frame, on the
// main thread, by the network's System. Timings count real time, so ads load and play while the
// game's time scale is 0.
//
// Behaviour is set per format (AdNetwork::behaviour) so tests and the console can drive every path.
// Defaults: the network's own test units (kTestUnit*) always fill after kDefaultLatency seconds; the
// user watches to the end (kDefaultWatch seconds), earns the reward and closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/signal.h"

namespace bg::ads_sdk {

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
inline constexpr int kFormatCount = 5;
const char* FormatName(AdFormat f);  // "banner", "interstitial", "rewarded", "rewardedinterstitial", "appopen"
std::optional<AdFormat> ParseFormat(const std::string& name);

// Published test ad units of our network. Every unit, test or configured, fills unless its format's
// behaviour says otherwise; an empty unit id never fills.
inline constexpr const char* kTestUnitBanner = "bgnet-test/banner-0000";
inline constexpr const char* kTestUnitInterstitial = "bgnet-test/interstitial-0000";
inline constexpr const char* kTestUnitRewarded = "bgnet-test/rewarded-0000";
inline constexpr const char* kTestUnitRewardedInterstitial = "bgnet-test/rewarded-interstitial-0000";
inline constexpr const char* kTestUnitAppOpen = "bgnet-test/app-open-0000";
const char* TestUnit(AdFormat f);

inline constexpr double kDefaultLatency = 0.5;  // real seconds from load request to report
inline constexpr double kDefaultWatch = 5;      // real seconds the user watches a full-screen ad

// Screen positions of a banner.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* PositionName(AdPosition p);

enum class Orientation { Landscape, Portrait };

// A banner size in density-independent pixels. An adaptive size has the full-width marker -1 or a
// custom width and a height fitted to the orientation it was computed for.
struct AdSize {
  static constexpr int kFullWidth = -1;
  int width = 320;
  int height = 50;
  bool adaptive = false;
  bool operator==(const AdSize&) const = default;
  std::string ToString() const;  // "320x50", "adaptive(-1)x50"
};

// An empty ad request; targeting is not offered.
struct AdRequest {};

struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const;  // "Code: 3, Message: No fill."
};

struct AdValue {
  std::string CurrencyCode = "USD";
  int64_t Value = 0;  // micro-units of the currency
};

struct Reward {
  std::string Type = "coins";
  double Amount = 1;
};

class AdNetwork;

// What an ad of one format does. Set per format on the network; read when a load or show begins.
struct FormatBehaviour {
  bool fill = true;               // configured (non-test) units fill
  double latency = kDefaultLatency;  // real seconds until the load report
  std::string loadError;          // non-empty: every load fails with this message (test units too)
  bool nullResult = false;        // the load reports neither an ad nor an error
  bool canShow = true;            // a loaded ad answers CanShow
  bool showFail = false;          // showing fails to open full screen content
  std::string showError = "Ad failed to show.";
  bool showFailWithoutError = false;  // the failure report carries no error object
  bool earnReward = true;         // the user earns the reward when watching to the end
  double watchSeconds = kDefaultWatch;  // real seconds until the reward is earned
  double closeAfter = kDefaultWatch;    // real seconds until the user closes; < 0 = only by CloseFullScreen
  bool rewardAfterClose = false;  // the reward report comes right after the close report
  int rewardReports = 1;          // how often the reward is reported for one view
  bool paid = true;               // report a paid value on each impression
  AdValue paidValue{"USD", 1500};
};

// A banner view created by the network. It is displayed on its own once loaded. Its reports come
// from the network; a destroyed banner reports nothing more.
class BannerView {
 public:
  Signal<AdNetwork> OnBannerAdLoaded;
  Signal<AdNetwork, AdError> OnBannerAdLoadFailed;
  Signal<AdNetwork, AdValue> OnAdPaid;
  Signal<AdNetwork> OnAdImpressionRecorded;
  Signal<AdNetwork> OnAdClicked;
  Signal<AdNetwork> OnAdFullScreenContentOpened;
  Signal<AdNetwork> OnAdFullScreenContentClosed;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool visible() const { return visible_; }
  bool loaded() const { return loaded_; }
  bool destroyed() const { return destroyed_; }
  int loadCount() const { return loadCount_; }
  std::string ToString() const;  // "BannerView(bgnet-test/banner-0000, 320x50, Bottom) "

 private:
  friend class AdNetwork;
  AdNetwork* network_ = nullptr;
  uint64_t serial_ = 0;
  std::string unitId_;
  AdSize size_;
  AdPosition position_ = AdPosition::Bottom;
  bool visible_ = false;
  bool loaded_ = false;
  bool destroyed_ = false;
  int loadCount_ = 0;
};

// A loaded full-screen ad of one of the four full-screen formats. Destroying it while it is on screen
// closes it: the closed report still comes, then nothing more.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  Signal<AdNetwork, AdValue> OnAdPaid;
  Signal<AdNetwork> OnAdImpressionRecorded;
  Signal<AdNetwork> OnAdClicked;
  Signal<AdNetwork> OnAdFullScreenContentOpened;
  Signal<AdNetwork> OnAdFullScreenContentClosed;
  Signal<AdNetwork, std::optional<AdError>> OnAdFullScreenContentFailed;

  bool CanShowAd() const;
  // Shows the ad; rewarded formats report the reward through onReward (may be empty).
  void Show(std::function<void(Reward)> onReward = {});
  void Destroy();

  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  bool destroyed() const { return destroyed_; }
  bool onScreen() const;

 private:
  friend class AdNetwork;
  AdNetwork* network_ = nullptr;
  uint64_t serial_ = 0;
  AdFormat format_ = AdFormat::Interstitial;
  std::string unitId_;
  bool destroyed_ = false;
  bool shown_ = false;  // an ad is shown at most once
};

using FullScreenLoadCallback = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

struct RequestConfiguration {
  bool tagForChildDirectedTreatment = false;
  bool tagForUnderAgeOfConsent = false;
  bool sameAppKeyEnabled = false;
};

// What initialisation reports on success.
struct InitializationStatus {
  std::vector<std::string> adapters{"bgnet"};
};

enum class AppState { Foreground, Background };
const char* AppStateName(AppState s);  // "Foreground", "Background"

// --- consent -----------------------------------------------------------------------------------------

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ConsentStatusName(ConsentStatus s);
std::optional<ConsentStatus> ParseConsentStatus(const std::string& s);  // name (any case) or 0..3

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
  bool DebugGeographyEnabled = false;
};

struct FormError {
  int ErrorCode = 0;
  std::string Message;
};

// The consent component: status, information update and the consent form.
class ConsentInformation {
 public:
  explicit ConsentInformation(AdNetwork& network) : network_(network) {}

  ConsentStatus status() const { return status_; }
  // Asks for fresh consent information; the status then reads `statusAfterUpdate`.
  void Update(const ConsentRequestParameters& params, std::function<void(std::optional<FormError>)> done);
  // Loads the consent form and shows it when the status is Required. Dismissal reports `formError`
  // (or no error, with the status then reading `statusAfterForm`).
  void LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> dismissed);

  // Behaviour.
  void SetStatus(ConsentStatus s) {  // the status now and after the next update
    status_ = s;
    statusAfterUpdate = s;
  }
  ConsentStatus statusAfterUpdate = ConsentStatus::NotRequired;
  std::optional<FormError> updateError;
  std::optional<FormError> formError;
  ConsentStatus statusAfterForm = ConsentStatus::Obtained;
  double latency = 0.1;  // real seconds per answer

  // Inspection.
  int updateCount = 0;
  int formShownCount = 0;
  ConsentRequestParameters lastParameters;

 private:
  AdNetwork& network_;
  ConsentStatus status_ = ConsentStatus::Unknown;
};

// --- the network -------------------------------------------------------------------------------------

// The engine service (Engine::Service<AdNetwork>()); its System delivers the reports in the frame.
class AdNetwork : public System {
 public:
  explicit AdNetwork(Engine& engine);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  FormatBehaviour& behaviour(AdFormat f) { return behaviour_[static_cast<int>(f)]; }
  ConsentInformation& consent() { return consent_; }

  // Set-up.
  bool pauseOnBackgroundIOS = false;
  bool raiseAdEventsOnMainThread = false;
  void SetRequestConfiguration(const RequestConfiguration& c);
  std::optional<RequestConfiguration> requestConfiguration;  // none until set
  int requestConfigurationCount = 0;
  // Reports an InitializationStatus, or none when `initSucceeds` is false, `initLatency` later.
  void Initialize(std::function<void(std::optional<InitializationStatus>)> done);
  bool initSucceeds = true;
  double initLatency = 0.2;
  int initializeCount = 0;

  // App-state reports: each report of the engine's AppFocus, delivered in the next frame.
  Signal<AdNetwork, AppState> appState;

  // Ads.
  Orientation orientation = Orientation::Landscape;
  int screenWidth = 1280;  // dp
  // Anchored adaptive size for the current orientation (width kFullWidth = the screen width).
  AdSize AnchoredAdaptiveSize(int width) const;
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
  void LoadFullScreen(AdFormat format, const std::string& unitId, const AdRequest& request,
                      FullScreenLoadCallback done);

  // The user's actions.
  // Closes the full-screen ad on screen (the reward counts only if watched to the end). False if none.
  bool CloseFullScreen();
  // The user taps the ad on screen (reported in the next frame).
  bool ClickFullScreen();
  // The user taps a banner (reported now).
  void ClickBanner(BannerView& b) { DeliverNow(b.OnAdClicked); }
  // Delivers one report of a banner or ad now, outside the course of its load and show: tests
  // drive every handler with it. A destroyed banner or ad has no handlers left.
  template <class... S, class... A>
  static void DeliverNow(Signal<AdNetwork, S...>& report, A&&... a) {
    report.Publish(std::forward<A>(a)...);
  }

  // Inspection.
  const FullScreenAd* onScreen() const { return onScreen_.get(); }
  std::vector<std::shared_ptr<BannerView>> liveBanners() const;
  bool AnyBannerVisible() const;
  int loadRequests(AdFormat f) const { return loadRequests_[static_cast<int>(f)]; }
  int showCount(AdFormat f) const { return shows_[static_cast<int>(f)]; }
  // Set once a banner was visible at the end of a frame while a full-screen ad was on screen.
  bool bannerOverFullScreenSeen() const { return bannerOverFullScreen_; }
  size_t pendingReports() const { return pending_.size(); }

  void Step(Engine& engine, double dt) override;

 private:
  friend class BannerView;
  friend class FullScreenAd;
  friend class ConsentInformation;

  struct Pending {
    double due;
    uint64_t order;
    std::function<void()> deliver;
  };
  // Queues a report `delay` real seconds from now (0 = the next frame).
  void After(double delay, std::function<void()> deliver);
  double now() const;

  void LoadBanner(BannerView& b);
  void ShowFullScreen(FullScreenAd& ad, std::function<void(Reward)> onReward);
  // Takes the ad off screen now; its close report (and a reward due after close) is delivered now
  // or, when `defer`, in the next frame.
  void CloseNow(bool defer);
  // A destroyed ad or banner reports nothing more.
  static void EndReports(BannerView& b);
  static void EndReports(FullScreenAd& ad);

  Engine& engine_;
  FormatBehaviour behaviour_[kFormatCount];
  ConsentInformation consent_;
  Connection appFocus_;
  std::vector<Pending> pending_;
  uint64_t order_ = 0;
  uint64_t serial_ = 0;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::vector<std::weak_ptr<FullScreenAd>> ads_;  // told when the network goes
  int loadRequests_[kFormatCount] = {};
  int shows_[kFormatCount] = {};
  bool bannerOverFullScreen_ = false;

  // The full-screen ad on screen and its viewing.
  std::shared_ptr<FullScreenAd> onScreen_;
  std::function<void(Reward)> onReward_;
  uint64_t viewId_ = 0;
  bool watched_ = false;   // watched to the end
  bool rewarded_ = false;  // reward reported for this view
};

}  // namespace bg::ads_sdk
