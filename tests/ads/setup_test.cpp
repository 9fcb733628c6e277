// Ad manager set-up: slot tables, the low-memory gate, consent and SDK initialisation.
#include <gtest/gtest.h>

#include "ads/GoogleMobileAdsConsentController.h"
#include "platform/app_focus.h"
#include "support/ads_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;
using ads_sdk::ConsentStatus;

class AdSetup : public AdsFixture {};

TEST_F(AdSetup, TestModeGivesEverySlotTheNetworksTestUnit) {
  Build();
  auto& m = manager();
  // Both banner slots hold the same test unit: the table keeps one entry for each configured slot
  // and does not merge equal ids.
  EXPECT_EQ(m._BannerAdId, (std::vector<std::string>{ads_sdk::kTestUnitBanner, ads_sdk::kTestUnitBanner}));
  EXPECT_EQ(m.InterstitialAdId, (std::vector<std::string>{ads_sdk::kTestUnitInterstitial}));
  EXPECT_EQ(m.RewardedAdId, (std::vector<std::string>{ads_sdk::kTestUnitRewarded}));
  EXPECT_EQ(m.RewardedInterstitialAdId, (std::vector<std::string>{ads_sdk::kTestUnitRewardedInterstitial}));
  EXPECT_EQ(m._AppOpenAdId, ads_sdk::kTestUnitAppOpen);
  EXPECT_EQ(m._bannerViews.size(), 2u);
  // The flag lists run parallel to the banner slots, so two slots give two entries, all false
  // until a banner is loaded or shown.
  EXPECT_EQ(m._bannerLoaded, (std::vector<bool>{false, false}));
  EXPECT_EQ(m._bannerShowing, (std::vector<bool>{false, false}));
  EXPECT_EQ(m._bannerShowingForAllADs, (std::vector<bool>{false, false}));
  EXPECT_EQ(m._interstitialAd.size(), 1u);
}

TEST_F(AdSetup, ConfiguredIdsAreTrimmedOutsideTestMode) {
  auto cfg = GameConfig();
  // With test mode on the slots would hold the network's test units and the ids below would never
  // show up.
  cfg.TestMode = false;
  // Blanks, tabs and newlines go from both ends, so "  unit-a \t" must come out as "unit-a".
  cfg.banner[0].ANDROID = "  unit-a \t";
  cfg.interstitial[0].ANDROID = "\nunit-i ";
  cfg.appOpen.ANDROID = " unit-o";
  Build(cfg);
  EXPECT_FALSE(manager()._TestMode);
  EXPECT_EQ(manager()._BannerAdId[0], "unit-a");
  EXPECT_EQ(manager().InterstitialAdId[0], "unit-i");
  EXPECT_EQ(manager()._AppOpenAdId, "unit-o");
}

TEST_F(AdSetup, EmptyUnitListsGiveNoSlots) {
  // A default config in place of GameConfig, so no slot list has an entry; start-up must still run
  // to its end with nothing to load.
  AdsConfig cfg;
  cfg.DebugMode = true;
  Build(cfg);
  UntilLoaded();
  EXPECT_TRUE(manager()._bannerViews.empty());
  EXPECT_TRUE(manager()._interstitialAd.empty());
  EXPECT_TRUE(manager()._rewardedAd.empty());
  EXPECT_TRUE(manager()._rewardedIntertitialAd.empty());
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), 0);
}

// One device and gate setting, with the verdict expected in lowRam. Memory is in megabytes and the
// minimum in gigabytes of 1024 MB: a minimum of 2 puts the limit at 2048, so 2047 MB trips the
// gate.
struct GateCase {
  bool stop;
  int memoryMB;
  int minGB;
  bool lowRam;
};

class LowMemoryGate : public AdsFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(LowMemoryGate, TripsOnlyStrictlyBelowTheThreshold) {
  auto p = GetParam();
  // Set before Build, because the manager judges the device's memory while it starts.
  h.engine.device().systemMemoryMB = p.memoryMB;
  auto cfg = GameConfig();
  cfg.StopShowingAdsOnLowEndDevices = p.stop;
  cfg.minRamSize_GB = p.minGB;
  Build(cfg);
  UntilLoaded();
  EXPECT_EQ(manager().lowRam, p.lowRam);
  // deviceRam keeps the figure in megabytes, not converted to the unit of minRamSize_GB.
  EXPECT_FLOAT_EQ(manager().deviceRam, static_cast<float>(p.memoryMB));
  // A tripped gate stops start-up before the consent request, so neither consent nor the SDK is
  // touched.
  EXPECT_EQ(net().consent().updateCount, p.lowRam ? 0 : 1);
  EXPECT_EQ(net().initializeCount, p.lowRam ? 0 : 1);
  EXPECT_EQ(manager()._bannerViews.size(), 2u);  // tables are built all the same
}

