// App-open ads: loaded after initialisation, shown on a foreground report while fresh (local
// wall-clock time), optionally once at start-up.
#include <gtest/gtest.h>

#include "platform/app_focus.h"
#include "support/ads_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;

// Runs the manager on a clock the test controls, so hours of ad lifetime pass by assigning a new
// time.
class AppOpen : public AdsFixture {
 protected:
  // Loading at 10:00 puts the expiry at 14:00; the times chosen in the tests below lie around that
  // hour.
  AdmobManager::DateTime now = At(10, 0);
  void Start(AdsConfig cfg = GameConfig()) {
    Build(cfg);
    // The lambda reads the member at each call, so a later assignment to it takes effect without
    // installing the clock again.
    manager().clock = [this] { return now; };
  }
  // The frame after the report gives the manager its turn to react; what the ad network reports in
  // answer can need one more.
  void Foreground() {
    h.engine.Service<AppFocus>().Report(true);
    h.Frames(1);
  }
};

TEST_F(AppOpen, LoadedAdExpiresAfterFourHoursOfLocalTime) {
  Start();
  // Initialisation takes about 0.3 s and the load follows it, so 1.5 s leaves room for both.
  h.Seconds(1.5);
  ASSERT_TRUE(manager()._appOpenAd != nullptr);
  EXPECT_TRUE(Logged("App open ad loaded "));
  EXPECT_EQ(manager()._expireTime, At(14, 0));
}

TEST_F(AppOpen, ForegroundBeforeExpiryShowsTheAd) {
  Start();
  h.Seconds(1.5);
  h.ClearLog();
  now = At(13, 59);
  Foreground();
  h.Frames(1);  // the network reports the opening in the next frame
  // The whole log is compared because the order matters: banners are hidden before the ad is
  // shown, and the impression follows the opening.
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "HideActiveBanners",
                                             "Showing app open ad.", "App open ad full screen content opened.",
                                             "App open ad recorded an impression."}));
  EXPECT_TRUE(manager().isShowingAppopen);
  ASSERT_NE(net().onScreen(), nullptr);
  EXPECT_EQ(net().onScreen()->format(), AdFormat::AppOpen);
}

TEST_F(AppOpen, ForegroundAfterExpiryDestroysTheAdAndRequestsNothing) {
  Start();
  h.Seconds(1.5);
  h.ClearLog();
  // One minute past the expiry. The ad is destroyed, and the unchanged request count at the end
  // shows that no replacement was ordered.
  now = At(14, 1);
  int loads = net().loadRequests(AdFormat::AppOpen);
  Foreground();
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "Destroying app open ad.",
                                             "DateTime.Now > _expireTime "}));
  EXPECT_TRUE(manager()._appOpenAd == nullptr);
  h.ClearLog();
  Foreground();  // the expiry time stays in the past
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "DateTime.Now > _expireTime "}));
  EXPECT_EQ(net().loadRequests(AdFormat::AppOpen), loads);
}

TEST_F(AppOpen, ForegroundAtExactlyTheExpiryTimeRequestsANewAd) {
  Start();
  h.Seconds(1.5);
  h.ClearLog();
  // Exactly at the expiry the ad counts as neither fresh nor expired, so a third path runs: it
  // requests a new ad and shows nothing this time.
  now = At(14, 0);
  int loads = net().loadRequests(AdFormat::AppOpen);
  Foreground();
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "Loading app open ad.",
                                             "App open ad is not ready yet."}));
  EXPECT_FALSE(manager().isShowingAppopen);
  EXPECT_EQ(net().loadRequests(AdFormat::AppOpen), loads + 1);
}

TEST_F(AppOpen, ForegroundBeforeTheFirstAdLoadedEndsAtTheExpiryCheck) {
  // With 5 s of latency no ad has arrived after 1 s, so no load has set an expiry time yet and the
  // check treats it as already past.
  behaviour(AdFormat::AppOpen).latency = 5;
  Start();
  h.Seconds(1);
  h.ClearLog();
  Foreground();
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "DateTime.Now > _expireTime "}));
}

