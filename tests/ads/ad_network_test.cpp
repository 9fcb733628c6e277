// The in-process ad network and analytics client on their own: delivery in the frame, timings in
// real time, and the behaviour switches.
#include <gtest/gtest.h>

#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics/analytics_client.h"
#include "platform/ui.h"
#include "support/harness.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;
using ads_sdk::FullScreenAd;

// Records the outcome of one load request. The call count separates a report that has not come yet
// from one that came, and would expose a second delivery.
struct Loaded {
  std::shared_ptr<FullScreenAd> ad;
  std::optional<ads_sdk::AdError> error;
  int calls = 0;
};

// The callback keeps a reference to the record, so the record must outlive every frame in which
// the report may still arrive.
ads_sdk::FullScreenLoadCallback Into(Loaded& l) {
  return [&l](std::shared_ptr<FullScreenAd> ad, std::optional<ads_sdk::AdError> e) {
    l.ad = std::move(ad);
    l.error = std::move(e);
    ++l.calls;
  };
}

class Network : public ::testing::Test {
 protected:
  Harness h;
  // Declared after the harness because its initializer asks the harness's engine for the service.
  ads_sdk::AdNetwork& net = h.engine.Service<ads_sdk::AdNetwork>();
};

TEST_F(Network, ReportsComeInALaterFrameAfterTheirLatencyOfRealTime) {
  Loaded l;
  // Even with no latency the report waits for the next frame, so a caller can finish its own
  // set-up before the callback runs.
  net.behaviour(AdFormat::Interstitial).latency = 0;
  net.LoadFullScreen(AdFormat::Interstitial, ads_sdk::kTestUnitInterstitial, {}, Into(l));
  EXPECT_EQ(l.calls, 0);  // never from inside the request
  h.Frames(1);
  EXPECT_EQ(l.calls, 1);
  Loaded slow;
  net.behaviour(AdFormat::Interstitial).latency = 1;
  // Game time stands still from here, so the second report can only arrive if the latency is
  // counted in real time.
  h.engine.time().timeScale = 0;
  net.LoadFullScreen(AdFormat::Interstitial, ads_sdk::kTestUnitInterstitial, {}, Into(slow));
  // 0.9 s is short of the 1 s latency; the further 0.2 s brings the total to 1.1 s and the report
  // is due.
  h.Seconds(0.9);
  EXPECT_EQ(slow.calls, 0);
  h.Seconds(0.2);
  EXPECT_EQ(slow.calls, 1);
  ASSERT_TRUE(slow.ad);
  EXPECT_TRUE(slow.ad->CanShowAd());
}

TEST_F(Network, EmptyUnitIdNeverFills) {
  Loaded l;
  net.LoadFullScreen(AdFormat::Rewarded, "", {}, Into(l));
  h.Seconds(1);
  ASSERT_TRUE(l.error);
  EXPECT_EQ(l.error->message, "Invalid ad unit id.");
}

TEST_F(Network, AnAdIsShownOnceAndOnlyOneAtATime) {
  Loaded a, b;
  net.LoadFullScreen(AdFormat::Interstitial, "x", {}, Into(a));
  net.LoadFullScreen(AdFormat::Rewarded, "y", {}, Into(b));
  h.Seconds(1);
  std::vector<std::string> failures;
  std::vector<Connection> links;
  for (auto* l : {&a, &b})
    links.push_back(l->ad->OnAdFullScreenContentFailed.Connect(
        [&](std::optional<ads_sdk::AdError> e) { failures.push_back(e ? e->message : "none"); }));
  // Both ads are shown without a frame between them, so the second request meets the first ad
  // before any report has gone out.
  a.ad->Show();
  b.ad->Show();
  // The ad is spent by the call to Show itself, not by the report that follows a frame later.
  EXPECT_FALSE(a.ad->CanShowAd());
  h.Frames(1);
  // Exactly one message means that the first ad did not fail, while the second was refused rather
  // than queued.
  EXPECT_EQ(failures, (std::vector<std::string>{"Another ad is already showing."}));
  EXPECT_EQ(net.onScreen(), a.ad.get());
}

TEST_F(Network, AFullScreenAdTakesEveryTapUntilItCloses) {
  int clicks = 0;
  h.Scene([&](Scene& sc) {
    auto* b = sc.CreateObject("play")->AddComponent<Button>();
    b->rect = Rect{100, 100, 200, 80};
    b->onClick.Connect(*b, [&] { ++clicks; });
  });
  Loaded l;
  net.LoadFullScreen(AdFormat::Interstitial, "x", {}, Into(l));
  h.Seconds(1);
  l.ad->Show();
  h.Frames(1);
  ASSERT_NE(net.onScreen(), nullptr);
  // The returned reason names what covers the button, which rules out a press that failed because
  // the button was missing.
  EXPECT_EQ(h.TryPress("play"), "'play' is covered by 'the full-screen ad'");
  net.CloseFullScreen();
  h.Frames(1);
  EXPECT_TRUE(h.Press("play"));
  // One click in total: the blocked tap was dropped, not held back and delivered after the ad
  // closed.
  EXPECT_EQ(clicks, 1);
}

