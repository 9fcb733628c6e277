// Console commands of the ads: slot state, the network's behaviour, the user's actions, consent,
// app state and analytics events.
#include <gtest/gtest.h>
#include "support/case_name.h"

#include <sstream>

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "app/app.h"
#include "app/console.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/analytics/analytics_client.h"

namespace bg::test {
namespace {

using ads_sdk::AdFormat;

// Boots the whole app without a window and with its data in memory, and types commands into a
// console that prints to a string. Tests change the simulated network or the user's choices by
// command, let time pass with Seconds, and then read either the printed lines or the state of the
// network and the manager.
class AdsConsole : public ::testing::Test {
 protected:
  AdsConsole() : app(Options()), console(app, out) { app.Boot(); }
  static AppOptions Options() {
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    return o;
  }
  // Runs one line and returns what it printed.
  std::vector<std::string> Run(const std::string& line) {
    // Output of earlier commands is dropped first, so the result belongs to this line alone. A
    // refused command throws out of here and fails the test; Error is the call for those.
    out.str("");
    console.Execute(line, 1);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::string Error(const std::string& line) {
    out.str("");
    try {
      console.Execute(line, 7);
    } catch (const ConsoleError&) {
    }
    return out.str();
  }
  // Adding 0.5 rounds to the nearest frame. At 60 frames a second, 0.1 s gives 6.5 and so 6 steps;
  // without it, a product just under a whole number would lose a frame.
  void Seconds(double s) { app.Step(static_cast<int>(s * app.options().fps + 0.5)); }
  // Looked up anew on each call, so a test still gets the current network after app.Restart().
  ads_sdk::AdNetwork& net() { return app.engine().Service<ads_sdk::AdNetwork>(); }
  AdmobManager& manager() { return *AdsController::Instance->_admobManager.get(); }

  // Members are built in this order, whatever the constructor's list says. The console is given
  // app and out, so both must stand above it.
  std::ostringstream out;
  App app;
  Console console;
};

TEST_F(AdsConsole, AdsListsEverySlotAndEndsWithEnd) {
  // Time for the ads to start and the interstitial to load, which the loaded=true line below
  // depends on.
  Seconds(6);
  AdsController::Instance->ShowBanner(0);
  Seconds(1);
  auto lines = Run("ads");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "end");
  EXPECT_EQ(lines[0], std::string("banner 0 id=") + ads_sdk::kTestUnitBanner +
                          " object=true loaded=true showing=true held=false visible=true");
  // An unused slot still lists its unit id, but object=false: its view is made only when the slot
  // is first shown.
  EXPECT_EQ(lines[1], std::string("banner 1 id=") + ads_sdk::kTestUnitBanner +
                          " object=false loaded=false showing=false held=false visible=false");
  EXPECT_EQ(lines[2], std::string("interstitial 0 id=") + ads_sdk::kTestUnitInterstitial + " loaded=true ready=true");
  // Lines after the slots are looked up by content, so their order and further lines between them
  // do not matter.
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("isShowingInterstitial false"));
  EXPECT_TRUE(has("onscreen none"));
  EXPECT_TRUE(has("lowRam false"));
  EXPECT_TRUE(has("_isInitialized true"));
}

TEST_F(AdsConsole, FillOffMakesLoadsFail) {
  // Set before the wait, because the first interstitial is requested during it.
  Run("set ads interstitial fill off");
  EXPECT_FALSE(net().behaviour(AdFormat::Interstitial).fill);
  Seconds(6);
  EXPECT_FALSE(manager().HasInterstitial(0));
}

TEST_F(AdsConsole, BehaviourSettingsReachTheNetwork) {
  Run("set ads rewarded latency 2.5");
  // The error text is the rest of the line, spaces included, and needs no quotes.
  Run("set ads appopen loaderror Server busy today");
  Run("set ads rewardedinterstitial showfail on");
  // Given without a format, so it applies to both formats that pay a reward; the close setting
  // likewise reaches more than one format.
  Run("set ads reward off");
  Run("set ads close 3");
  EXPECT_EQ(net().behaviour(AdFormat::Rewarded).latency, 2.5);
  EXPECT_EQ(net().behaviour(AdFormat::AppOpen).loadError, "Server busy today");
  EXPECT_TRUE(net().behaviour(AdFormat::RewardedInterstitial).showFail);
  EXPECT_FALSE(net().behaviour(AdFormat::Rewarded).earnReward);
  EXPECT_FALSE(net().behaviour(AdFormat::RewardedInterstitial).earnReward);
  EXPECT_EQ(net().behaviour(AdFormat::Interstitial).closeAfter, 3);
  // With no text after it, the command clears the error, and loads can succeed again.
  Run("set ads appopen loaderror");
  EXPECT_EQ(net().behaviour(AdFormat::AppOpen).loadError, "");
  Run("set ads close never");
  // "never" is kept as a negative number of seconds, so 0 remains usable for closing at once.
  EXPECT_LT(net().behaviour(AdFormat::Rewarded).closeAfter, 0);
}

TEST_F(AdsConsole, SettingsOutliveARestart) {
  Run("set ads banner fill off");
  Run("set consent required");
  // The restart replaces the running game, but what was set by command has to carry over, both for
  // ad loads and for consent.
  app.Restart();
  EXPECT_FALSE(net().behaviour(AdFormat::Banner).fill);
  EXPECT_EQ(net().consent().statusAfterUpdate, ads_sdk::ConsentStatus::Required);
}

TEST_F(AdsConsole, AdcloseClosesTheAdOnScreen) {
  // Without this the ad could close by itself during the ten seconds, and adclose would have
  // nothing to close.
  Run("set ads close never");
  Seconds(6);
  manager().ShowInterstitialAd(0);
  Seconds(10);
  EXPECT_TRUE(manager().isShowingInterstitial);
  Run("adclose");
  // The close report needs a few frames to reach the manager.
  Seconds(0.1);
  EXPECT_FALSE(manager().isShowingInterstitial);
  // The first adclose emptied the screen, so a second one is an error and not a silent success.
  EXPECT_EQ(Error("adclose"), "error: no full-screen ad on screen (line 7)\n");
}

TEST_F(AdsConsole, ConsentSettings) {
  Run("set consent obtained");
  EXPECT_EQ(net().consent().status(), ads_sdk::ConsentStatus::Obtained);
  // Quotes around the text are taken off: the stored message is Form failed. The command "form ok"
  // then removes the error altogether.
  Run("set consent form error \"Form failed\"");
  ASSERT_TRUE(net().consent().formError.has_value());
  EXPECT_EQ(net().consent().formError->Message, "Form failed");
  Run("set consent form ok");
  EXPECT_FALSE(net().consent().formError.has_value());
  // A status can be given by number as well as by name; 2 stands for Required.
  Run("set consent 2");
  EXPECT_EQ(net().consent().status(), ads_sdk::ConsentStatus::Required);
}

TEST_F(AdsConsole, AnalyticsStatusAndEvents) {
  Seconds(1);
  Run("set analytics status 7");
  EXPECT_EQ(app.engine().Service<analytics::AnalyticsClient>().dependencyStatus, analytics::DependencyStatus::Unavailable);
  // Printing the events also uses them up, so the next call lists only what happens in between.
  Run("events");  // whatever came so far (the menu's banner)
  // The menu already wants this slot, and showing a wanted slot sends no Show event. Hiding it
  // first makes the next call a real show, and the hide adds no event of its own.
  AdsController::Instance->HideBanner(0);
  AdsController::Instance->ShowBanner(0);
  auto lines = Run("events");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "end");
  EXPECT_NE(lines[0].find("\"name\":\"Ad Action = Show\",\"parameter\":\", Ad Type = Banner \""), std::string::npos)
      << lines[0];
  EXPECT_EQ(Run("events"), (std::vector<std::string>{"end"}));
}

