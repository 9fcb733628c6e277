// The ad facade: the game's four requests, the loading countdown in real time, the rewarded
// fallback, weakly bound handlers and the facade's life across scenes.
#include <gtest/gtest.h>

#include "ads/GoogleMobileAdsConsentController.h"
#include "support/ads_fixture.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;

// Building the ads stack for each test means ads are already held when the test begins. Switching
// fill off affects only later loads, so a test that needs an empty slot must destroy the held ad
// as well.
class Facade : public AdsFixture {
 protected:
  void SetUp() override {
    Build();
    UntilLoaded();
    // The log is emptied last, because some tests compare it as a whole and start-up messages
    // would break the comparison.
    h.ClearLog();
  }
  GameObject& Canvas() { return *facade()._LoadingAdStuff.Canvas.get(); }
  GameObject& Panel() { return *facade()._LoadingAdStuff._Timer_Panel.get(); }
  std::string Shown() { return facade()._LoadingAdStuff._CountdownDisplay->text; }
  // Steps frames for `seconds` of real time and records each new countdown text.
  std::vector<std::string> Countdown(double seconds) {
    std::vector<std::string> seen{Shown()};
    // The deadline uses unscaled time because the countdown sets the time scale to 0; measured in
    // game time, this loop would not end.
    double until = h.engine.time().unscaledTime + seconds;
    while (h.engine.time().unscaledTime < until) {
      h.Frames(1);
      if (Shown() != seen.back()) seen.push_back(Shown());
    }
    return seen;
  }
  int rewards = 0;
  int failures = 0;
  AdsController::Handler Reward() {
    return [this] { ++rewards; };
  }
  AdsController::Handler Failed() {
    return [this] { ++failures; };
  }
};

TEST_F(Facade, StartHidesTheOverlayAndKeepsTheScreenAwake) {
  EXPECT_FALSE(Canvas().activeSelf());
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_TRUE(h.engine.device().neverSleep);
  EXPECT_EQ(AdsController::Instance, facade_);
}

TEST_F(Facade, InterstitialCountdownRunsFiveSecondsOfRealTimeWithTheGameFrozen) {
  facade().ShowInterstitialAd_Loading_Admob();
  EXPECT_TRUE(Canvas().activeSelf());
  EXPECT_TRUE(Panel().activeSelf());
  EXPECT_TRUE(facade()._LoadingAdStuff._BackGround->activeSelf());
  EXPECT_EQ(h.engine.time().timeScale, 0);
  // Read after the request, when the scale is already 0, so the exact comparison below proves that
  // no game time passes.
  double gameTime = h.engine.time().time;
  // Stopping at 4.95 seconds leaves the last text standing: five texts of one second each, with
  // "0" still to come. The five frames below carry the countdown across the five-second mark.
  EXPECT_EQ(Countdown(4.95), (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_FALSE(manager().isShowingInterstitial);
  EXPECT_EQ(h.engine.time().time, gameTime);
  h.Frames(5);
  EXPECT_EQ(Shown(), "0");
  EXPECT_FALSE(Panel().activeSelf());
  EXPECT_TRUE(Canvas().activeSelf());
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_TRUE(manager().isShowingInterstitial);
}

TEST_F(Facade, CountdownWithoutAReadyAdHidesTheOverlayAndLoadsNothing) {
  behaviour(AdFormat::Interstitial).fill = false;
  manager().DestroyInterstitialAd(0);
  // Counted after the slot was emptied, so a load request at the start or the end of the countdown
  // would change the number. The rewarded countdown differs: it does ask for a missing video when
  // it starts.
  int loads = net().loadRequests(AdFormat::Interstitial);
  facade().ShowInterstitialAd_Loading_Admob();
  h.Seconds(5.1);
  EXPECT_FALSE(Canvas().activeSelf());
  EXPECT_FALSE(manager().isShowingInterstitial);
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), loads);
  EXPECT_EQ(h.engine.time().timeScale, 1);
}

TEST_F(Facade, ShowWhenLoadedEndsTheCountdownOnceTheAdIsThere) {
  facade()._LoadingAdStuff.ShowWhenLoaded = true;
  facade().ShowInterstitialAd_Loading_Admob();
  // The interstitial is held from the start, yet the first full second still runs: at 0.95 seconds
  // the text is "5", and a few frames later it is "0" and the ad is up.
  EXPECT_EQ(Countdown(0.95), (std::vector<std::string>{"5"}));
  h.Frames(5);
  EXPECT_EQ(Shown(), "0");
  EXPECT_TRUE(manager().isShowingInterstitial);
}