// The first two rows stand on either side of the limit: 1024 MB against 1 GB is equal and passes,
// 1023 MB trips. The last row has a mere 10 MB but the gate switched off, so lowRam stays false.
INSTANTIATE_TEST_SUITE_P(Cases, LowMemoryGate,
                         ::testing::Values(GateCase{true, 1024, 1, false}, GateCase{true, 1023, 1, true},
                                           GateCase{true, 2047, 2, true}, GateCase{false, 10, 1, false}),
                         [](const auto& i) {
                           // gtest requires unique case names, so the name joins the switch, the
                           // memory and the minimum.
                           return CaseName(i.param.stop ? "Gate" : "NoGate", i.param.memoryMB, "MB", "Min", i.param.minGB, "GB");
                         });

TEST_F(AdSetup, EveryOperationOnlyLogsLowRamAfterTheGateTripped) {
  h.engine.device().systemMemoryMB = 512;
  auto cfg = GameConfig();
  cfg.StopShowingAdsOnLowEndDevices = true;
  Build(cfg);
  // The log is compared as a whole below, so the lines written during start-up have to go first.
  h.ClearLog();
  auto& m = manager();
  int failed = 0;
  m.Show_BannerAd(0);
  m.ShowInterstitialAd(0);
  m.ShowRewardedAd(0, [] {}, [&] { ++failed; });
  m.ShowAppOpenAdIfAvailable();
  m.RequestAndLoadRewardedAd(0);
  m.LoadAppOpenAd();
  // Six calls and six LowRAM lines. The last call writes its loading line before it meets the
  // gate, which is why that line appears although no load is requested.
  EXPECT_EQ(Log(), (std::vector<std::string>{"_Banner Show called", "LowRAM", "_bannerShowingForAllADs is true",
                                             "LowRAM", "LowRAM", "LowRAM", "LowRAM", "Loading app open ad.",
                                             "LowRAM"}));
  // Gives a delayed callback or load request time to show itself before the counts are checked.
  h.Seconds(1);
  // The failure callback stays silent too: on a gated device the caller of ShowRewardedAd gets no
  // answer through it.
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(net().liveBanners().empty());
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded) + net().loadRequests(AdFormat::AppOpen), 0);
}

TEST_F(AdSetup, StartUpGathersConsentThenInitialisesThenLoadsTheUnits) {
  Build();
  UntilLoaded();
  std::vector<std::string> expected = {"Google Mobile Ads gathering consent.", "Gathering consent.",
                                       "Consent information updated.", "Google Mobile Ads consent updated.",
                                       "Google Mobile Ads Initializing.", "Google Mobile Ads initialization complete.",
                                       "Loading app open ad.", "App open ad loaded "};
  // Starting at -1 lets the first line stand at index 0. Each line must come strictly after the
  // one before, while other lines may lie in between.
  int last = -1;
  for (auto& line : expected) {
    int i = IndexOf(line);
    EXPECT_GT(i, last) << line;
    last = i;
  }
  // The flag has three states: no value after a failed attempt, false while a request is under
  // way, and true once the SDK is ready.
  EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
  EXPECT_TRUE(net().pauseOnBackgroundIOS);
  EXPECT_TRUE(net().raiseAdEventsOnMainThread);
  EXPECT_TRUE(manager().appStateSubscribed());
  EXPECT_TRUE(manager().HasInterstitial(0));
  EXPECT_TRUE(manager().HasRewarded(0));
  EXPECT_TRUE(manager().HasRewardedInterstitial(0));
  EXPECT_TRUE(manager()._appOpenAd != nullptr);
}

