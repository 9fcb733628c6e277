/*
 * Routes ad requests from the game to the AdmobManager and runs the countdown overlay in front of
 * full-screen ads. A request checks that the manager still exists and that units are configured,
 * then shows a ready ad or asks for a load. The loading variants start a coroutine that opens the
 * overlay, counts down, closes it and then tries to show the ad. Reward and failure handlers are
 * moved along this path to the manager. CountdownGuard ties the time scale and the count of
 * running countdowns to the life of the coroutine.
 */
#include "ads/AdsController.h"

#include "ads/AdmobManager.h"

namespace bg {

namespace {
constexpr const char* kMaxRemoved = "Max SDK is removed from project, Please Add";

// Puts the time scale back to 1 if a countdown ends early (its object destroyed or hidden), so the
// game is never left frozen.
struct CountdownGuard {
  Engine* engine;
  int* running;
  bool finished = false;
  CountdownGuard(Engine* e, int* r) : engine(e), running(r) { ++*running; }
  ~CountdownGuard() {
    --*running;
    // After a normal end EndOverlay has already restored the scale, so a value set later, while
    // the ad is being shown, is left alone.
    if (!finished) engine->time().timeScale = 1;
  }
  // A copy would lower the count twice for one countdown.
  CountdownGuard(const CountdownGuard&) = delete;
  CountdownGuard& operator=(const CountdownGuard&) = delete;
};
}  // namespace

AdsController::Handler AdsController::Weakly(const Component* owner, Handler fn) {
  Weak<const Component> w(owner);
  return [w, fn = std::move(fn)] {
    if (w && fn) fn();
  };
}

void AdsController::OnCreate() {
  if (!Instance) {
    Instance = this;
    engine().DontDestroyOnLoad(&gameObject());
  } else if (Instance != this) {
    engine().Destroy(&gameObject());
  }
  // TestMode is copied once, here; changing it later does not reach the manager through this
  // class.
  if (auto* m = _admobManager.get())
    m->_TestMode = TestMode;
  else
    engine().log().Error("AdsController on '" + gameObject().name() + "': _admobManager is not set; no ads");
}

void AdsController::OnStart() {
  if (auto* c = _LoadingAdStuff.Canvas.get()) c->SetActive(false);
  if (auto* p = _LoadingAdStuff._Timer_Panel.get()) p->SetActive(false);
  engine().device().neverSleep = true;
}

void AdsController::OnDestroy() {
  // A duplicate being destroyed must not clear Instance or the sleep setting that the surviving
  // controller still needs.
  if (Instance != this) return;
  Instance = nullptr;
  // The facade lives until the app quits: give the screen back its own sleep setting.
  engine().device().neverSleep = false;
}

void AdsController::PrintStatus(const std::string& _string) {
  if (DebugMode) engine().log().Info(_string);
}

// --- the game's contract -----------------------------------------------------------------------------

void AdsController::ShowBanner(int index) { ShowBanner_Admob(index); }
void AdsController::HideBanner(int index) { HideBanner_Admob(index); }
void AdsController::ShowInterstitialAd_Loading_Admob() { ShowInterstitial_Loading_Admob(0); }
void AdsController::ShowRewardedAd_Loading_Admob(std::function<void()> reward, std::function<void()> failed) {
  ShowRewarded_Loading_Admob(0, std::move(reward), std::move(failed));
}

// --- banners -----------------------------------------------------------------------------------------

void AdsController::HideAllBanners() {
  auto* m = _admobManager.get();
  if (!m) return;
  for (int i = 0; i < m->bannerSlots(); ++i) HideBanner_Admob(i);
}

// A banner that is loaded but hidden is just shown. Any other state, including one already
// showing, goes on to a load request.
void AdsController::ShowBanner_Admob(int index) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_BannerAdUnit.empty()) return PrintStatus("Simple_BannerAdUnit is Null");
  // _bannerShowing is indexed below, so its own size is checked as well as bannerSlots().
  if (index < 0 || index >= m->bannerSlots() || index >= static_cast<int>(m->_bannerShowing.size())) return;
  if (m->_bannerLoaded[index] && !m->_bannerShowing[index]) return m->Show_BannerAd(index);
  PrintStatus("No Admob Banner Ad Loaded so loading LoadAndShow_BannerAd");
  m->_bannerShowing[index] = true;
  m->LoadAndShow_BannerAd(index);
}

void AdsController::HideBanner_Admob(int index) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_BannerAdUnit.empty()) return PrintStatus("Simple_BannerAdUnit is Null");
  if (index < 0 || index >= m->bannerSlots()) return;
  m->Hide_BannerAd(index);
  PrintStatus("Hide_BannerAd is called ad Index = " + std::to_string(index));
}