TEST_F(Facade, CountdownOfZeroOrLessRequestsTheAdAtOnce) {
  facade()._LoadingAdStuff._CountdownTime = 0;
  // No frame is stepped between the request and the checks, so with a countdown of 0 the ad must
  // be shown inside the call itself.
  facade().ShowInterstitialAd_Loading_Admob();
  EXPECT_TRUE(manager().isShowingInterstitial);
  EXPECT_EQ(h.engine.time().timeScale, 1);
}

TEST_F(Facade, CountdownWithoutPauseOrBackground) {
  facade()._LoadingAdStuff.PauseTimeScale = false;
  facade()._LoadingAdStuff.ShowBackground = false;
  // Starting from 0.5 tells a scale that is set to 1 from one that is left alone. Even with
  // pausing off, the request writes 1 at once.
  h.engine.time().timeScale = 0.5;
  facade().ShowInterstitialAd_Loading_Admob();
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_FALSE(facade()._LoadingAdStuff._BackGround->activeSelf());
}

TEST_F(Facade, PauseSettingTheTimeScaleBackLetsTheCountdownRunOverTheGame) {
  facade().ShowInterstitialAd_Loading_Admob();
  h.Frames(1);
  h.engine.time().timeScale = 1;  // what the pause sequence does one frame later
  double gameTime = h.engine.time().time;
  // The countdown must not force the scale back to 0 after the outside write. It keeps counting
  // real time while game time advances with it, by more than 4.9 of the 5.1 seconds stepped here.
  h.Seconds(5.1);
  EXPECT_GT(h.engine.time().time, gameTime + 4.9);
  EXPECT_TRUE(manager().isShowingInterstitial);
}

TEST_F(Facade, RewardedCountdownWithNothingLoadedFailsOnceAndAsksForARewardedInterstitial) {
  behaviour(AdFormat::Rewarded).fill = false;
  behaviour(AdFormat::RewardedInterstitial).fill = false;
  manager().DestroyRewardedlAd(0);
  manager().DestroyRewarded_InterstitalAd(0);
  int rLoads = net().loadRequests(AdFormat::Rewarded);
  int riLoads = net().loadRequests(AdFormat::RewardedInterstitial);
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), rLoads + 1);  // at the countdown's start
  EXPECT_EQ(h.engine.time().timeScale, 0);
  h.Seconds(4.9);
  EXPECT_EQ(failures, 0);
  h.Seconds(0.2);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(net().loadRequests(AdFormat::RewardedInterstitial), riLoads + 1);
  // The request made at the start stands; finding nothing at the end must not ask for the video a
  // second time.
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), rLoads + 1);
  EXPECT_EQ(h.engine.time().timeScale, 1);
  h.Seconds(10);
  EXPECT_EQ(failures, 1);
}

TEST_F(Facade, RewardedInterstitialStandsInForAMissingVideoWithTheSameHandlers) {
  behaviour(AdFormat::Rewarded).fill = false;
  // Only the video is taken away. The rewarded interstitial held since SetUp remains, and the end
  // of the countdown shows it instead of calling the failure handler.
  manager().DestroyRewardedlAd(0);
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  h.Seconds(5.1);
  EXPECT_TRUE(manager().isShowingRewardedInterstitial);
  int rLoads = net().loadRequests(AdFormat::Rewarded);
  EXPECT_GE(rLoads, 2);  // the countdown's and the one beside the fallback
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
}

TEST_F(Facade, RewardedVideoReadyAtTheEndIsShown) {
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  h.Seconds(5.1);
  EXPECT_TRUE(manager().isShowingRewarded);
  EXPECT_TRUE(Canvas().activeSelf());
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(failures, 0);
}

// A ready video that cannot be shown is not treated as a missing one, so the failure handler stays
// silent too, and the request is not kept for later. A caller that waits for one of its two
// handlers hears nothing in this case.
TEST_F(Facade, ReadyVideoRefusedForAnotherFullScreenAdCallsNeitherHandler) {
  behaviour(AdFormat::Interstitial).closeAfter = -1;  // stays until closed
  manager().ShowInterstitialAd(0);
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  h.Seconds(5.1);
  EXPECT_TRUE(Logged("AnyFullScreenAdShowing == true"));
  net().CloseFullScreen();
  h.Seconds(10);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(failures, 0);
}

// The counter is static so it can still be read after the component is destroyed. It also outlives
// a test, so a test that uses it must set it back to 0 first.
struct Owner : Component {
  static inline int calls = 0;
  void Paid() { ++calls; }
};