TEST_F(AppOpen, ForegroundWhileAnInterstitialIsOnScreenChangesNothing) {
  Start();
  UntilLoaded();
  // Puts another full-screen ad up first; the foreground report must then stop before it reaches
  // the expiry check or touches the screen.
  manager().ShowInterstitialAd(0);
  h.ClearLog();
  Foreground();
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "AnyFullScreenAdShowing == true"}));
  EXPECT_FALSE(manager().isShowingAppopen);
  EXPECT_EQ(net().onScreen()->format(), AdFormat::Interstitial);
}

TEST_F(AppOpen, BackgroundIsOnlyLogged) {
  Start();
  h.Seconds(1.5);
  h.ClearLog();
  h.engine.Service<AppFocus>().Report(false);
  h.Frames(1);
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Background"}));
}

TEST_F(AppOpen, SwitchedOffNeverLoads) {
  auto cfg = GameConfig();
  cfg.CanShowAppOpen = false;
  Start(cfg);
  UntilLoaded();
  int at = IndexOf("Loading app open ad.");
  // Stops the test if the line is missing, because the next check reads the entry after it.
  ASSERT_GE(at, 0);
  EXPECT_EQ(Log()[at + 1], "CanShowAppOpen =false");
  EXPECT_EQ(net().loadRequests(AdFormat::AppOpen), 0);
  h.ClearLog();
  Foreground();
  // The switch is tested before the expiry time, so the log ends with the switch and has no expiry
  // message.
  EXPECT_EQ(Log(), (std::vector<std::string>{"App State changed to : Foreground", "CanShowAppOpen =false"}));
}

// One load latency and whether the first ad still arrives early enough to be shown at start-up.
struct StartupCase {
  double latency;  // load latency; initialisation completes about 0.3 s after start
  bool shown;
};

class AppOpenAtStartup : public AppOpen, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(AppOpenAtStartup, ShowsTheFirstAdOnlyWithinTheWindow) {
  behaviour(AdFormat::AppOpen).latency = GetParam().latency;
  auto cfg = GameConfig();
  cfg.CanShowAppopenAtStartup = true;
  Start(cfg);
  // A banner is asked for so that showing the ad has something to hide and remember.
  facade().ShowBanner(0);
  // Long enough for the slower case as well: 0.3 s plus 3.7 s is 4 s. The ad is loaded in both
  // cases and only its timing decides whether it is shown.
  h.Seconds(5);
  EXPECT_TRUE(manager()._appOpenAd != nullptr);
  EXPECT_EQ(net().showCount(AdFormat::AppOpen), GetParam().shown ? 1 : 0);
  EXPECT_EQ(manager().isShowingAppopen, GetParam().shown);
  // The banner is marked for restoring only when the ad really took its place.
  EXPECT_EQ(manager()._bannerShowingForAllADs[0], GetParam().shown);
  // Cleared in both cases, so an ad that came too late is not shown by a later load either.
  EXPECT_FALSE(manager().CanShowAppopenAtStartup);
  EXPECT_FALSE(net().bannerOverFullScreenSeen());
}

// With about 0.3 s of initialisation the ads arrive near 2 s and 4 s after the start, so the
// window closes somewhere between the two.
INSTANTIATE_TEST_SUITE_P(Cases, AppOpenAtStartup,
                         ::testing::Values(StartupCase{1.7, true}, StartupCase{3.7, false}),
                         [](const auto& i) { return CaseName("Latency", i.param.latency, i.param.shown ? "Shown" : "Missed"); });

