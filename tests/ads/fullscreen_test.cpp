// Full-screen ads: interstitial, rewarded and rewarded interstitial slots; loading, showing, handlers
// and the faults real integrations get wrong.
#include <gtest/gtest.h>

#include "support/ads_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;

// These tests call the manager directly, so requests take effect without the facade's countdown.
// SetUp waits for the first ads, which makes a plain request a show; a test that wants an empty
// slot destroys the held ad first.
class FullScreen : public AdsFixture {
 protected:
  void SetUp() override {
    Build();
    UntilLoaded();
    h.ClearLog();
  }
  int rewards = 0;
  int failures = 0;
  AdmobManager::Handler Reward() {
    return [this] { ++rewards; };
  }
  AdmobManager::Handler Failed() {
    return [this] { ++failures; };
  }
};

TEST_F(FullScreen, InterstitialIsRefusedWhileARewardedAdIsOnScreen) {
  manager().ShowRewardedAd(0, Reward(), Failed());
  ASSERT_TRUE(manager().isShowingRewarded);
  // The count and the emptied log are taken after the rewarded ad went up, so they cover the
  // refused call alone: one message and no load.
  int loads = net().loadRequests(AdFormat::Interstitial);
  h.ClearLog();
  manager().ShowInterstitialAd(0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"AnyFullScreenAdShowing == true"}));
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), loads);
  EXPECT_EQ(net().onScreen()->format(), AdFormat::Rewarded);
}

TEST_F(FullScreen, InterstitialNotReadyLoadsAndTheNextRequestShowsIt) {
  manager().DestroyInterstitialAd(0);
  // With the slot empty this call only starts a load. The flag must stay false, because a flag set
  // here would make the manager refuse later ads although none is on screen.
  manager().ShowInterstitialAd(0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Interstitial ad 0 is not ready yet."}));
  EXPECT_FALSE(manager().isShowingInterstitial);
  h.Seconds(1);
  manager().ShowInterstitialAd(0);
  EXPECT_TRUE(manager().isShowingInterstitial);
  ASSERT_NE(net().onScreen(), nullptr);
  EXPECT_EQ(net().onScreen()->format(), AdFormat::Interstitial);
}

TEST_F(FullScreen, ClosedInterstitialLoadsTheNextAdAndClearsItsFlag) {
  manager().ShowInterstitialAd(0);
  // Keeps a handle to the first ad, because closing empties the slot and the next load fills it
  // with another. At the end the slot must hold a different ad and the old one must be destroyed.
  auto shown = manager()._interstitialAd[0];
  h.Frames(1);
  int loads = net().loadRequests(AdFormat::Interstitial);
  net().CloseFullScreen();
  h.Frames(1);
  EXPECT_TRUE(Logged("Interstitial ad 0 full screen content closed. "));
  EXPECT_FALSE(manager().isShowingInterstitial);
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), loads + 1);
  EXPECT_TRUE(manager()._interstitialAd[0] == nullptr);  // loading
  h.Seconds(1);
  ASSERT_TRUE(manager().InterstitialReady(0));
  EXPECT_NE(manager()._interstitialAd[0], shown);
  EXPECT_TRUE(shown->destroyed());
}

TEST_F(FullScreen, TheUserWatchingToTheEndClosesTheAdByThemselves) {
  manager().ShowInterstitialAd(0);
  h.Seconds(ads_sdk::kDefaultWatch + 0.1);
  EXPECT_FALSE(manager().isShowingInterstitial);
  EXPECT_EQ(net().onScreen(), nullptr);
}

TEST_F(FullScreen, RewardedNotReadyCallsTheFailureHandlerOnceAndLoads) {
  manager().DestroyRewardedlAd(0);
  int loads = net().loadRequests(AdFormat::Rewarded);
  manager().ShowRewardedAd(0, Reward(), Failed());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), loads + 1);
  // The load started by the failed request finishes during this wait. Its ad must not be shown
  // unasked, and the failure must not be reported again.
  h.Seconds(10);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(rewards, 0);
}