TEST_F(Facade, HandlersOfAnOwnerDestroyedMeanwhileDoNothing) {
  Owner::calls = 0;
  auto* owner = h.engine.CreateObject("menu")->AddComponent<Owner>();
  behaviour(AdFormat::Rewarded).fill = false;
  behaviour(AdFormat::RewardedInterstitial).fill = false;
  manager().DestroyRewardedlAd(0);
  manager().DestroyRewarded_InterstitalAd(0);
  // The same method is bound to both outcomes, so a call of either would be counted. With both
  // slots empty the countdown ends in a failure, which must find its owner gone.
  facade().ShowRewardedAd_Loading_Admob(AdsController::Weakly(owner, &Owner::Paid),
                                        AdsController::Weakly(owner, &Owner::Paid));
  h.Scene([](Scene& s) { s.CreateObject("level"); });  // the menu goes away during the countdown
  h.Seconds(5.1);
  EXPECT_EQ(Owner::calls, 0);
}

TEST_F(Facade, RewardOfAnOwnerDestroyedDuringTheVideoDoesNothing) {
  Owner::calls = 0;
  auto* owner = h.engine.CreateObject("menu")->AddComponent<Owner>();
  facade().ShowRewardedAd_Loading_Admob(AdsController::Weakly(owner, &Owner::Paid), nullptr);
  h.Seconds(5.5);
  ASSERT_TRUE(manager().isShowingRewarded);
  // The owner goes away between the show and the reward, so the binding has to look for its owner
  // when the reward arrives; a check when the ad is shown would be too early.
  h.engine.Destroy(&owner->gameObject());
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_EQ(Owner::calls, 0);
}

// The interstitial's countdown starts first and takes the screen; the other then finds its ready
// video refused, which calls neither handler. Both leave the scale at 1. If a countdown put back
// the scale it had found, the second would put back the 0 set by the first and freeze the game.
TEST_F(Facade, TwoCountdownsAtOnceShowOneAdAndLeaveTheTimeScaleAtOne) {
  facade().ShowInterstitialAd_Loading_Admob();
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  EXPECT_EQ(facade().runningCountdowns(), 2);
  h.Seconds(5.1);
  EXPECT_EQ(facade().runningCountdowns(), 0);
  EXPECT_TRUE(manager().isShowingInterstitial);
  EXPECT_FALSE(manager().isShowingRewarded);
  EXPECT_EQ(h.engine.time().timeScale, 1);
  h.Seconds(10);
  EXPECT_EQ(rewards + failures, 0);
}

TEST_F(Facade, CountdownCutShortStillLeavesTheTimeScaleAtOne) {
  facade().ShowInterstitialAd_Loading_Admob();
  h.Seconds(2);
  ASSERT_EQ(h.engine.time().timeScale, 0);
  // No frame is stepped after this call, so deactivating the object has to end the countdown and
  // reset the scale straight away; otherwise the game would stay frozen with no countdown left to
  // release it.
  facade().gameObject().SetActive(false);  // its sequences end
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_EQ(facade().runningCountdowns(), 0);
}

TEST_F(Facade, DestroyedFacadeLeavesTheGameRunning) {
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  h.Seconds(1);
  h.engine.Destroy(&facade().gameObject());
  h.Frames(1);
  EXPECT_EQ(h.engine.time().timeScale, 1);
  EXPECT_EQ(AdsController::Instance, nullptr);
  EXPECT_FALSE(h.engine.device().neverSleep);
  h.Seconds(6);
  EXPECT_EQ(rewards + failures, 0);
}

TEST_F(Facade, SurvivesSceneLoadsAndASecondFacadeDestroysItsOwnObject) {
  h.ClearLog();
  // The new scene brings its own facade, manager and consent controller. The first facade must
  // stay the instance, and the newcomer must remove its root object before the manager below it
  // starts gathering consent.
  h.Scene([](Scene& s) {
    GameObject* root = s.CreateObject("AdsController");
    auto* m = s.CreateObject("_admobManager", root)->AddComponent<AdmobManager>();
    m->_consentController = s.CreateObject("_consentController", root)->AddComponent<GoogleMobileAdsConsentController>();
    auto* second = root->AddComponent<AdsController>();
    second->_admobManager = m;
  });
  h.Frames(1);
  EXPECT_EQ(AdsController::Instance, facade_);
  int facades = 0;
  h.engine.ForEachObject([&](GameObject& o) {
    if (o.GetComponent<AdsController>()) ++facades;
  });
  EXPECT_EQ(facades, 1);
  EXPECT_EQ(CountLogged("Gathering consent."), 0) << "the second copy's manager never starts";
  facade().ShowBanner(0);
  h.Seconds(1);
  EXPECT_TRUE(BannerVisible(0));
}

