/*
 * Simulates an ad network inside the process. Banners and full-screen ads pass their requests to
 * AdNetwork, which picks an outcome from the format's behaviour settings and queues the report
 * with After. Step delivers due reports on the engine's frames, so callers get their answers
 * later, as with a real SDK. The network holds ads weakly, except the one on screen, which it owns
 * until CloseNow. Destroyed flags and a view number keep late reports from reaching an ad or a
 * view that has ended.
 */
#include "platform/ads_sdk/ad_network.h"

#include <algorithm>
#include <cctype>

#include "platform/app_focus.h"

namespace bg::ads_sdk {

namespace {
constexpr int kErrorInternal = 0;
constexpr int kErrorInvalidRequest = 1;
constexpr int kErrorNoFill = 3;
constexpr int kErrorShow = 4;

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::RewardedInterstitial: return "rewardedinterstitial";
    case AdFormat::AppOpen: return "appopen";
  }
  return "?";
}

std::optional<AdFormat> ParseFormat(const std::string& name) {
  // Relies on the formats being numbered from 0 without gaps. The match is exact, so "Banner" with
  // a capital is not found.
  for (int i = 0; i < kFormatCount; ++i)
    if (name == FormatName(static_cast<AdFormat>(i))) return static_cast<AdFormat>(i);
  return std::nullopt;
}

const char* TestUnit(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return kTestUnitBanner;
    case AdFormat::Interstitial: return kTestUnitInterstitial;
    case AdFormat::Rewarded: return kTestUnitRewarded;
    case AdFormat::RewardedInterstitial: return kTestUnitRewardedInterstitial;
    case AdFormat::AppOpen: return kTestUnitAppOpen;
  }
  return "";
}

const char* PositionName(AdPosition p) {
  switch (p) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
  }
  return "?";
}

const char* AppStateName(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

const char* ConsentStatusName(ConsentStatus s) {
  switch (s) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  return "?";
}

std::optional<ConsentStatus> ParseConsentStatus(const std::string& s) {
  std::string l = Lower(s);
  // Accepts the name in any letter case or the status number as plain digits; "01" matches
  // neither.
  for (int i = 0; i <= 3; ++i) {
    auto st = static_cast<ConsentStatus>(i);
    if (l == Lower(ConsentStatusName(st)) || l == std::to_string(i)) return st;
  }
  return std::nullopt;
}

std::string AdSize::ToString() const {
  // An adaptive size of 320 by 50 reads "adaptive(320)x50", a fixed one "320x50".
  std::string w = adaptive ? "adaptive(" + std::to_string(width) + ")" : std::to_string(width);
  return w + "x" + std::to_string(height);
}

std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

// --- banner ------------------------------------------------------------------------------------------

void BannerView::LoadAd(const AdRequest&) {
  if (destroyed_ || !network_) return;
  network_->LoadBanner(*this);
}

void BannerView::Show() {
  // Visibility is only a wish until an ad has loaded; AnyBannerVisible asks for both flags.
  if (!destroyed_ && network_) visible_ = true;
}

void BannerView::Hide() { visible_ = false; }

void BannerView::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  visible_ = false;
  loaded_ = false;
  // Subscribers are cut off at once; a load still queued finds destroyed_ set and reports nothing.
  AdNetwork::EndReports(*this);
}

std::string BannerView::ToString() const {
  return "BannerView(" + unitId_ + ", " + size_.ToString() + ", " + PositionName(position_) + ") ";
}

// --- full-screen ad ----------------------------------------------------------------------------------

bool FullScreenAd::CanShowAd() const {
  // An ad can be shown once. The canShow setting is read at the time of the call, so the answer
  // can change between calls.
  if (destroyed_ || shown_ || !network_) return false;
  return network_->behaviour(format_).canShow;
}

void FullScreenAd::Show(std::function<void(Reward)> onReward) {
  // CanShowAd is not consulted here, so showing a used ad reaches ShowFullScreen and comes back as
  // a failure report.
  if (destroyed_ || !network_) return;
  network_->ShowFullScreen(*this, std::move(onReward));
}

bool FullScreenAd::onScreen() const { return network_ && network_->onScreen_.get() == this; }

void FullScreenAd::Destroy() {
  if (destroyed_) return;
  // Must be set before CloseNow, which reads it to withhold a late reward and to disconnect the
  // subscribers after the close report.
  destroyed_ = true;
  if (network_ && network_->onScreen_.get() == this) {
    // Taken off screen by the app: the close report still comes so the app's state stays right.
    network_->CloseNow(true);
    return;
  }
  AdNetwork::EndReports(*this);
}

// --- consent -----------------------------------------------------------------------------------------