TEST_F(FullScreen, SlotOutsideTheTableFailsWithoutLoading) {
  int rewardedLoads = net().loadRequests(AdFormat::Rewarded);
  int riLoads = net().loadRequests(AdFormat::RewardedInterstitial);
  // Slot 3 lies outside the table, which counts as a failure the caller hears about, unlike a
  // missing ad unit, which calls no handler. The rewarded call leaves the log empty, while the
  // rewarded interstitial one writes a line.
  manager().ShowRewardedAd(3, Reward(), Failed());
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(Log().empty());
  manager().ShowRewarded_InterstitalAd(3, Reward(), Failed());
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(Log(), (std::vector<std::string>{"Rewarded_Interstitalad is not ready yet, failed."}));
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), rewardedLoads);
  EXPECT_EQ(net().loadRequests(AdFormat::RewardedInterstitial), riLoads);
}

TEST_F(FullScreen, MissingHandlersAreSkipped) {
  manager().DestroyRewardedlAd(0);
  // This request finds an empty slot and would call the failure handler; the one a second later
  // shows the ad and would call the reward handler. Both missing handlers are thus reached in one
  // test.
  manager().ShowRewardedAd(0, nullptr, nullptr);
  h.Seconds(1);
  manager().ShowRewardedAd(0, nullptr, nullptr);
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_FALSE(manager().isShowingRewarded);
}

TEST_F(FullScreen, LoadErrorLeavesTheSlotEmptyAndTheNextShowLoadsAgain) {
  behaviour(AdFormat::Interstitial).loadError = "Timeout";
  // The slot still held the ad from SetUp, so the empty slot after the error shows that a new
  // request gives up the held ad even if nothing replaces it.
  manager().RequestAndLoadInterstitialAd(0);
  h.Seconds(1);
  EXPECT_TRUE(Logged("Interstitial ad 0 failed to load an ad with error : Code: 0, Message: Timeout"));
  EXPECT_FALSE(manager().HasInterstitial(0));
  h.Seconds(10);
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), 2);  // start-up and ours: no retry of its own
  behaviour(AdFormat::Interstitial).loadError.clear();
  manager().ShowInterstitialAd(0);
  h.Seconds(1);
  EXPECT_TRUE(manager().InterstitialReady(0));
  manager().ShowInterstitialAd(0);
  EXPECT_TRUE(manager().isShowingInterstitial);
}

// nullResult picks a load event that carries neither an ad nor an error; otherwise the load
// reports an error text. log is the expected message, spacing included.
struct LoadResultCase {
  AdFormat format;
  bool nullResult;
  std::string log;
};

class LoadResult : public FullScreen, public ::testing::WithParamInterface<LoadResultCase> {};

TEST_P(LoadResult, IsLoggedInTheFormatsWords) {
  auto p = GetParam();
  auto& b = behaviour(p.format);
  if (p.nullResult)
    b.nullResult = true;
  else
    b.loadError = "No fill.";
  if (p.format == AdFormat::Interstitial) manager().RequestAndLoadInterstitialAd(0);
  if (p.format == AdFormat::Rewarded) manager().RequestAndLoadRewardedAd(0);
  if (p.format == AdFormat::RewardedInterstitial) manager().RequestAndLoadRewarded_InterstitalAd(0);
  if (p.format == AdFormat::AppOpen) manager().LoadAppOpenAd();
  h.Seconds(1);
  EXPECT_TRUE(Logged(p.log)) << p.log;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadResult,
    ::testing::Values(
        LoadResultCase{AdFormat::Interstitial, false,
                       "Interstitial ad 0 failed to load an ad with error : Code: 0, Message: No fill."},
        LoadResultCase{AdFormat::Interstitial, true,
                       "Unexpected error: Interstitial ad  0 load event fired with null ad and null error."},
        LoadResultCase{AdFormat::Rewarded, false,
                       "Rewarded ad failed to load an ad with error : Code: 0, Message: No fill."},
        LoadResultCase{AdFormat::Rewarded, true,
                       "Unexpected error: Rewarded load event fired with null ad and null error."},
        LoadResultCase{AdFormat::RewardedInterstitial, false, "RewardedInterstital ad failed to load with error: No fill."},
        LoadResultCase{AdFormat::RewardedInterstitial, true, "RewardedInterstital ad failed to load."},
        LoadResultCase{AdFormat::AppOpen, false,
                       "App open ad failed to load an ad with error : Code: 0, Message: No fill."},
        LoadResultCase{AdFormat::AppOpen, true,
                       "Unexpected error: App open ad load event fired with  null ad and null error."}),
    [](const auto& i) {
      return CaseName(ads_sdk::FormatName(i.param.format), i.param.nullResult ? "NullResult" : "Error");
    });

