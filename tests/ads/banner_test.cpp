// Banner slots: load on first show, show and hide, held while a full-screen ad is on screen.
#include <gtest/gtest.h>

#include "support/ads_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;

// Fixture with the ad objects built and their first loads finished before each test. Tests ask for
// banners through facade(), or through manager() when they need one exact manager call, and then
// step time with h.Seconds or h.Frames, because load and close reports only arrive as time passes.
// What the user wants, what is loaded and what is on screen are separate states, and most checks
// compare two of them.
class Banners : public AdsFixture {
 protected:
  void SetUp() override {
    Build();
    UntilLoaded();
    // Start-up writes its own lines; with them gone, a test can compare the whole log with what
    // its own calls wrote.
    h.ClearLog();
  }
  // Slot 0 visible, slot 1 loaded and hidden.
  void MenuLayout() {
    // Both slots are shown so that both get loaded; slot 1 is hidden again only after the second
    // in which its load finishes.
    facade().ShowBanner(0);
    facade().ShowBanner(1);
    h.Seconds(1);
    facade().HideBanner(1);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test still runs
    // on with a wrong layout.
    ASSERT_TRUE(BannerVisible(0));
    ASSERT_FALSE(BannerVisible(1));
    h.ClearLog();
  }
  // Counts events by how they start, since the rest of the text carries the ad id. Reading the
  // events does not use them up, so a test can count, act and count again.
  int ShowEvents() {
    int n = 0;
    for (auto& e : Events())
      if (e.rfind("Ad Action = Show|, Ad Type = Banner ", 0) == 0) ++n;
    return n;
  }
};

TEST_F(Banners, FirstShowCreatesAndLoadsTheSlot) {
  facade().ShowBanner(0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"No Admob Banner Ad Loaded so loading LoadAndShow_BannerAd",
                                             "_Banner LoadAndShow called "}));
  ASSERT_TRUE(manager()._bannerViews[0] != nullptr);
  EXPECT_EQ(manager()._bannerViews[0]->position(), ads_sdk::AdPosition::Top);
  EXPECT_EQ(manager()._bannerViews[0]->size(), (ads_sdk::AdSize{-1, 90, true}));
  // The flag records the wish and is set at once, while _bannerLoaded waits for the load report. A
  // slot can therefore be showing here and not yet be visible.
  EXPECT_TRUE(manager()._bannerShowing[0]);
  EXPECT_FALSE(manager()._bannerLoaded[0]);
  h.Seconds(1);
  EXPECT_TRUE(manager()._bannerLoaded[0]);
  EXPECT_TRUE(BannerVisible(0));
  h.ClearLog();
  facade().HideBanner(0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"_Banner Hide called", "Hide_BannerAd is called ad Index = 0"}));
  EXPECT_FALSE(BannerVisible(0));
}

TEST_F(Banners, SlotHiddenBeforeItsLoadEndsHidden) {
  facade().ShowBanner(1);
  // The load is already under way and is not called off. It ends with the slot loaded, and the
  // cleared wish is what keeps it off the screen.
  facade().HideBanner(1);
  h.Seconds(1);
  EXPECT_TRUE(manager()._bannerLoaded[1]);
  EXPECT_FALSE(manager()._bannerShowing[1]);
  EXPECT_FALSE(BannerVisible(1));
}

TEST_F(Banners, ShowingAVisibleSlotAgainShowsItAgainAndSendsAnotherShowEvent) {
  facade().ShowBanner(0);
  h.Seconds(1);
  facade().HideBanner(0);
  facade().ShowBanner(0);  // loaded and not wanted: the manager shows it
  // One event after two shows: the first show went through LoadAndShow, which sends no Show event.
  EXPECT_EQ(ShowEvents(), 1);
  // Called on the manager because the facade would send an already wanted slot down the load path,
  // and no event would follow.
  manager().Show_BannerAd(0);
  EXPECT_EQ(ShowEvents(), 2);
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_EQ(Events().back(), std::string("Ad Action = Show|, Ad Type = Banner |, Formate = Banner, Banner Ad Id = ") +
                                 ads_sdk::kTestUnitBanner);
}

TEST_F(Banners, ShowingAWantedSlotAgainDoesNotLoadTwice) {
  facade().ShowBanner(0);
  h.Seconds(1);
  h.ClearLog();
  facade().ShowBanner(0);
  // The facade goes by whether the slot is wanted, so the load path is taken even though the
  // banner is loaded. The manager then stops at the existing view, which is what prevents a second
  // request.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "No Admob Banner Ad Loaded so loading LoadAndShow_BannerAd", "_Banner LoadAndShow called ",
                       "returning Because _bannerViews[index] BannerView(bgnet-test/banner-0000, adaptive(-1)x90, "
                       "Top) is not null"}));
  EXPECT_EQ(net().loadRequests(AdFormat::Banner), 1);
}