void ConsentInformation::Update(const ConsentRequestParameters& params,
                                std::function<void(std::optional<FormError>)> done) {
  ++updateCount;
  lastParameters = params;
  // The outcome is fixed when the call is made; changing updateError or statusAfterUpdate later
  // does not affect a request already waiting.
  auto error = updateError;
  auto after = statusAfterUpdate;
  network_.After(latency, [this, error, after, done = std::move(done)] {
    if (!error) status_ = after;
    if (done) done(error);
  });
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(std::function<void(std::optional<FormError>)> dismissed) {
  // The status is read on delivery, not now. An Update queued earlier with the same latency is
  // therefore applied before this decides whether a form is needed.
  network_.After(latency, [this, dismissed = std::move(dismissed)] {
    std::optional<FormError> result;
    if (status_ == ConsentStatus::Required) {
      ++formShownCount;
      result = formError;
      if (!result) status_ = statusAfterForm;
    }
    // An empty result means either that the form went well or that none was required.
    if (dismissed) dismissed(result);
  });
}

// --- network -----------------------------------------------------------------------------------------

AdNetwork::AdNetwork(Engine& engine) : engine_(engine), consent_(*this) {
  engine_.AddSystem(this);
  // As the OS tells a phone's ad SDK, the app's focus reports reach the network.
  appFocus_ = engine_.Service<AppFocus>().changed.Connect([this](bool foreground) {
    const AppState s = foreground ? AppState::Foreground : AppState::Background;
    // Queued rather than published inside the focus callback, so listeners hear of it from Step
    // like every other report.
    After(0, [this, s] { appState.Publish(s); });
  });
}

AdNetwork::~AdNetwork() {
  engine_.RemoveSystem(this);
  // Ads still held elsewhere become inert instead of pointing at a network that is gone.
  for (auto& w : banners_)
    if (auto b = w.lock()) b->network_ = nullptr;
  for (auto& w : ads_)
    if (auto a = w.lock()) a->network_ = nullptr;
}

// Unscaled time lets reports arrive and ads close while the game is paused with a time scale of 0.
double AdNetwork::now() const { return engine_.time().unscaledTime; }

void AdNetwork::After(double delay, std::function<void()> deliver) {
  if (delay < 0) delay = 0;
  // The growing order number breaks ties: two reports due at the same moment are delivered in the
  // order they were queued.
  pending_.push_back({now() + delay, ++order_, std::move(deliver)});
}

void AdNetwork::Step(Engine&, double) {
  if (onScreen_ && AnyBannerVisible()) bannerOverFullScreen_ = true;
  // Reports due by now, in due order; ones queued while delivering wait for the next frame.
  double t = now() + 1e-9;
  // If order_ is 7 here, a report queued by a callback gets 8 and is passed over in this call.
  // Without the limit, callbacks that keep queuing with zero delay would never let the loop end.
  uint64_t lastOrder = order_;
  for (;;) {
    auto best = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (it->due <= t && it->order <= lastOrder &&
          (best == pending_.end() || it->due < best->due || (it->due == best->due && it->order < best->order)))
        best = it;
    if (best == pending_.end()) break;
    // The callback is moved out and its entry erased before the call, because it may queue more
    // reports and change pending_ under the iterator.
    auto fn = std::move(best->deliver);
    pending_.erase(best);
    fn();
  }
}

void AdNetwork::SetRequestConfiguration(const RequestConfiguration& c) {
  requestConfiguration = c;
  ++requestConfigurationCount;
}

void AdNetwork::Initialize(std::function<void(std::optional<InitializationStatus>)> done) {
  ++initializeCount;
  // Copied now, so a later change of initSucceeds does not alter this request. Failure is reported
  // as an empty status.
  bool ok = initSucceeds;
  After(initLatency, [ok, done = std::move(done)] {
    if (!done) return;
    if (ok)
      done(InitializationStatus{});
    else
      done(std::nullopt);
  });
}

void AdNetwork::EndReports(BannerView& b) {
  b.OnBannerAdLoaded.DisconnectAll();
  b.OnBannerAdLoadFailed.DisconnectAll();
  b.OnAdPaid.DisconnectAll();
  b.OnAdImpressionRecorded.DisconnectAll();
  b.OnAdClicked.DisconnectAll();
  b.OnAdFullScreenContentOpened.DisconnectAll();
  b.OnAdFullScreenContentClosed.DisconnectAll();
}

void AdNetwork::EndReports(FullScreenAd& ad) {
  ad.OnAdPaid.DisconnectAll();
  ad.OnAdImpressionRecorded.DisconnectAll();
  ad.OnAdClicked.DisconnectAll();
  ad.OnAdFullScreenContentOpened.DisconnectAll();
  ad.OnAdFullScreenContentClosed.DisconnectAll();
  ad.OnAdFullScreenContentFailed.DisconnectAll();
}

AdSize AdNetwork::AnchoredAdaptiveSize(int width) const {
  int w = width == AdSize::kFullWidth ? screenWidth : width;
  // In landscape 800 gives height 90 and 640 gives 50, while 360 starts at 50 and drops to 32
  // below. In portrait the step to 90 comes at 468.
  int h = orientation == Orientation::Landscape ? (w >= 728 ? 90 : 50) : (w >= 468 ? 90 : 50);
  if (orientation == Orientation::Landscape && w < 400) h = 32;
  // The width goes back as it was passed in, so kFullWidth is kept rather than replaced by the
  // screen width used for the height.
  return AdSize{width, h, true};
}

std::shared_ptr<BannerView> AdNetwork::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<BannerView>();
  b->network_ = this;
  b->serial_ = ++serial_;
  b->unitId_ = unitId;
  b->size_ = size;
  b->position_ = position;
  // Dropping dead entries on each creation keeps the list from growing with every banner ever
  // made.
  std::erase_if(banners_, [](auto& w) { return w.expired(); });
  banners_.push_back(b);
  return b;
}