TEST_F(FullScreen, NoFillFromTheNetworkIsALoadError) {
  // Turning fill off makes the network report an error with code 3, where a set loadError arrives
  // with code 0. Both must leave the slot empty.
  behaviour(AdFormat::Rewarded).fill = false;
  manager().RequestAndLoadRewardedAd(0);
  h.Seconds(1);
  EXPECT_TRUE(Logged("Rewarded ad failed to load an ad with error : Code: 3, Message: No fill."));
  EXPECT_FALSE(manager().HasRewarded(0));
}

// The fields from earn to closeAfter set the network's behaviour; rewards is the number of handler
// calls expected from it.
struct RewardCase {
  const char* name;
  bool earn;
  int reports;
  bool afterClose;
  double closeAfter;
  int rewards;
};

class RewardDelivery : public FullScreen, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardDelivery, CallsTheRewardHandlerEachTimeTheNetworkReportsIt) {
  auto p = GetParam();
  for (AdFormat f : {AdFormat::Rewarded, AdFormat::RewardedInterstitial}) {
    auto& b = behaviour(f);
    b.earnReward = p.earn;
    b.rewardReports = p.reports;
    b.rewardAfterClose = p.afterClose;
    b.closeAfter = p.closeAfter;
  }
  for (int round = 0; round < 2; ++round) {
    bool ri = round == 1;
    // A reference, so the handler below reads the manager's flag at the moment of the reward. A
    // copy would keep the value from before the show.
    auto& flag = ri ? manager().isShowingRewardedInterstitial : manager().isShowingRewarded;
    std::vector<bool> onScreenAtReward;
    // Adds one entry for each call: the number of entries is the number of rewards, and the value
    // tells whether the ad still counted as on screen. ReportedTwice yields two entries, both
    // true; RewardAfterClose yields one, false.
    auto reward = [&] { onScreenAtReward.push_back(flag); };
    if (ri)
      manager().ShowRewarded_InterstitalAd(0, reward, Failed());
    else
      manager().ShowRewardedAd(0, reward, Failed());
    ASSERT_NE(net().onScreen(), nullptr);
    // Eight seconds outlast the longest closeAfter in the cases, 7, so the flag is checked after
    // the close.
    h.Seconds(8);
    EXPECT_FALSE(flag) << p.name;
    EXPECT_EQ(static_cast<int>(onScreenAtReward.size()), p.rewards) << p.name << (ri ? " rewarded interstitial" : "");
    for (bool onScreen : onScreenAtReward) EXPECT_EQ(onScreen, !p.afterClose) << p.name;
    EXPECT_EQ(failures, 0);
    h.Seconds(1);  // the slot reloads
  }
}

// Reports are passed on without merging, so two reports mean two rewards and the caller has to
// cope with that. An ad closed after 2 seconds pays nothing, while one closed after 7 pays once.
INSTANTIATE_TEST_SUITE_P(Cases, RewardDelivery,
                         ::testing::Values(RewardCase{"WatchedToTheEnd", true, 1, false, 5, 1},
                                           RewardCase{"ReportedTwice", true, 2, false, 5, 2},
                                           RewardCase{"NeverEarned", false, 1, false, 5, 0},
                                           RewardCase{"RewardAfterClose", true, 1, true, 5, 1},
                                           RewardCase{"ClosedBeforeTheEnd", true, 1, false, 2, 0},
                                           RewardCase{"ClosedLongAfterTheReward", true, 1, false, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreen, ShowFailureClearsTheFlagReloadsAndRestoresBanners) {
  facade().ShowBanner(0);
  h.Seconds(1);
  behaviour(AdFormat::Rewarded).showFail = true;
  behaviour(AdFormat::Rewarded).showError = "Activity gone";
  int loads = net().loadRequests(AdFormat::Rewarded);
  h.ClearLog();
  manager().ShowRewardedAd(0, Reward(), Failed());
  // The flag is set and the banner hidden at the request, before the network has answered. The
  // failure arrives in the next frame and has to undo both: the flag by then, the banner within
  // another 0.6 seconds.
  EXPECT_TRUE(manager().isShowingRewarded);
  EXPECT_FALSE(BannerVisible(0));
  h.Frames(1);
  EXPECT_FALSE(manager().isShowingRewarded);
  EXPECT_TRUE(Logged("Rewarded ad failed to open full screen content with error : Code: 4, Message: Activity gone"));
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), loads + 1);
  h.Seconds(0.6);
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_EQ(rewards + failures, 0);
}