TEST_F(Network, DestroyingTheAdOnScreenClosesItWithAReport) {
  Loaded l;
  net.LoadFullScreen(AdFormat::Interstitial, "x", {}, Into(l));
  h.Seconds(1);
  int closed = 0;
  Connection link = l.ad->OnAdFullScreenContentClosed.Connect([&] { ++closed; });
  l.ad->Show();
  h.Frames(1);
  // Destroying takes the ad off the screen at once, but the closing report still needs a frame.
  // Only after that report are the handlers gone, so a listener is told before it is dropped.
  l.ad->Destroy();
  EXPECT_EQ(net.onScreen(), nullptr);
  h.Frames(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(l.ad->OnAdFullScreenContentClosed.size(), 0u);
}

TEST_F(Network, BannerIsDisplayedOnceLoadedAndReportsItsValue) {
  auto b = net.CreateBanner("unit", {320, 50}, ads_sdk::AdPosition::Bottom);
  std::vector<std::string> calls;
  Connection links[] = {
      b->OnBannerAdLoaded.Connect([&] { calls.push_back("loaded"); }),
      b->OnAdImpressionRecorded.Connect([&] { calls.push_back("impression"); }),
      b->OnAdPaid.Connect([&](ads_sdk::AdValue v) { calls.push_back("paid " + v.CurrencyCode + std::to_string(v.Value)); })};
  // Hiding before the load does not last: the banner is visible once it has loaded.
  b->Hide();
  b->LoadAd({});
  h.Seconds(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"loaded", "impression", "paid USD1500"}));
  EXPECT_TRUE(b->visible());
  EXPECT_TRUE(net.AnyBannerVisible());
}

TEST_F(Network, AdsOutlivingTheNetworkAreInert) {
  std::shared_ptr<FullScreenAd> kept;
  std::shared_ptr<ads_sdk::BannerView> banner;
  {
    // This second engine ends with the block, while the two shared pointers outside it keep the
    // ads alive without their network.
    Harness other;
    auto& n = other.engine.Service<ads_sdk::AdNetwork>();
    Loaded l;
    n.LoadFullScreen(AdFormat::Interstitial, "x", {}, Into(l));
    other.Seconds(1);
    kept = l.ad;
    banner = n.CreateBanner("b", {}, ads_sdk::AdPosition::Top);
  }
  // Each call from here on must return without reaching for the destroyed network, and the banner
  // must stay invisible even after a load and a show.
  EXPECT_FALSE(kept->CanShowAd());
  kept->Show();
  kept->Destroy();
  banner->LoadAd({});
  banner->Show();
  EXPECT_FALSE(banner->visible());
}

TEST_F(Network, ConsentFormIsShownOnlyWhenRequired) {
  auto& consent = net.consent();
  int dismissed = 0;
  // The callback runs without an error even though no form appears, so a caller can continue from
  // it in both cases.
  consent.LoadAndShowConsentFormIfRequired([&](std::optional<ads_sdk::FormError> e) {
    EXPECT_FALSE(e);
    ++dismissed;
  });
  h.Seconds(0.5);
  EXPECT_EQ(consent.formShownCount, 0);
  consent.SetStatus(ads_sdk::ConsentStatus::Required);
  consent.LoadAndShowConsentFormIfRequired([&](std::optional<ads_sdk::FormError>) { ++dismissed; });
  h.Seconds(0.5);
  EXPECT_EQ(consent.formShownCount, 1);
  EXPECT_EQ(consent.status(), ads_sdk::ConsentStatus::Obtained);
  // One dismissal per call: the first without a form, the second after the form was shown.
  EXPECT_EQ(dismissed, 2);
}

TEST(AnalyticsClientTest, DropsEventsUntilCollectionIsEnabled) {
  Harness h;
  auto& client = h.engine.Service<analytics::AnalyticsClient>();
  client.LogEvent("early");
  client.SetAnalyticsCollectionEnabled(true);
  client.LogEvent("late", "p", "v");
  // The early event is lost for good; enabling collection does not bring it back.
  ASSERT_EQ(client.events().size(), 1u);
  EXPECT_EQ(client.events()[0].name, "late");
}

TEST(AnalyticsClientTest, DependencyCheckAnswersInALaterFrame) {
  Harness h;
  auto& client = h.engine.Service<analytics::AnalyticsClient>();
  // The status is set before the check starts, and an unusual value shows that the answer is
  // passed on unchanged.
  client.dependencyStatus = analytics::DependencyStatus::Updating;
  std::optional<analytics::DependencyStatus> got;
  client.CheckAndFixDependencies([&](analytics::DependencyStatus s) { got = s; });
  EXPECT_FALSE(got);
  h.Seconds(0.2);
  EXPECT_EQ(got, analytics::DependencyStatus::Updating);
}

}  // namespace
}  // namespace bg::test