std::vector<std::shared_ptr<BannerView>> AdNetwork::liveBanners() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (auto& w : banners_)
    if (auto b = w.lock())
      if (!b->destroyed()) out.push_back(b);
  return out;
}

bool AdNetwork::AnyBannerVisible() const {
  for (auto& b : liveBanners())
    if (b->visible() && b->loaded()) return true;
  return false;
}

void AdNetwork::LoadBanner(BannerView& b) {
  ++loadRequests_[static_cast<int>(AdFormat::Banner)];
  ++b.loadCount_;
  FormatBehaviour beh = behaviour(AdFormat::Banner);
  std::weak_ptr<BannerView> weak;
  // Finds the weak reference the network already holds for this banner, so the queued report does
  // not keep it alive. A banner not in the list leaves `weak` empty and gets no report.
  for (auto& w : banners_)
    if (auto s = w.lock(); s.get() == &b) weak = s;
  After(beh.latency, [weak, beh] {
    auto bv = weak.lock();
    if (!bv || bv->destroyed_) return;
    std::optional<AdError> err;
    // The order sets which error wins: a configured load error, then an empty unit id, then no
    // fill.
    if (!beh.loadError.empty())
      err = AdError{kErrorInternal, beh.loadError};
    else if (bv->unitId_.empty())
      err = AdError{kErrorInvalidRequest, "Invalid ad unit id."};
    else if (!beh.fill || beh.nullResult)
      err = AdError{kErrorNoFill, "No fill."};
    if (err) {
      bv->loaded_ = false;
      bv->OnBannerAdLoadFailed.Publish(*err);
      return;
    }
    // A loaded banner is displayed on its own.
    bv->loaded_ = true;
    bv->visible_ = true;
    bv->OnBannerAdLoaded.Publish();
    // A subscriber may have destroyed or hidden the banner during the loaded report, and then no
    // impression or payment follows. The local bv keeps the object alive meanwhile.
    if (bv->destroyed_ || !bv->visible_) return;
    bv->OnAdImpressionRecorded.Publish();
    if (beh.paid && !bv->destroyed_) bv->OnAdPaid.Publish(beh.paidValue);
  });
}

void AdNetwork::LoadFullScreen(AdFormat format, const std::string& unitId, const AdRequest&,
                               FullScreenLoadCallback done) {
  ++loadRequests_[static_cast<int>(format)];
  FormatBehaviour beh = behaviour(format);
  After(beh.latency, [this, format, unitId, beh, done = std::move(done)] {
    if (!done) return;
    if (!beh.loadError.empty()) return done(nullptr, AdError{kErrorInternal, beh.loadError});
    // Delivers neither an ad nor an error, so a callback has to check the ad pointer even when no
    // error is given.
    if (beh.nullResult) return done(nullptr, std::nullopt);
    if (unitId.empty()) return done(nullptr, AdError{kErrorInvalidRequest, "Invalid ad unit id."});
    if (!beh.fill) return done(nullptr, AdError{kErrorNoFill, "No fill."});
    auto ad = std::make_shared<FullScreenAd>();
    ad->network_ = this;
    ad->serial_ = ++serial_;
    ad->format_ = format;
    ad->unitId_ = unitId;
    std::erase_if(ads_, [](auto& w) { return w.expired(); });
    // Only a weak reference is stored, so the callback must keep the pointer it receives or the ad
    // is gone when this report ends.
    ads_.push_back(ad);
    done(ad, std::nullopt);
  });
}