void AdsController::DestroyBanner_Admob(int index) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_BannerAdUnit.empty()) return PrintStatus("Simple_BannerAdUnit is Null");
  if (index < 0 || index >= m->bannerSlots()) return;
  m->Destroy_BannerAd(index);
  PrintStatus("Destroy Banner called at Index " + std::to_string(index));
}

// --- interstitials -----------------------------------------------------------------------------------

void AdsController::ShowInterstitialAd_Admob() { ShowInterstitial_Admob(0); }

void AdsController::ShowInterstitial_Admob(int index) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null");
  if (m->InterstitialReady(index))
    m->ShowInterstitialAd(index);
  else
    m->RequestAndLoadInterstitialAd(index);
}

// The unit check comes before the sequence starts, so the overlay does not open when no
// interstitial is configured.
void AdsController::ShowInterstitial_Loading_Admob(int index) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_InterstitialAdUnit.empty()) return PrintStatus("_InterstitialAdUnit is Null");
  StartSequence("InterstitialCountdown", InterstitialCountdown(index));
}

void AdsController::BeginOverlay() {
  auto& s = _LoadingAdStuff;
  if (auto* c = s.Canvas.get()) c->SetActive(true);
  if (auto* p = s._Timer_Panel.get()) p->SetActive(true);
  if (auto* b = s._BackGround.get()) b->SetActive(s.ShowBackground);
  // Without PauseTimeScale the scale is set to 1, not left at its previous value.
  engine().time().timeScale = s.PauseTimeScale ? 0 : 1;
}

// Canvas stays active; InterstitialCountdown hides it itself when there is no ad to show.
void AdsController::EndOverlay() {
  Display(0);
  if (auto* p = _LoadingAdStuff._Timer_Panel.get()) p->SetActive(false);
  engine().time().timeScale = 1;
}

void AdsController::Display(int seconds) {
  if (auto* t = _LoadingAdStuff._CountdownDisplay.get()) t->text = std::to_string(seconds);
}

// With _CountdownTime 3 the display shows 3, 2 and 1 for a second each, then EndOverlay writes 0.
// With ShowWhenLoaded and an ad already loaded it ends after the first second, since the test
// comes after the wait. A count of zero or less skips the loop, and the ad is tried at once.
Sequence AdsController::InterstitialCountdown(int index) {
  // Lives in the coroutine frame, so destroying the frame early still runs its destructor.
  CountdownGuard guard(&engine(), &countdowns_);
  BeginOverlay();
  int t = _LoadingAdStuff._CountdownTime;
  while (t > 0) {
    Display(t);
    // Real seconds, because a wait in game time would not end while the time scale is 0.
    co_await WaitRealSeconds(1);
    // Fetched again after every wait: the manager may have been destroyed while the coroutine was
    // suspended.
    auto* m = _admobManager.get();
    t = (_LoadingAdStuff.ShowWhenLoaded && m && m->HasInterstitial(index)) ? 0 : t - 1;
  }
  EndOverlay();
  guard.finished = true;
  auto* m = _admobManager.get();
  if (m && m->InterstitialReady(index)) {
    m->ShowInterstitialAd(index);
  } else if (auto* c = _LoadingAdStuff.Canvas.get()) {
    c->SetActive(false);
  }
}

// --- rewarded ----------------------------------------------------------------------------------------

void AdsController::ShowRewardedAd_Admob(Handler _reward) { ShowRewardedAd_Admob(0, std::move(_reward), nullptr); }
void AdsController::ShowRewardedAd_Admob(Handler _reward, Handler _failed) {
  ShowRewardedAd_Admob(0, std::move(_reward), std::move(_failed));
}

// Tries the rewarded ad, then a rewarded interstitial, and otherwise reports failure. The handlers
// are moved only in branches that return, so _failed is still intact when it is called below. If
// the manager is gone or no rewarded unit is configured, neither handler runs.
void AdsController::ShowRewardedAd_Admob(int index, Handler _reward, Handler _failed) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
  if (m->RewardedReady(index)) return m->ShowRewardedAd(index, std::move(_reward), std::move(_failed));
  if (!m->_RewardedInterstitalAdUnit.empty() && m->RewardedInterstitialReady(index)) {
    m->RequestAndLoadRewardedAd(index);
    return m->ShowRewarded_InterstitalAd(index, std::move(_reward), std::move(_failed));
  }
  if (_failed) _failed();
  m->RequestAndLoadRewarded_InterstitalAd(index);
}

void AdsController::ShowRewardedAd_Loading_Admob(Handler _reward) {
  ShowRewarded_Loading_Admob(0, std::move(_reward), nullptr);
}

void AdsController::ShowRewarded_Loading_Admob(int index, Handler _reward, Handler _failed) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_RewardedAdUnit.empty()) return PrintStatus("_RewardedAdUnit is Null");
  StartSequence("RewardedCountdown", RewardedCountdown(index, std::move(_reward), std::move(_failed)));
}