TEST_F(Banners, OnlyTheVisibleSlotIsHeldAndRestoredAroundAFullScreenAd) {
  MenuLayout();
  manager().ShowInterstitialAd(0);
  // Only slots taken off the screen for the ad are marked. Slot 1 was hidden by request, so it has
  // no mark and the restore leaves it alone.
  EXPECT_EQ(manager()._bannerShowingForAllADs, (std::vector<bool>{true, false}));
  EXPECT_FALSE(BannerVisible(0));
  ASSERT_TRUE(net().CloseFullScreen());
  // The manager learns of the close in a later frame, so one frame has to pass before its flag is
  // read.
  h.Frames(1);
  EXPECT_FALSE(manager().isShowingInterstitial);
  // The two waits bracket the restore delay: still hidden 0.45 s after that frame, back by 0.55 s.
  // A change of the delay has to move both numbers.
  h.Seconds(0.45);
  EXPECT_FALSE(BannerVisible(0));
  h.Seconds(0.1);
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_FALSE(BannerVisible(1));
  EXPECT_EQ(manager()._bannerShowingForAllADs, (std::vector<bool>{false, false}));
  EXPECT_FALSE(net().bannerOverFullScreenSeen());
}

TEST_F(Banners, RestoreRunsInRealTimeWhileTheGameIsPaused) {
  MenuLayout();
  manager().ShowInterstitialAd(0);
  // With the time scale at 0, a delay counted in game time would never run out and the banner
  // would stay away.
  h.engine.time().timeScale = 0;
  net().CloseFullScreen();
  h.Seconds(0.6);
  EXPECT_TRUE(BannerVisible(0));
}

TEST_F(Banners, HidingAHeldSlotKeepsItHiddenAfterTheAd) {
  MenuLayout();
  manager().ShowInterstitialAd(0);
  // Hiding during the ad withdraws the wish, so the restore after the close passes this slot by.
  facade().HideBanner(0);
  net().CloseFullScreen();
  h.Seconds(1);
  EXPECT_FALSE(BannerVisible(0));
  EXPECT_FALSE(manager()._bannerShowing[0]);
}

TEST_F(Banners, ShowingAHeldSlotChangesNothing) {
  MenuLayout();
  manager().ShowInterstitialAd(0);
  h.ClearLog();
  manager().Show_BannerAd(0);
  // The call is refused with log lines only. The mark stays set, and it is the mark that lets the
  // restore find the slot later.
  EXPECT_EQ(Log(), (std::vector<std::string>{"_Banner Show called", "_bannerShowingForAllADs Trueis true",
                                             "_bannerShowingForAllADs is true"}));
  EXPECT_FALSE(BannerVisible(0));
  EXPECT_TRUE(manager()._bannerShowingForAllADs[0]);
}

TEST_F(Banners, ASecondFullScreenAdStopsThePendingRestoreOfTheFirst) {
  MenuLayout();
  // The next interstitial must be ready within the 0.3 s wait below, before the restore of about
  // half a second comes due; otherwise there would be no pending restore to stop.
  behaviour(AdFormat::Interstitial).latency = 0.1;
  manager().ShowInterstitialAd(0);
  net().CloseFullScreen();
  h.Seconds(0.3);  // closed, next interstitial loaded, restore pending
  ASSERT_TRUE(manager().InterstitialReady(0));
  manager().ShowInterstitialAd(0);
  // Checked frame by frame, so that a banner which flashes up for a single frame is caught too.
  for (int i = 0; i < 60; ++i) {
    h.Frames(1);
    EXPECT_FALSE(BannerVisible(0)) << "frame " << i;
  }
  net().CloseFullScreen();
  h.Seconds(1);
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_FALSE(net().bannerOverFullScreenSeen());
}