void AdNetwork::ShowFullScreen(FullScreenAd& adRef, std::function<void(Reward)> onReward) {
  // Holds the ad through the queued reports, even if the caller lets go of it. The ad must already
  // be owned by a shared_ptr.
  auto ad = adRef.shared_from_this();
  ++shows_[static_cast<int>(ad->format_)];
  FormatBehaviour beh = behaviour(ad->format_);
  auto fail = [this, ad](std::optional<AdError> e) {
    After(0, [ad, e] {
      if (!ad->destroyed_) ad->OnAdFullScreenContentFailed.Publish(e);
    });
  };
  if (ad->shown_) return fail(AdError{kErrorShow, "The ad has already been shown."});
  // Marked before the remaining checks, so an attempt that fails because another ad is showing
  // still uses this one up.
  ad->shown_ = true;
  if (onScreen_) return fail(AdError{kErrorShow, "Another ad is already showing."});
  if (beh.showFail) return fail(beh.showFailWithoutError ? std::nullopt : std::optional(AdError{kErrorShow, beh.showError}));

  onScreen_ = ad;
  onReward_ = std::move(onReward);
  // Every queued report carries this number. CloseNow raises viewId_, so a report from an ended
  // view no longer matches and does nothing.
  uint64_t view = ++viewId_;
  watched_ = false;
  rewarded_ = false;
  After(0, [this, ad, view, beh] {
    if (viewId_ != view || ad->destroyed_) return;
    ad->OnAdFullScreenContentOpened.Publish();
    if (ad->destroyed_) return;
    ad->OnAdImpressionRecorded.Publish();
    if (beh.paid && !ad->destroyed_) ad->OnAdPaid.Publish(beh.paidValue);
  });
  After(beh.watchSeconds, [this, view, beh] {
    if (viewId_ != view || !onScreen_) return;
    // Recorded before the early return, because CloseNow needs it to pay a reward that is due
    // after closing.
    watched_ = true;
    bool rewardedFormat = onScreen_->format_ == AdFormat::Rewarded || onScreen_->format_ == AdFormat::RewardedInterstitial;
    if (!rewardedFormat || !beh.earnReward || beh.rewardAfterClose) return;
    rewarded_ = true;
    // A copy is called, since a reward handler may close the ad and CloseNow moves onReward_ away.
    auto fn = onReward_;
    for (int i = 0; i < beh.rewardReports && fn; ++i) fn(Reward{});
  });
  // A negative value means no automatic close; the ad stays until CloseFullScreen or Destroy. If
  // it equals watchSeconds, the watch report still runs first because it was queued first.
  if (beh.closeAfter >= 0)
    After(beh.closeAfter, [this, view] {
      if (viewId_ == view && onScreen_) CloseNow(false);
    });
}

void AdNetwork::CloseNow(bool defer) {
  if (!onScreen_) return;
  // The screen is freed before anything is reported, so a close handler can show the next ad
  // straight away.
  auto ad = std::move(onScreen_);
  onScreen_.reset();
  FormatBehaviour beh = behaviour(ad->format_);
  bool rewardedFormat = ad->format_ == AdFormat::Rewarded || ad->format_ == AdFormat::RewardedInterstitial;
  // Pays only if the watch time was reached and nothing was paid during the view. The settings are
  // read again at closing, not taken from the start of the show.
  bool rewardAfter = rewardedFormat && watched_ && !rewarded_ && beh.earnReward && beh.rewardAfterClose &&
                     !ad->destroyed_;
  int reports = beh.rewardReports;
  auto fn = std::move(onReward_);
  onReward_ = nullptr;
  ++viewId_;  // pending reports of this view are void now
  auto deliver = [ad, rewardAfter, reports, fn] {
    ad->OnAdFullScreenContentClosed.Publish();
    if (rewardAfter && fn)
      for (int i = 0; i < reports; ++i) fn(Reward{});
    // Completes a Destroy made while on screen, which left the subscribers connected so that they
    // would hear of the close.
    if (ad->destroyed_) EndReports(*ad);
  };
  // Calls from the app are deferred to Step; the automatic close already runs inside Step and
  // reports directly.
  if (defer)
    After(0, deliver);
  else
    deliver();
}

bool AdNetwork::CloseFullScreen() {
  if (!onScreen_) return false;
  CloseNow(true);
  return true;
}

bool AdNetwork::ClickFullScreen() {
  if (!onScreen_) return false;
  // The copy keeps the ad alive until the click is delivered, even if it closes first.
  auto ad = onScreen_;
  After(0, [ad] {
    if (!ad->destroyed_) ad->OnAdClicked.Publish();
  });
  return true;
}

}  // namespace bg::ads_sdk