// Handlers are taken by value so they live in the coroutine frame across the waits; references
// could dangle by then.
Sequence AdsController::RewardedCountdown(int index, Handler _reward, Handler _failed) {
  CountdownGuard guard(&engine(), &countdowns_);
  BeginOverlay();
  if (auto* m = _admobManager.get()) {
    // The rewarded interstitial list may be shorter than the rewarded one, so the index is checked
    // against it separately.
    bool riSlot = index >= 0 && index < static_cast<int>(m->_rewardedIntertitialAd.size());
    // At most one load is requested: the rewarded ad if missing, else the rewarded interstitial
    // that would back it up.
    if (!m->HasRewarded(index))
      m->RequestAndLoadRewardedAd(index);
    else if (riSlot && !m->HasRewardedInterstitial(index))
      m->RequestAndLoadRewarded_InterstitalAd(index);
  }
  int t = _LoadingAdStuff._CountdownTime;
  while (t > 0) {
    Display(t);
    co_await WaitRealSeconds(1);
    auto* m = _admobManager.get();
    // Either format ends the wait, because ShowRewardedAd_Admob can fall back to the second.
    bool loaded = m && (m->HasRewarded(index) || m->HasRewardedInterstitial(index));
    t = (_LoadingAdStuff.ShowWhenLoaded && loaded) ? 0 : t - 1;
  }
  EndOverlay();
  guard.finished = true;
  // Runs after EndOverlay, so the time scale is back at 1 first; readiness is judged afresh there.
  ShowRewardedAd_Admob(index, std::move(_reward), std::move(_failed));
}

void AdsController::ShowRewardedInterstitialAd_Admob(Handler _reward) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), nullptr);
}
void AdsController::ShowRewardedInterstitialAd_Admob(Handler _reward, Handler _failed) {
  ShowRewardedInterstitialAd_Admob(0, std::move(_reward), std::move(_failed));
}

// Unlike ShowRewardedAd_Admob there is no second format to fall back on: without a ready ad it
// reports failure, then requests a load.
void AdsController::ShowRewardedInterstitialAd_Admob(int index, Handler _reward, Handler _failed) {
  auto* m = _admobManager.get();
  if (!m) return;
  if (m->_RewardedInterstitalAdUnit.empty()) return PrintStatus("_RewardedInterstitialAdUnit is Null");
  if (m->RewardedInterstitialReady(index))
    return m->ShowRewarded_InterstitalAd(index, std::move(_reward), std::move(_failed));
  if (_failed) _failed();
  m->RequestAndLoadRewarded_InterstitalAd(index);
}

// --- second network placeholders and test entry points ---------------------------------------------

void AdsController::ShowInterstitialAd_Max() { PrintStatus(kMaxRemoved); }
void AdsController::ShowInterstitialAd_Loading_Max() { PrintStatus(kMaxRemoved); }
// Handlers given to these placeholders are dropped without being called, so a caller gets neither
// reward nor failure.
void AdsController::ShowRewardedAd_Max(Handler) { PrintStatus(kMaxRemoved); }
void AdsController::ShowRewardedAd_Max(Handler, Handler) { PrintStatus(kMaxRemoved); }
void AdsController::ShowRewardedAd_Loading_Max(Handler) { PrintStatus(kMaxRemoved); }
void AdsController::ShowRewardedAd_Loading_Max(Handler, Handler) { PrintStatus(kMaxRemoved); }
void AdsController::ShowRewardedInterstitialAd_Max(Handler) { PrintStatus(kMaxRemoved); }
void AdsController::ShowRewardedInterstitialAd_Max(Handler, Handler) { PrintStatus(kMaxRemoved); }

void AdsController::Test_ShowReward() { ShowRewardedAd_Admob(0, Weakly(this, &AdsController::Test_Reward), nullptr); }
void AdsController::Test_ShowRewardLoading() {
  ShowRewarded_Loading_Admob(0, Weakly(this, &AdsController::Test_Reward), nullptr);
}
void AdsController::Test_ShowRewardInter() {
  ShowRewardedInterstitialAd_Admob(0, Weakly(this, &AdsController::Test_Reward), nullptr);
}
void AdsController::Test_Reward() { PrintStatus("Reward Given"); }
void AdsController::Test_ShowReward_Max() { ShowRewardedAd_Max(Weakly(this, &AdsController::Test_Reward_Max)); }
void AdsController::Test_ShowRewardedAd_Loading_Max() {
  ShowRewardedAd_Loading_Max(Weakly(this, &AdsController::Test_Reward_Max));
}
void AdsController::Test_ShowRewardedInsterstitialAd_Max() {
  ShowRewardedInterstitialAd_Max(Weakly(this, &AdsController::Test_Reward_Max));
}
void AdsController::Test_Reward_Max() { PrintStatus("Reward Given"); }
void AdsController::scenechange() { engine().LoadScene(1); }

}  // namespace bg
