// The ad configuration file and the boot scene's ad objects built from it.
#include <gtest/gtest.h>

#include "ads/FireBaseInitializer.h"
#include "app/app.h"
#include "platform/assets.h"
#include "scenes/builders.h"
#include "state/game_state.h"
#include "support/ads_fixture.h"

namespace bg::test {
namespace {

// Pins what the shipped ads.json must hold: the number of units of each kind, an app-open id, and
// test mode on with debug mode off. Editing the file's slots means editing these counts too.
TEST(AdsConfigFile, ShippedFileHasTheGamesSlots) {
  std::string error;
  auto cfg = LoadAdsConfig(AssetPath("ads.json"), &error);
  ASSERT_TRUE(cfg) << error;
  EXPECT_TRUE(cfg->TestMode);
  EXPECT_FALSE(cfg->DebugMode);
  EXPECT_EQ(cfg->banner.size(), 2u);
  EXPECT_EQ(cfg->interstitial.size(), 1u);
  EXPECT_EQ(cfg->rewarded.size(), 1u);
  EXPECT_EQ(cfg->rewardedInterstitial.size(), 1u);
  EXPECT_FALSE(cfg->appOpen.ANDROID.empty());
  EXPECT_EQ(cfg->banner[0].adSize, AdmobManager::BannerAdSize::adaptiveSize);
  EXPECT_EQ(cfg->banner[1]._AdPosition, ads_sdk::AdPosition::TopRight);
}

// Every key is optional: an empty object parses, and the values checked here are the ones a file
// gets by leaving a key out.
TEST(AdsConfigFile, EmptyObjectGivesTheComponentDefaults) {
  std::string error;
  auto cfg = ParseAdsConfig("{}", "ads.json", &error);
  ASSERT_TRUE(cfg) << error;
  EXPECT_TRUE(cfg->TestMode);
  EXPECT_FALSE(cfg->DebugMode);
  EXPECT_EQ(cfg->minRamSize_GB, 1);
  EXPECT_EQ(cfg->SecondsLimitToShowAppOpen, 3);
  EXPECT_EQ(cfg->_CountdownTime, 5);
  EXPECT_TRUE(cfg->banner.empty());
}

// Positions may be given by number or by name, and sizes by number here: position 6 is Center and
// size 1 is MediumRectangle. Size 7 is compared as a plain integer, so the test pins that the
// number passes through unchanged.
TEST(AdsConfigFile, NamesAndNumbersOfPositionsAndSizes) {
  std::string error;
  auto cfg = ParseAdsConfig(R"({"banner": [{"position": 6, "size": 7}, {"position": "BottomLeft", "size": 1}]})",
                            "ads.json", &error);
  ASSERT_TRUE(cfg) << error;
  EXPECT_EQ(cfg->banner[0]._AdPosition, ads_sdk::AdPosition::Center);
  EXPECT_EQ(static_cast<int>(cfg->banner[0].adSize), 7);
  EXPECT_EQ(cfg->banner[1]._AdPosition, ads_sdk::AdPosition::BottomLeft);
  EXPECT_EQ(cfg->banner[1].adSize, AdmobManager::BannerAdSize::MediumRectangle);
}

// One refused file: the name becomes the test's suffix, the text is the JSON to parse, and the
// error is how the message must begin.
struct BadCase {
  const char* name;
  const char* text;
  const char* error;
};

class MalformedAdsConfig : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedAdsConfig, NamesTheFileAndTheField) {
  std::string error;
  EXPECT_FALSE(ParseAdsConfig(GetParam().text, "data/ads.json", &error));
  // Searching backwards from position 0 can only match at the start, so this is a starts-with
  // check. The rest of the message, such as the list after "expected one of", may change freely.
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

// Each message reads file, field path, then reason, with list positions counted from zero: a bad
// second banner is banner[1]. The numeric cases step through the limits: 1e39 fits a double but
// not a float, 1e400 fits neither, and 18446744073709551615 is past the signed 64-bit range. The
// names must be unique and made of letters, digits or underscores, as they become test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedAdsConfig,
    ::testing::Values(
        BadCase{"Syntax", "{", "data/ads.json: (syntax): "}, BadCase{"TopLevelNotAnObject", "[]", "data/ads.json: (top level): expected an object"},
        BadCase{"TestModeNotABoolean", R"({"TestMode": "yes"})", "data/ads.json: TestMode: expected true or false"},
        BadCase{"KeyInTheWrongCase", R"({"testmode": true})", "data/ads.json: testmode: unknown key"},
        BadCase{"BannerNotAList", R"({"banner": {}})", "data/ads.json: banner: expected a list of units"},
        BadCase{"UnitIdNotAString", R"({"banner": [{"ANDROID": 5}]})", "data/ads.json: banner[0].ANDROID: expected a string"},
        BadCase{"UnknownPosition", R"({"banner": [{}, {"position": "Left"}]})", "data/ads.json: banner[1].position: expected one of"},
        BadCase{"UnknownSizeName", R"({"banner": [{"size": "Huge"}]})", "data/ads.json: banner[0].size: expected one of"},
        BadCase{"UnknownUnitKey", R"({"banner": [{"colour": 1}]})", "data/ads.json: banner[0].colour: unknown key"},
        BadCase{"UnitNotAnObject", R"({"rewarded": [1]})", "data/ads.json: rewarded[0]: expected an object"},
        BadCase{"FractionalRamSize", R"({"lowMemory": {"minRamSize_GB": 1.5}})", "data/ads.json: lowMemory.minRamSize_GB: expected a whole number"},
        BadCase{"NegativeRamSize", R"({"lowMemory": {"minRamSize_GB": -1}})", "data/ads.json: lowMemory.minRamSize_GB: expected a number from 0"},
        BadCase{"AppOpenSecondsAsText", R"({"appOpen": {"SecondsLimitToShowAppOpen": "3"}})",
                "data/ads.json: appOpen.SecondsLimitToShowAppOpen: expected a whole number"},
        BadCase{"PauseTimeScaleNotABoolean", R"({"countdown": {"PauseTimeScale": 0}})", "data/ads.json: countdown.PauseTimeScale: expected true or false"},
        // Numbers the JSON reader cannot hold, and values that used to wrap round.
        BadCase{"RamSizeBeyondDouble", R"({"lowMemory": {"minRamSize_GB": 1e400}})", "data/ads.json: lowMemory.minRamSize_GB: a number is too large"},
        BadCase{"CountdownBelowDouble", R"({"countdown": {"_CountdownTime": -1e400}})", "data/ads.json: countdown._CountdownTime: a number is too large"},
        BadCase{"CountdownBeyondFloat", R"({"countdown": {"_CountdownTime": 1e39}})", "data/ads.json: countdown._CountdownTime: the number 1e+39 is too large"},
        BadCase{"CountdownBeyondInt64", R"({"countdown": {"_CountdownTime": 18446744073709551615}})",
                "data/ads.json: countdown._CountdownTime: expected a number from -3600"},
        BadCase{"SizeBeyondInt64", R"({"banner": [{"size": 18446744073709551615}]})", "data/ads.json: banner[0].size: expected one of"},
        BadCase{"RepeatedKey", R"({"TestMode": false, "TestMode": true})", "data/ads.json: TestMode: is given more than once"},
        BadCase{"TooManyUnits", R"({"interstitial": [)" "{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "
                "{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "
                "{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "
                "{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "
                "{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}]}",
                "data/ads.json: interstitial: has 101 units; at most 100"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(AdsConfigFile, MillionsOfUnitsAreRefusedByName) {
  // Up to the data files' bound: refused in one pass (the reader once took minutes over it).
  std::string text = R"({"interstitial": [)";
  // The first unit takes two bytes and each later one three with its comma, so the whole text
  // comes to 8100019 bytes.
  for (int i = 0; i < 2700000; ++i) text += i ? ",{}" : "{}";
  text += "]}";
  // Keeps the text within 8 MiB (8388608 bytes), so that the refusal is about the number of units
  // and not the size of the file.
  ASSERT_LE(text.size(), 8u << 20);
  std::string error;
  EXPECT_FALSE(ParseAdsConfig(text, "data/ads.json", &error));
  // The message carries the full count, not 101, so the reader has to go on counting after the
  // limit is passed.
  EXPECT_EQ(error, "data/ads.json: interstitial: has 2700000 units; at most 100");
}

// A file that can't be read uses the same message shape, with "(file)" where the field would
// stand. The whole text is compared, and the path appears just as the caller gave it.
TEST(AdsConfigFile, MissingFileIsAnErrorNamingIt) {
  std::string error;
  EXPECT_FALSE(LoadAdsConfig("/nonexistent/ads.json", &error));
  EXPECT_EQ(error, "/nonexistent/ads.json: (file): cannot be read");
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BootAdObjects : public AdsFixture {};

TEST_F(BootAdObjects, AreBuiltFromTheShippedFileAndSurviveLoads) {
  SceneOptions o;
  o.memoryStore = true;
  // The shipped file has DebugMode off, so the true value checked below can only come from this
  // option.
  o.adsDebug = true;
  h.Scene([o](Scene& s) { BuildAdObjects(s, o); });
  ASSERT_NE(AdsController::Instance, nullptr);
  EXPECT_TRUE(AdsController::Instance->DebugMode);
  EXPECT_TRUE(AdsController::Instance->TestMode);
  ASSERT_NE(FireBaseInitializer::Instance, nullptr);
  // A second scene follows the boot scene, so what is looked up from here on has to have outlived
  // the change.
  h.Scene([](Scene& s) { s.CreateObject("menu"); });
  // Lets the engine run on before the checks, as the interstitial must be loaded by then.
  h.Seconds(6);
  auto* m = h.engine.FindComponent<AdmobManager>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->bannerSlots(), 2);
  EXPECT_TRUE(m->HasInterstitial(0));
  for (const char* name : {"AdsController", "_admobManager", "_consentController", "_maxMediation", "Canvas",
                           "_Timer_Panel", "_BackGround", "_CountdownDisplay", "FireBaseInitializer"})
    EXPECT_NE(h.engine.Find(name), nullptr) << name;
  EXPECT_TRUE(h.engine.Service<analytics::AnalyticsClient>().dataDir.empty());  // memory only
}

// Counterpart of the test above: with adsDebug left alone, the controller keeps DebugMode off, as
// in the shipped file.
TEST_F(BootAdObjects, DebugSwitchOffByDefault) {
  SceneOptions o;
  o.memoryStore = true;
  h.Scene([o](Scene& s) { BuildAdObjects(s, o); });
  EXPECT_FALSE(AdsController::Instance->DebugMode);
}

// Without memoryStore the analytics client takes the options' data directory unchanged; the
// memory-only boot above leaves it empty.
TEST_F(BootAdObjects, AnalyticsFileGoesToTheAppsDataDirectory) {
  SceneOptions o;
  o.dataDir = "/tmp/busgame-data";
  h.Scene([o](Scene& s) { BuildAdObjects(s, o); });
  EXPECT_EQ(h.engine.Service<analytics::AnalyticsClient>().dataDir, "/tmp/busgame-data");
}

}  // namespace
}  // namespace bg::test