TEST_F(AdSetup, UnitsLoadOneAfterAnotherTwoSecondsOfGameTimeApart) {
  Build();
  h.Seconds(0.5);  // consent and initialisation done
  ASSERT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
  EXPECT_EQ(net().loadRequests(AdFormat::Interstitial), 1);
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), 0);
  // The three seconds that follow are longer than the gap between loads, so a wait on real time
  // would be caught here.
  h.engine.time().timeScale = 0;  // game time stands still: so does the sequence
  h.Seconds(3);
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), 0);
  h.engine.time().timeScale = 1;
  // At most 2.5 seconds of game time have now passed since start-up: past the first two-second
  // gap, but short of the second. So the rewarded ad is requested and the rewarded interstitial is
  // not.
  h.Seconds(2);
  EXPECT_EQ(net().loadRequests(AdFormat::Rewarded), 1);
  EXPECT_EQ(net().loadRequests(AdFormat::RewardedInterstitial), 0);
  h.Seconds(2);
  EXPECT_EQ(net().loadRequests(AdFormat::RewardedInterstitial), 1);
  EXPECT_EQ(net().loadRequests(AdFormat::Banner), 0);  // banners load when first shown
}

TEST_F(AdSetup, ConsentAlreadyObtainedInitialisesOnce) {
  net().consent().SetStatus(ConsentStatus::Obtained);
  Build();
  // Consent from an earlier session is enough: start-up requests initialisation without waiting
  // for the consent update, and false marks that request as pending.
  EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(false));  // requested at start
  UntilLoaded();
  // The consent completion runs as well, as its log line below shows, but finds initialisation
  // already requested and must not begin a second one.
  EXPECT_EQ(net().initializeCount, 1);
  EXPECT_EQ(CountLogged("Google Mobile Ads Initializing."), 1);
  EXPECT_TRUE(Logged("Google Mobile Ads consent updated."));
}

TEST_F(AdSetup, FailedInitialisationIsTriedAgainByTheConsentCompletion) {
  net().consent().SetStatus(ConsentStatus::Obtained);
  // The delays fix the order of events: initialisation fails after 0.1 s and consent answers after
  // 0.5 s, so the check at 0.3 s falls between them.
  net().consent().latency = 0.5;
  net().initLatency = 0.1;
  net().initSucceeds = false;
  Build();
  h.Seconds(0.3);
  EXPECT_TRUE(Logged("Google Mobile Ads initialization failed."));
  // Failure clears the flag instead of leaving it false; a pending false would keep the consent
  // completion from trying again.
  EXPECT_FALSE(AdmobManager::_isInitialized.has_value());
  // Changed before the consent answer arrives, so the second attempt is the one that succeeds.
  net().initSucceeds = true;
  h.Seconds(1);
  EXPECT_EQ(CountLogged("Google Mobile Ads Initializing."), 2);
  EXPECT_EQ(net().initializeCount, 2);
  EXPECT_EQ(AdmobManager::_isInitialized, std::optional<bool>(true));
}

// One course of the consent flow: the status and errors the network will report, then what the
// manager should make of them. An empty error means that step succeeds.
struct ConsentCase {
  const char* name;
  ConsentStatus afterUpdate;
  std::optional<std::string> updateError;
  std::optional<std::string> formError;
  bool initialised;
  const char* completionLog;  // nullptr: the completion is not called
  bool showformRaised;
};

class ConsentOutcome : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentOutcome, DecidesWhetherTheSdkIsInitialised) {
  auto p = GetParam();
  auto& consent = net().consent();
  consent.statusAfterUpdate = p.afterUpdate;
  if (p.updateError) consent.updateError = ads_sdk::FormError{1, *p.updateError};
  if (p.formError) consent.formError = ads_sdk::FormError{2, *p.formError};
  int showform = 0;
  GoogleMobileAdsConsentController::Showform = [&] { ++showform; };
  auto cfg = GameConfig();
  // Test mode leaves the request configuration untouched, so it has to be off for the count at the
  // end to mean anything.
  cfg.TestMode = false;
  Build(cfg);
  h.Seconds(2);
  // Comparing with a true optional counts both no value and false as not initialised.
  EXPECT_EQ(AdmobManager::_isInitialized == std::optional<bool>(true), p.initialised);
  if (p.completionLog) {
    EXPECT_TRUE(Logged(p.completionLog)) << p.completionLog;
  }
  // Applies to rows without a completion log, where the success line must be absent; for other
  // rows the condition is false from the start.
  EXPECT_FALSE(Logged("Google Mobile Ads consent updated.") && p.completionLog == nullptr);
  EXPECT_EQ(showform, p.showformRaised ? 1 : 0);
  // The request configuration needs consent to request ads.
  bool canRequest = p.afterUpdate == ConsentStatus::NotRequired || p.afterUpdate == ConsentStatus::Obtained;
  // Initialisation alone is not enough. In the FormError row the SDK is initialised, but the
  // status is still Required, so the configuration is set zero times.
  EXPECT_EQ(net().requestConfigurationCount, p.initialised && canRequest && !p.updateError ? 1 : 0);
}