TEST_F(Facade, ForwardsTheTestSwitchToTheManagerWhenCreated) {
  EXPECT_TRUE(manager()._TestMode);
}

TEST_F(Facade, InterstitialNowShowsWhenReadyElseLoads) {
  manager().DestroyInterstitialAd(0);
  int loads = net().loadRequests(AdFormat::Interstitial);
  facade().ShowInterstitialAd_Admob();
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), loads + 1);
  EXPECT_FALSE(manager().isShowingInterstitial);
  h.Seconds(1);
  facade().ShowInterstitialAd_Admob();
  EXPECT_TRUE(manager().isShowingInterstitial);
}

TEST_F(Facade, RewardedInterstitialNowFailsAndLoadsWhenNotReady) {
  manager().DestroyRewarded_InterstitalAd(0);
  int loads = net().loadRequests(AdFormat::RewardedInterstitial);
  // An empty slot counts as a failure straight away, even though the same call starts a load. The
  // caller has to ask again, as the second request does.
  facade().ShowRewardedInterstitialAd_Admob(Reward(), Failed());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(net().loadRequests(AdFormat::RewardedInterstitial), loads + 1);
  h.Seconds(1);
  facade().ShowRewardedInterstitialAd_Admob(Reward(), Failed());
  EXPECT_TRUE(manager().isShowingRewardedInterstitial);
}

TEST_F(Facade, TestEntryPointsRewardThroughTheLog) {
  facade().Test_ShowReward();
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_EQ(CountLogged("Reward Given"), 1);
}

TEST_F(Facade, SecondNetworkEntryPointsOnlyLog) {
  facade().ShowInterstitialAd_Max();
  facade().ShowInterstitialAd_Loading_Max();
  facade().ShowRewardedAd_Max(Reward());
  facade().ShowRewardedAd_Max(Reward(), Failed());
  facade().ShowRewardedAd_Loading_Max(Reward());
  facade().ShowRewardedAd_Loading_Max(Reward(), Failed());
  facade().ShowRewardedInterstitialAd_Max(Reward());
  facade().ShowRewardedInterstitialAd_Max(Reward(), Failed());
  facade().Test_ShowReward_Max();
  facade().Test_ShowRewardedAd_Loading_Max();
  facade().Test_ShowRewardedInsterstitialAd_Max();
  EXPECT_EQ(CountLogged("Max SDK is removed from project, Please Add"), 11);
  // Eleven calls and eleven lines in all, so this check rules out any other message. A caller that
  // waits for an outcome gets none from these methods, not even a failure.
  EXPECT_EQ(Log().size(), 11u);
  EXPECT_EQ(rewards + failures, 0);
}

TEST_F(Facade, SceneChangeLoadsTheSceneAfterBoot) {
  h.engine.RegisterScene("AfterBoot", {[](Scene&) {}});
  facade().scenechange();
  h.Frames(1);
  EXPECT_EQ(h.engine.activeScene()->buildIndex(), 1);
}

class FacadeWithoutUnits : public AdsFixture {};

TEST_F(FacadeWithoutUnits, ReportsEachMissingFormatAndCallsNoHandler) {
  AdsConfig cfg;
  cfg.DebugMode = true;
  Build(cfg);
  h.ClearLog();
  int calls = 0;
  auto count = [&] { ++calls; };
  auto& f = facade();
  // A format without an ad unit is a separate case from an empty slot: it is logged, and not even
  // the failure handler is called. Six calls give five lines, since hiding the banners logs
  // nothing here.
  f.ShowInterstitialAd_Loading_Admob();
  f.ShowInterstitialAd_Admob();
  f.ShowRewardedAd_Loading_Admob(count, count);
  f.ShowRewardedAd_Admob(count, count);
  f.ShowRewardedInterstitialAd_Admob(count, count);
  f.HideAllBanners();
  EXPECT_EQ(Log(), (std::vector<std::string>{"_InterstitialAdUnit is Null", "_InterstitialAdUnit is Null",
                                             "_RewardedAdUnit is Null", "_RewardedAdUnit is Null",
                                             "_RewardedInterstitialAdUnit is Null"}));
  h.Seconds(6);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(facade()._LoadingAdStuff.Canvas->activeSelf());
}

TEST_F(Facade, HideAllBannersHidesEverySlot) {
  facade().ShowBanner(0);
  facade().ShowBanner(1);
  h.Seconds(1);
  h.ClearLog();
  facade().HideAllBanners();
  EXPECT_FALSE(BannerVisible(0));
  EXPECT_FALSE(BannerVisible(1));
  EXPECT_EQ(Log(), (std::vector<std::string>{"_Banner Hide called", "Hide_BannerAd is called ad Index = 0",
                                             "_Banner Hide called", "Hide_BannerAd is called ad Index = 1"}));
}