TEST_F(FullScreen, ShowFailureWithoutAnErrorObjectLogsAnEmptyText) {
  behaviour(AdFormat::Interstitial).showFail = true;
  // The failure report can come without an error object. The message then ends after the colon,
  // and the flag must still be cleared, or later ads would be refused.
  behaviour(AdFormat::Interstitial).showFailWithoutError = true;
  manager().ShowInterstitialAd(0);
  h.Frames(1);
  EXPECT_TRUE(Logged("Interstitial ad 0 failed to open full screen content with error : "));
  EXPECT_FALSE(manager().isShowingInterstitial);
}

TEST_F(FullScreen, TwoRequestsInOneFrameShowOneAd) {
  // The manager marks the interstitial as showing within this call, so the next two requests are
  // refused although no frame has passed. Waiting for the network's opened report would let a
  // second ad through.
  manager().ShowInterstitialAd(0);
  manager().ShowRewardedAd(0, Reward(), Failed());
  manager().ShowRewarded_InterstitalAd(0, Reward(), Failed());
  EXPECT_EQ(CountLogged("AnyFullScreenAdShowing == true"), 2);
  EXPECT_EQ(net().showCount(AdFormat::Interstitial), 1);
  EXPECT_EQ(net().showCount(AdFormat::Rewarded), 0);
  // A refusal because the screen is taken is not a failure for the caller, so neither refused
  // request calls its handler.
  EXPECT_EQ(failures, 0);
  h.Seconds(ads_sdk::kDefaultWatch + 1);
  EXPECT_FALSE(manager().AnyFullScreenAdShowing());
}

TEST_F(FullScreen, ShownAdIsNotReadyWhileOnScreen) {
  manager().ShowInterstitialAd(0);
  // The slot keeps its ad while it is shown, so holding an ad and being able to show it are
  // separate questions; InterstitialReady answers the second.
  EXPECT_TRUE(manager().HasInterstitial(0));
  EXPECT_FALSE(manager().InterstitialReady(0));
}

TEST_F(FullScreen, ReloadWhileTheAdIsOnScreenStillEndsItCleanly) {
  // A reload destroys the slot's ad even when it is the one on screen: it then closes and its close
  // report keeps the manager's flags right.
  manager().ShowInterstitialAd(0);
  h.Frames(1);
  manager().RequestAndLoadInterstitialAd(0);
  h.Frames(2);
  EXPECT_FALSE(manager().isShowingInterstitial);
  EXPECT_EQ(net().onScreen(), nullptr);
  h.Seconds(1);
  EXPECT_TRUE(manager().InterstitialReady(0));
}

TEST_F(FullScreen, TwoLoadsInFlightLeaveOneAdInTheSlot) {
  manager().RequestAndLoadRewardedAd(0);
  manager().RequestAndLoadRewardedAd(0);
  h.Seconds(1);
  auto held = manager()._rewardedAd[0];
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->CanShowAd());
}

TEST_F(FullScreen, EventsOfADestroyedAdAreNotDelivered) {
  // The handle outlives the slot, which lets the test send a late event from an ad the manager has
  // already given up. Had the manager stayed subscribed, the opened event could set its flag with
  // no ad on screen.
  auto ad = manager()._rewardedAd[0];
  manager().DestroyRewardedlAd(0);
  ads_sdk::AdNetwork::DeliverNow(ad->OnAdFullScreenContentOpened);  // nothing subscribed any more
  EXPECT_FALSE(manager().isShowingRewarded);
  EXPECT_FALSE(manager().HasRewarded(0));
}

TEST_F(FullScreen, ReportsAfterTheManagerIsGoneDoNothing) {
  manager().ShowRewardedAd(0, Reward(), Failed());
  auto ad = manager()._rewardedAd[0];
  h.engine.Destroy(&facade().gameObject());
  h.Frames(1);
  ASSERT_EQ(AdsController::Instance, nullptr);
  h.Seconds(ads_sdk::kDefaultWatch + 1);  // reward and close arrive for a manager that is gone
  EXPECT_EQ(rewards, 1);                  // the caller's own handler still hears of it
  // These two events go out after the manager is gone, and nothing is expected of them but that
  // they run without reaching it.
  ads_sdk::AdNetwork::DeliverNow(ad->OnAdClicked);
  ads_sdk::AdNetwork::DeliverNow(ad->OnAdFullScreenContentFailed, std::nullopt);
}