// Both error rows still initialise the SDK, so a failed consent step does not switch ads off.
// FormClosed is the one row that leaves it uninitialised, and it raises Showform instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsentOutcome,
    ::testing::Values(
        ConsentCase{"NotRequired", ConsentStatus::NotRequired, {}, {}, true, "Google Mobile Ads consent updated.", false},
        ConsentCase{"Obtained", ConsentStatus::Obtained, {}, {}, true, "Google Mobile Ads consent updated.", false},
        ConsentCase{"FormClosed", ConsentStatus::Required, {}, {}, false, nullptr, true},
        ConsentCase{"FormError", ConsentStatus::Required, {}, std::string("Form unavailable"), true,
                    "Failed to gather consent with error: Form unavailable", false},
        ConsentCase{"UpdateError", ConsentStatus::Required, std::string("No network"), {}, true,
                    "Failed to gather consent with error: No network", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdSetup, RequestConfigurationIsSetOnlyOutsideTestModeWithConsent) {
  net().consent().SetStatus(ConsentStatus::Obtained);
  auto cfg = GameConfig();
  cfg.TestMode = false;
  Build(cfg);
  // An assertion that ends the test, because the lines below dereference the optional. No extra
  // wait is needed, as consent is there from the start.
  ASSERT_TRUE(net().requestConfiguration.has_value());
  EXPECT_FALSE(net().requestConfiguration->tagForChildDirectedTreatment);
  EXPECT_FALSE(net().requestConfiguration->tagForUnderAgeOfConsent);
  EXPECT_TRUE(net().requestConfiguration->sameAppKeyEnabled);
}

TEST_F(AdSetup, TestModeLeavesTheRequestConfigurationAlone) {
  net().consent().SetStatus(ConsentStatus::Obtained);
  Build();
  UntilLoaded();
  EXPECT_FALSE(net().requestConfiguration.has_value());
}

TEST_F(AdSetup, ConsentRequestAsksNeitherUnderAgeNorDebugGeography) {
  Build();
  h.Seconds(1);
  EXPECT_FALSE(net().consent().lastParameters.TagForUnderAgeOfConsent);
  EXPECT_FALSE(net().consent().lastParameters.DebugGeographyEnabled);
}

TEST_F(AdSetup, ASecondManagerDoesNotInitialiseAgain) {
  Build();
  UntilLoaded();
  h.Scene([](Scene& s) {
    auto* m = s.CreateObject("second")->AddComponent<AdmobManager>();
    // The second manager gets a consent controller of its own; without one it would stay
    // uninitialised for that reason and the count below would prove nothing.
    m->_consentController = s.CreateObject("consent")->AddComponent<GoogleMobileAdsConsentController>();
  });
  h.Seconds(2);
  EXPECT_EQ(net().initializeCount, 1);
}

TEST_F(AdSetup, StartUpWindowForTheAppOpenAdClosesAfterItsSecondsOfGameTime) {
  // Keeps the ad from arriving during the test, so only the passing of the window can clear the
  // flag.
  behaviour(AdFormat::AppOpen).latency = 10;
  auto cfg = GameConfig();
  cfg.CanShowAppopenAtStartup = true;
  Build(cfg);
  // The two checks fall at 2.9 and 3.1 seconds, on either side of the moment the window closes.
  h.Seconds(2.9);
  EXPECT_TRUE(manager().CanShowAppopenAtStartup);
  h.Seconds(0.2);
  EXPECT_FALSE(manager().CanShowAppopenAtStartup);
}

TEST_F(AdSetup, NothingIsLoggedWithoutDebugMode) {
  auto cfg = GameConfig();
  cfg.DebugMode = false;
  Build(cfg);
  UntilLoaded();
  // These four lines may appear even with debug mode off; any other line fails the test.
  for (auto& line : Log())
    EXPECT_TRUE(line == "Gathering consent." || line == "Consent information updated." ||
                line == "Enabling data collection." || line == "Set user properties.")
        << line;
}

TEST_F(AdSetup, MissingConsentControllerKeepsAdsOff) {
  h.Scene([](Scene& s) { s.CreateObject("lonely")->AddComponent<AdmobManager>(); });
  h.Seconds(2);
  EXPECT_EQ(net().initializeCount, 0);
  bool error = false;
  // Looks for the field's name in an error line, so the rest of the message may change freely.
  for (auto& l : h.engine.log().lines())
    if (l.level == LogLevel::Error && l.text.find("_consentController") != std::string::npos) error = true;
  EXPECT_TRUE(error);
}

TEST_F(AdSetup, DestroyedManagerUnsubscribesFromAppState) {
  Build();
  UntilLoaded();
  EXPECT_EQ(net().appState.size(), 1u);
  h.engine.Destroy(&facade().gameObject());
  // A frame has to run for the destruction to take effect before the subscribers are counted.
  h.Frames(1);
  EXPECT_EQ(net().appState.size(), 0u);
  // A subscriber left behind would now be called on a destroyed manager.
  h.engine.Service<AppFocus>().Report(true);
  h.Frames(2);  // nothing left to call
}

// The size is held as a plain number so that a row can also name a value outside the enum, such as
// 7; no size is then expected.
struct SizeCase {
  int value;
  ads_sdk::Orientation orientation;
  std::optional<ads_sdk::AdSize> size;
};

class BannerSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BannerSizes, FollowTheTableAndTheOrientation) {
  // Declared before the engine, so it is destroyed after the engine that uses it.
  MemoryStore store;
  Engine engine(store);
  auto& net = engine.Service<ads_sdk::AdNetwork>();
  net.orientation = GetParam().orientation;
  AdmobManager::_bannerAd unit;
  unit.adSize = static_cast<AdmobManager::BannerAdSize>(GetParam().value);
  EXPECT_EQ(unit._AdSize(net), GetParam().size);
  // The size is stored in the record as well as returned, and both must agree.
  EXPECT_EQ(unit._adsize, GetParam().size);
}