TEST_F(Facade, GameplayMovesTheBannerFromSlotZeroToSlotOne) {
  facade().ShowBanner(0);  // menu start
  facade().HideBanner(1);
  h.Seconds(1);
  facade().ShowBanner(1);  // gameplay start
  facade().HideBanner(0);
  h.Seconds(1);
  EXPECT_FALSE(BannerVisible(0));
  EXPECT_TRUE(BannerVisible(1));
  facade().HideBanner(1);  // back to the menu
  facade().ShowBanner(0);
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_FALSE(BannerVisible(1));
}

// Describes one way for a countdown to end. videoLoaded governs the interstitial as well as the
// rewarded video, riLoaded the fallback; scaleBefore is the time scale in force when the request
// is made.
struct EndCase {
  const char* name;
  bool rewarded;
  bool videoLoaded;
  bool riLoaded;
  int countdown;
  bool pause;
  double scaleBefore;
};

class CountdownEnd : public Facade, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CountdownEnd, LeavesTheTimeScaleAtOne) {
  auto p = GetParam();
  behaviour(AdFormat::Interstitial).fill = p.videoLoaded;
  behaviour(AdFormat::Rewarded).fill = p.videoLoaded;
  behaviour(AdFormat::RewardedInterstitial).fill = p.riLoaded;
  if (!p.videoLoaded) {
    manager().DestroyInterstitialAd(0);
    manager().DestroyRewardedlAd(0);
  }
  if (!p.riLoaded) manager().DestroyRewarded_InterstitalAd(0);
  facade()._LoadingAdStuff._CountdownTime = p.countdown;
  facade()._LoadingAdStuff.PauseTimeScale = p.pause;
  h.engine.time().timeScale = p.scaleBefore;
  if (p.rewarded)
    facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  else
    facade().ShowInterstitialAd_Loading_Admob();
  h.Seconds(std::max(p.countdown, 0) + 0.1);
  EXPECT_EQ(h.engine.time().timeScale, 1) << p.name;
  EXPECT_EQ(facade().runningCountdowns(), 0) << p.name;
  // The second check comes after a shown ad has closed, since closing it must not bring an older
  // scale back.
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_EQ(h.engine.time().timeScale, 1) << p.name;
}

// The starting scales 0.5, 0.25 and 0 separate writing 1 from restoring: a countdown that put back
// what it found would end FromAFrozenGame at 0.
INSTANTIATE_TEST_SUITE_P(Cases, CountdownEnd,
                         ::testing::Values(EndCase{"InterstitialShown", false, true, true, 5, true, 1},
                                           EndCase{"InterstitialMissing", false, false, true, 5, true, 1},
                                           EndCase{"VideoShown", true, true, true, 5, true, 1},
                                           EndCase{"FallbackShown", true, false, true, 5, true, 1},
                                           EndCase{"NothingToShow", true, false, false, 5, true, 1},
                                           EndCase{"NoCountdown", true, true, true, 0, true, 0.5},
                                           EndCase{"NoPause", false, true, true, 3, false, 0.25},
                                           EndCase{"FromAFrozenGame", false, true, true, 2, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Facade, RewardedCountdownAsksForTheMissingRewardedInterstitialWhenTheVideoIsThere) {
  manager().DestroyRewarded_InterstitalAd(0);
  int rLoads = net().loadRequests(AdFormat::Rewarded);
  int riLoads = net().loadRequests(AdFormat::RewardedInterstitial);
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  // Checked right after the call, so the load belongs to the start of the countdown. The held
  // video is not requested again, and the fallback gets the countdown's time to arrive.
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), rLoads);
  EXPECT_EQ(net().loadRequests(AdFormat::RewardedInterstitial), riLoads + 1);
}

TEST_F(Facade, ShowWhenLoadedEndsTheRewardedCountdownOnceEitherFormatIsThere) {
  facade()._LoadingAdStuff.ShowWhenLoaded = true;
  manager().DestroyRewardedlAd(0);
  // With a latency of 2.5 seconds the video cannot arrive before the check at 1.05. The countdown
  // must therefore end on the rewarded interstitial alone, after its first full second.
  behaviour(AdFormat::Rewarded).latency = 2.5;
  facade().ShowRewardedAd_Loading_Admob(Reward(), Failed());
  h.Seconds(1.05);  // the rewarded interstitial is already held
  EXPECT_EQ(Shown(), "0");
  EXPECT_TRUE(manager().isShowingRewardedInterstitial);
}

}  // namespace
}  // namespace bg::test