TEST_F(Banners, ASlotWantedDuringAFullScreenAdWaitsForItsEnd) {
  // Not in the manager's tables of reasons, but a banner must never appear over a full-screen ad:
  // a slot shown or loaded while one is on screen is held like the others.
  facade().ShowBanner(1);
  // Slot 1 is loaded and hidden before the ad opens, which gives the test both cases: a slot that
  // only has to be shown and one that still has to load.
  h.Seconds(1);
  facade().HideBanner(1);
  manager().ShowInterstitialAd(0);
  facade().ShowBanner(0);  // fresh slot: loads during the ad
  facade().ShowBanner(1);  // loaded slot
  // Long enough for slot 0 to finish loading under the ad, the moment at which a fresh slot would
  // otherwise appear.
  h.Seconds(1);
  EXPECT_FALSE(BannerVisible(0));
  EXPECT_FALSE(BannerVisible(1));
  EXPECT_FALSE(net().bannerOverFullScreenSeen());
  net().CloseFullScreen();
  h.Seconds(1);
  // Neither slot was visible when the ad opened, so the holds released here were set while it was
  // on screen.
  EXPECT_TRUE(BannerVisible(0));
  EXPECT_TRUE(BannerVisible(1));
}

// One call with a slot number outside the table. The log is compared in full, so it must list
// every line the call writes.
struct BadSlotCase {
  const char* op;
  int index;
  std::vector<std::string> log;
};

// WithParamInterface adds the parameter without a second test base class, which TestWithParam
// would bring in beside the one Banners already has.
class BannerBadSlot : public Banners, public ::testing::WithParamInterface<BadSlotCase> {};

TEST_P(BannerBadSlot, IsLoggedAndChangesNothing) {
  auto p = GetParam();
  std::string op = p.op;
  auto& m = manager();
  // An op that matches no branch calls nothing; the row then fails on its empty log.
  if (op == "Show") m.Show_BannerAd(p.index);
  if (op == "LoadAndShow") m.LoadAndShow_BannerAd(p.index);
  if (op == "Hide") m.Hide_BannerAd(p.index);
  if (op == "HideForADs") m.Hide_BannerAdForADs(p.index);
  if (op == "Destroy") m.Destroy_BannerAd(p.index);
  EXPECT_EQ(Log(), p.log);
  EXPECT_EQ(m._bannerShowing, (std::vector<bool>{false, false}));
  EXPECT_TRUE(net().liveBanners().empty());
}

// The table has slots 0 and 1, so 2 is the first number past its end, and the negative rows cover
// the other side. Each op and index pair must be unique, because the test name is made from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerBadSlot,
    ::testing::Values(
        BadSlotCase{"Show", 5, {"_Banner Show called", "_bannerViews 5 is Out of bound"}},
        BadSlotCase{"Show", -1, {"_Banner Show called", "_bannerViews -1 is Out of bound"}},
        BadSlotCase{"LoadAndShow", 2, {"_Banner LoadAndShow called ", "Index for _bannerViews 2 is Out of Bound"}},
        BadSlotCase{"Hide", 2, {"_Banner Hide called", "_bannerViews 2 is Out of bound"}},
        BadSlotCase{"HideForADs", 9, {"_bannerViews 9 is Out of bound"}},
        BadSlotCase{"Destroy", -3, {"_Banner Destroy Called", "_bannerViews -3 is Out of bound"}}),
    [](const auto& i) { return CaseName(i.param.op, i.param.index); });

TEST_F(Banners, FacadeIgnoresSlotsOutsideTheTable) {
  facade().ShowBanner(7);
  facade().HideBanner(-1);
  // The manager calls log something even for a bad slot, so an empty log shows that the facade
  // stopped the call before it got there.
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(net().liveBanners().empty());
}

TEST_F(Banners, AFailedSlotIsNotLoadedAgainUntilDestroyed) {
  behaviour(AdFormat::Banner).loadError = "Network error";
  facade().ShowBanner(0);
  h.Seconds(1);
  EXPECT_TRUE(Logged("_bannerViews 0 Banner ad failed to load with error: Network error"));
  EXPECT_FALSE(manager()._bannerLoaded[0]);
  // The network would fill a request again from here on, so a slot that stays empty does so
  // because of its failed view and not because of another error.
  behaviour(AdFormat::Banner).loadError.clear();
  facade().ShowBanner(0);
  manager().Show_BannerAd(0);
  h.Seconds(1);
  // Neither the facade nor the manager asked again: the failed view still occupies the slot.
  EXPECT_EQ(net().loadRequests(AdFormat::Banner), 1);
  EXPECT_FALSE(BannerVisible(0));
  h.ClearLog();
  // Destroying sets the view back to null, the state in which the next show makes a new view and a
  // second request.
  facade().DestroyBanner_Admob(0);
  EXPECT_EQ(Log(), (std::vector<std::string>{"_Banner Destroy Called", "Destroy Banner called at Index 0"}));
  EXPECT_TRUE(manager()._bannerViews[0] == nullptr);
  facade().ShowBanner(0);
  h.Seconds(1);
  EXPECT_EQ(net().loadRequests(AdFormat::Banner), 2);
  EXPECT_TRUE(BannerVisible(0));
}