TEST_F(AdsConsole, ForegroundReportReachesTheManager) {
  AdsController::Instance->DebugMode = true;
  // The app-open ad must be loaded before the foreground report, since that report is what shows
  // it.
  Seconds(6);
  Run("foreground");
  Seconds(0.1);
  EXPECT_TRUE(manager().isShowingAppopen);
  Run("background");
  Seconds(0.1);
  bool logged = false;
  for (auto& l : app.engine().log().lines())
    if (l.text == "App State changed to : Background") logged = true;
  EXPECT_TRUE(logged);
}

struct BadLine {
  const char* line;
  const char* error;
};

// Reuses the booted app of AdsConsole and adds the table row as a parameter.
class AdsConsoleErrors : public AdsConsole, public ::testing::WithParamInterface<BadLine> {};

TEST_P(AdsConsoleErrors, NameWhatWasWrong) {
  // Compares all the output, so a command that printed anything besides its error, or was
  // accepted, fails.
  EXPECT_EQ(Error(GetParam().line), std::string("error: ") + GetParam().error + " (line 7)\n");
}

// Messages for unknown words list the accepted ones, so a new format, setting or status has to be
// added to these texts too. The test names come from the command text, which is why no two rows
// may use the same line.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdsConsoleErrors,
    ::testing::Values(
        BadLine{"set ads video fill on",
                "unknown ad format 'video' (banner, interstitial, rewarded, rewardedinterstitial, appopen)"},
        BadLine{"set ads banner colour red", "unknown ad setting 'colour' (fill, latency, loaderror, showfail)"},
        BadLine{"set ads banner latency -1", "latency must be 0 or more seconds"},
        BadLine{"set ads banner showfail on", "banners have no show failure"},
        BadLine{"set ads close -2", "close seconds must be 0 or more (or never)"},
        BadLine{"set consent maybe", "unknown consent status 'maybe' (unknown, notrequired, required, obtained)"},
        BadLine{"set consent form error", "set consent form error needs the error TEXT"},
        BadLine{"set consent form later", "unknown consent form outcome 'later' (ok, error TEXT)"},
        BadLine{"set analytics status -1", "analytics status must be 0 or more"}),
    [](const auto& i) { return CaseName(i.param.line); });

}  // namespace
}  // namespace bg::test