TEST_F(AppOpen, ClosedAdRestoresBannersAndRequestsTheNext) {
  Start();
  facade().ShowBanner(0);
  h.Seconds(1.5);
  Foreground();
  ASSERT_TRUE(manager().isShowingAppopen);
  ASSERT_TRUE(manager()._bannerShowingForAllADs[0]);
  int loads = net().loadRequests(AdFormat::AppOpen);
  h.ClearLog();
  net().CloseFullScreen();
  h.Frames(1);
  EXPECT_FALSE(manager().isShowingAppopen);
  EXPECT_EQ(net().loadRequests(AdFormat::AppOpen), loads + 1);
  // The next ad is requested before the closing is logged, so a following foreground report can
  // find one.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Loading app open ad.", "App open ad full screen content closed."}));
  // The banner does not return together with the closing; it is still hidden after one frame and
  // back 0.6 s later.
  EXPECT_FALSE(BannerVisible(0));
  h.Seconds(0.6);
  EXPECT_TRUE(BannerVisible(0));
}

TEST_F(AppOpen, FailureToShowClearsTheFlagAndRequestsANewAd) {
  // Set before the start so that the ad loads normally and only the attempt to show it fails.
  behaviour(AdFormat::AppOpen).showFail = true;
  behaviour(AdFormat::AppOpen).showError = "Window lost";
  Start();
  h.Seconds(1.5);
  int loads = net().loadRequests(AdFormat::AppOpen);
  Foreground();
  // The failure is reported a frame after the attempt, and only that report clears the flag.
  h.Frames(1);
  EXPECT_FALSE(manager().isShowingAppopen);
  EXPECT_EQ(net().loadRequests(AdFormat::AppOpen), loads + 1);
  EXPECT_TRUE(Logged("App open ad failed to open full screen content with error : Code: 4, Message: Window lost"));
}

TEST_F(AppOpen, ClickAndPaidValue) {
  Start();
  h.Seconds(1.5);
  Foreground();
  h.Frames(1);
  net().ClickFullScreen();
  h.Frames(1);
  EXPECT_TRUE(Logged("App open ad was clicked."));
  EXPECT_TRUE(manager().isShowingAppopen);  // the click's banner restore finds the ad on screen
  // Waits past the delay of the banner restore, which then gives up because the ad is still open.
  h.Seconds(0.6);
  EXPECT_TRUE(Logged("AnyFullScreenAdShowing returned False, means Full Screen Already Active"));
  auto events = Events();
  // Searched for instead of compared by position, since other events may be recorded around it.
  EXPECT_NE(std::find(events.begin(), events.end(),
                      std::string("adValue.CurrencyCode = USD|, adValue.Value = 1500|, Formate = AppOpen, _AppOpen AdId = ") +
                          ads_sdk::kTestUnitAppOpen),
            events.end());
}

TEST_F(AppOpen, LoadErrorIsNotRetried) {
  behaviour(AdFormat::AppOpen).loadError = "No fill.";
  Start();
  // Long enough for a delayed retry to show up; the count must still be 1.
  h.Seconds(20);
  EXPECT_EQ(net().loadRequests(AdFormat::AppOpen), 1);
  EXPECT_TRUE(Logged("App open ad failed to load an ad with error : Code: 0, Message: No fill."));
}

TEST_F(AppOpen, ReportsAfterTheManagerIsGoneAreNotDelivered) {
  Start();
  h.Seconds(1.5);
  // Destroys the facade's object and runs a frame before the report, so the manager's subscription
  // must have ended with it.
  h.engine.Destroy(&facade().gameObject());
  h.Frames(1);
  h.engine.Service<AppFocus>().Report(true);
  h.Frames(2);
  EXPECT_EQ(net().onScreen(), nullptr);
}

TEST(LocalClock, IsTheSystemTimeShiftedByTheLocalOffset) {
  auto local = AdmobManager::LocalNow();
  auto utc = std::chrono::system_clock::now();
  auto diff = std::chrono::duration_cast<std::chrono::hours>(local - utc).count();
  // Local time is at most 14 hours from UTC. The clocks are read one after the other, but the cast
  // to whole hours drops the fraction, so that small gap cannot push the result past the limit.
  EXPECT_LE(std::abs(diff), 14);
}

}  // namespace
}  // namespace bg::test