using ads_sdk::AdSize;
using ads_sdk::Orientation;
// Orientation matters for value 5 alone, whose height is 50 in landscape and 90 in portrait; value
// 4 gives the same size in both.
INSTANTIATE_TEST_SUITE_P(Cases, BannerSizes,
                         ::testing::Values(SizeCase{0, Orientation::Landscape, AdSize{320, 50}},
                                           SizeCase{1, Orientation::Landscape, AdSize{300, 250}},
                                           SizeCase{2, Orientation::Landscape, AdSize{468, 60}},
                                           SizeCase{3, Orientation::Landscape, AdSize{728, 90}},
                                           SizeCase{4, Orientation::Landscape, AdSize{-1, 90, true}},
                                           SizeCase{4, Orientation::Portrait, AdSize{-1, 90, true}},
                                           SizeCase{5, Orientation::Landscape, AdSize{500, 50, true}},
                                           SizeCase{5, Orientation::Portrait, AdSize{500, 90, true}},
                                           SizeCase{7, Orientation::Landscape, std::nullopt}),
                         [](const auto& i) {
                           return CaseName("Size", i.param.value, i.param.orientation == Orientation::Landscape ? "Landscape" : "Portrait");
                         });

TEST(BannerSizeRecord, ValueOutsideTheTableKeepsTheLastSize) {
  MemoryStore store;
  Engine engine(store);
  auto& net = engine.Service<ads_sdk::AdNetwork>();
  AdmobManager::_bannerAd unit;
  unit.adSize = AdmobManager::BannerAdSize::Leaderboard;
  // Called for its effect: it stores 728 by 90 in the record. A fresh record asked for value 7 has
  // nothing stored and yields no size.
  unit._AdSize(net);
  unit.adSize = static_cast<AdmobManager::BannerAdSize>(7);
  EXPECT_EQ(unit._AdSize(net), (AdSize{728, 90}));
}

}  // namespace
}  // namespace bg::test