TEST_F(Banners, SlotEventsAreLoggedWithTheirSlotNumber) {
  facade().ShowBanner(1);
  h.Seconds(1);
  h.ClearLog();
  auto& b = *manager()._bannerViews[1];
  ads_sdk::AdNetwork::DeliverNow(b.OnAdClicked);
  ads_sdk::AdNetwork::DeliverNow(b.OnAdFullScreenContentOpened);
  ads_sdk::AdNetwork::DeliverNow(b.OnAdFullScreenContentClosed);
  ads_sdk::AdNetwork::DeliverNow(b.OnAdImpressionRecorded);
  // Four reports are delivered but three lines expected: the impression is not logged.
  EXPECT_EQ(Log(), (std::vector<std::string>{"_bannerViews 1 Banner ad recorded a click.",
                                             "_bannerViews 1 Banner view full screen content opened.",
                                             "_bannerViews 1 Banner view full screen content closed."}));
}

TEST_F(Banners, PaidValueIsSentWithTheSlotsOwnId) {
  facade().ShowBanner(1);
  h.Seconds(1);
  // The amount is passed on as it comes: 1500 goes in and 1500 stands in the event, with no
  // conversion to whole currency units.
  ads_sdk::AdNetwork::DeliverNow(manager()._bannerViews[1]->OnAdPaid, ads_sdk::AdValue{"USD", 1500});
  EXPECT_EQ(Events().back(), std::string("adValue.CurrencyCode = USD|, adValue.Value = 1500|, Formate = Banner, "
                                         "Banner Ad Id = ") +
                                 ads_sdk::kTestUnitBanner);
}

TEST_F(Banners, DestroyedBannerIgnoresLateReports) {
  facade().ShowBanner(0);
  facade().DestroyBanner_Admob(0);  // the load report is still on its way
  h.Seconds(1);
  EXPECT_FALSE(manager()._bannerLoaded[0]);
  EXPECT_TRUE(manager()._bannerViews[0] == nullptr);
}

// Derives from AdsFixture directly, because the SetUp of Banners would already have built the
// objects with banner units.
class NoBannerUnits : public AdsFixture {};

TEST_F(NoBannerUnits, EveryOperationReportsTheMissingUnit) {
  AdsConfig cfg;
  cfg.DebugMode = true;
  Build(cfg);
  h.ClearLog();
  auto& m = manager();
  m.LoadAndShow_BannerAd(0);
  m.Show_BannerAd(0);
  m.Hide_BannerAd(1);
  facade().ShowBanner(0);
  facade().HideBanner(0);
  // The lines follow the calls: two from LoadAndShow, three from Show, two from Hide, then one
  // from each facade call, which ends before the manager is reached.
  EXPECT_EQ(Log(), (std::vector<std::string>{"_Banner LoadAndShow called ", "_BannerAdUnit 0 is Null",
                                             "_Banner Show called", "_BannerAdUnit is Null",
                                             "_bannerShowingForAllADs is true", "_Banner Hide called",
                                             "_BannerAdUnit 1 is Null", "Simple_BannerAdUnit is Null",
                                             "Simple_BannerAdUnit is Null"}));
}

}  // namespace
}  // namespace bg::test

namespace bg::test {
namespace {

// Banner calls that reach the manager before it has started (its object not yet active) find no
// slot state to act on: they are refused as out of bound instead of reading past the state.
TEST(BannersBeforeStart, AreRefusedAsOutOfBound) {
  Harness h;
  AdmobManager* m = nullptr;
  h.Scene([&m](Scene& s) {
    GameObject* o = s.CreateObject("AdmobManager");
    // Switched off before the component is added, so the manager does not start when it is
    // attached.
    o->SetActive(false);
    m = o->AddComponent<AdmobManager>();
    // Units exist for slots 0 and 1, so the refusals below come from the slot state not being
    // there yet, not from a missing unit.
    m->_BannerAdUnit.resize(2);
  });
  m->Show_BannerAd(0);
  m->Hide_BannerAd(1);
  m->Destroy_BannerAd(0);
  m->HideActiveBanners();
  EXPECT_EQ(m->bannerSlots(), 0);
  EXPECT_TRUE(m->_bannerViews.empty());
}

}  // namespace
}  // namespace bg::test