TEST_F(FullScreen, ReportsAfterASceneChangeReachTheSurvivingManager) {
  manager().ShowInterstitialAd(0);
  // The ad was shown in the old scene. Its close report must still find the manager, which lives
  // on with the facade; a lost report would leave the flag set and block later full-screen ads.
  h.Scene([](Scene& s) { s.CreateObject("level"); });
  net().CloseFullScreen();
  h.Seconds(1);
  EXPECT_FALSE(manager().isShowingInterstitial);
  EXPECT_EQ(AdsController::Instance, facade_);
}

struct ClickCase {
  AdFormat format;
  std::string log;
};

class Clicks : public FullScreen, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, AreLogged) {
  auto p = GetParam();
  if (p.format == AdFormat::Interstitial) manager().ShowInterstitialAd(0);
  if (p.format == AdFormat::Rewarded) manager().ShowRewardedAd(0, Reward(), Failed());
  if (p.format == AdFormat::RewardedInterstitial) manager().ShowRewarded_InterstitalAd(0, Reward(), Failed());
  h.Frames(1);
  net().ClickFullScreen();
  h.Frames(1);
  EXPECT_TRUE(Logged(p.log)) << p.log;
}

INSTANTIATE_TEST_SUITE_P(Cases, Clicks,
                         ::testing::Values(ClickCase{AdFormat::Interstitial, "Interstitial ad 0was clicked."},
                                           ClickCase{AdFormat::Rewarded, "Rewarded ad was clicked."},
                                           ClickCase{AdFormat::RewardedInterstitial,
                                                     "Rewarded interstitial ad was clicked."}),
                         [](const auto& i) { return CaseName(ads_sdk::FormatName(i.param.format)); });

TEST_F(FullScreen, OpenAndCloseMessagesOfTheRewardedFormats) {
  manager().ShowRewardedAd(0, Reward(), Failed());
  h.Seconds(ads_sdk::kDefaultWatch + 0.5);
  manager().ShowRewarded_InterstitalAd(0, Reward(), Failed());
  h.Seconds(ads_sdk::kDefaultWatch + 0.5);
  for (const char* line : {"Rewarded ad full screen content opened.", "Rewarded ad full screen content closed.",
                           "Rewarded interstitial ad full screen content opened.",
                           "Rewarded interstitial ad full screen content closed."})
    EXPECT_TRUE(Logged(line)) << line;
}

struct PaidCase {
  AdFormat format;
  std::string value;
};

class PaidEvents : public FullScreen, public ::testing::WithParamInterface<PaidCase> {};

TEST_P(PaidEvents, CarryTheFormatAndTheSlotsId) {
  auto p = GetParam();
  // The amount and currency set here come back in the event: 2750 in EUR gives
  // "adValue.CurrencyCode = EUR|, adValue.Value = 2750|", followed by the part that depends on the
  // format.
  behaviour(p.format).paidValue = ads_sdk::AdValue{"EUR", 2750};
  if (p.format == AdFormat::Interstitial) manager().ShowInterstitialAd(0);
  if (p.format == AdFormat::Rewarded) manager().ShowRewardedAd(0, Reward(), Failed());
  if (p.format == AdFormat::RewardedInterstitial) manager().ShowRewarded_InterstitalAd(0, Reward(), Failed());
  h.Frames(1);
  auto events = Events();
  // The whole list is searched because other events, such as the show event of the rewarded
  // interstitial, are recorded there too.
  EXPECT_NE(std::find(events.begin(), events.end(), "adValue.CurrencyCode = EUR|, adValue.Value = 2750|" + p.value),
            events.end())
      << p.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaidEvents,
    ::testing::Values(
        PaidCase{AdFormat::Interstitial,
                 std::string(", Formate = Interstitial, Interstitial Ad Id = ") + ads_sdk::kTestUnitInterstitial},
        PaidCase{AdFormat::Rewarded, std::string(", Formate = Rewarded video, Rewarded Ad Id = ") + ads_sdk::kTestUnitRewarded},
        PaidCase{AdFormat::RewardedInterstitial,
                 std::string(", Formate = RewardedInterstitial, RewardedInterstitial Ad Id = ") +
                     ads_sdk::kTestUnitRewardedInterstitial}),
    [](const auto& i) { return CaseName(ads_sdk::FormatName(i.param.format)); });

TEST_F(FullScreen, RewardedInterstitialShowSendsItsShowEvent) {
  manager().ShowRewarded_InterstitalAd(0, Reward(), Failed());
  // Read with no frame stepped since the request, so the show event must be sent by the request
  // itself.
  EXPECT_EQ(Events().back(), std::string("Ad Action = Show|, Ad Type = RewardedInterstitial |, RewardedInterstitial "
                                         "Ad Id = ") +
                                 ads_sdk::kTestUnitRewardedInterstitial);
}

TEST_F(FullScreen, PaidValueIsTakenAsA32BitInteger) {
  // 2^32 + 7 is 4294967303. Its low 32 bits are 7, and that is the amount the event carries, so
  // amounts beyond the 32-bit range do not arrive whole.
  behaviour(AdFormat::Interstitial).paidValue = ads_sdk::AdValue{"USD", (int64_t{1} << 32) + 7};
  manager().ShowInterstitialAd(0);
  h.Frames(1);
  bool found = false;
  for (auto& e : Events())
    if (e.find("|, adValue.Value = 7|") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

class NoFullScreenUnits : public AdsFixture {};

TEST_F(NoFullScreenUnits, OperationsReportTheMissingUnitAndCallNoHandler) {
  AdsConfig cfg;
  cfg.DebugMode = true;
  Build(cfg);
  h.ClearLog();
  int calls = 0;
  auto count = [&] { ++calls; };
  auto& m = manager();
  m.RequestAndLoadInterstitialAd(0);
  m.RequestAndLoadRewardedAd(0);
  m.RequestAndLoadRewarded_InterstitalAd(0);
  m.ShowInterstitialAd(0);
  m.ShowRewardedAd(0, count, count);
  m.ShowRewarded_InterstitalAd(0, count, count);
  m.DestroyInterstitialAd(0);
  m.DestroyRewardedlAd(0);
  m.DestroyRewarded_InterstitalAd(0);
  // Nine calls give eight lines: the interstitial load returns without a message, while the other
  // eight each name their missing unit. The two rewarded shows call no handler, so the caller
  // learns nothing beyond the log.
  EXPECT_EQ(Log(), (std::vector<std::string>{"_RewardedAdUnit is Null", "_RewardedInterstitalAdUnit is Null",
                                             "_InterstitialAdUnit is Null", "_RewardedAdUnit is Null",
                                             "_RewardedInterstitalAdUnit is Null", "_InterstitialAdUnit is Null",
                                             "_RewardedAdUnit is Null", "_RewardedInterstitalAdUnit is Null"}));
  EXPECT_EQ(calls, 0);
}

TEST_F(FullScreen, BadSlotNumbersOfTheLoadOperations) {
  manager().RequestAndLoadInterstitialAd(4);
  manager().RequestAndLoadRewardedAd(-1);
  manager().RequestAndLoadRewarded_InterstitalAd(2);
  manager().ShowInterstitialAd(2);
  // Four calls, three lines: the load of rewarded interstitial 2 is turned down silently. Numbers
  // on both sides of the range are covered, as -1 is rejected like 4.
  EXPECT_EQ(Log(), (std::vector<std::string>{"_interstitialAd 4 is Out of bound", "Rewarded Ad -1 is Out of bound",
                                             "Interstitial Ad 2 is Out of bound"}));
}

TEST_F(FullScreen, BannersAreNeverVisibleWhileAnyFullScreenAdIsOnScreen) {
  facade().ShowBanner(0);
  facade().ShowBanner(1);
  h.Seconds(1);
  // Each round shows the three formats in turn and, during the two rewarded ones, asks for banners
  // while the ad is up. Such a request must wait until the ad is gone.
  for (int round = 0; round < 3; ++round) {
    manager().ShowInterstitialAd(0);
    h.Seconds(ads_sdk::kDefaultWatch + 2);
    manager().ShowRewardedAd(0, Reward(), Failed());
    facade().ShowBanner(0);
    h.Seconds(ads_sdk::kDefaultWatch + 2);
    manager().ShowRewarded_InterstitalAd(0, Reward(), Failed());
    facade().HideBanner(1);
    facade().ShowBanner(1);
    h.Seconds(ads_sdk::kDefaultWatch + 2);
  }
  EXPECT_FALSE(net().bannerOverFullScreenSeen());
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_TRUE(BannerVisible(1));
  // Three rounds with two rewarding formats each give six rewards, which also proves that none of
  // the rewarded shows was refused.
  EXPECT_EQ(rewards, 6);
}

}  // namespace
}  // namespace bg::test
