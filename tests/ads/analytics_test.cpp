// Analytics: the dependency check, the handler's set-up, events and their file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/FireBaseInitializer.h"
#include "ads/FirebaseAnalyticsHandler.h"
#include "support/ads_fixture.h"
#include "support/case_name.h"

namespace bg::test {
namespace {

using analytics::DependencyStatus;

class Analytics : public AdsFixture {
 protected:
  // Dereferences the static instance, so it may only be used once Build() has created the handler.
  FirebaseAnalyticsHandler& handler() { return *FirebaseAnalyticsHandler::Instance; }
  // Both the level and the whole text must match; the same words logged as a warning do not count.
  bool ErrorLogged(const std::string& text) {
    for (auto& l : h.engine.log().lines())
      if (l.level == LogLevel::Error && l.text == text) return true;
    return false;
  }
};

TEST_F(Analytics, AvailableClientIsSwitchedOnAndConfigured) {
  Build();
  // The dependency check answers in a later frame, so time has to pass before any of the state
  // below is set.
  h.Seconds(0.5);
  ASSERT_NE(FireBaseInitializer::Instance, nullptr);
  EXPECT_EQ(FireBaseInitializer::Instance->_dependencyStatus, DependencyStatus::Available);
  EXPECT_TRUE(FireBaseInitializer::Instance->_firebaseInitialized);
  EXPECT_TRUE(handler().isInitialized);
  EXPECT_TRUE(analytics().collectionEnabled());
  EXPECT_EQ(analytics().userProperties().at(analytics::kUserPropertySignUpMethod), "Google");
  EXPECT_EQ(analytics().sessionTimeout(), 30 * 60);
  // The two messages must be neighbours in this order. The check for 0 or more comes first so that
  // a missing line is not taken for a position.
  int enabling = IndexOf("Enabling data collection.");
  EXPECT_GE(enabling, 0);
  EXPECT_EQ(IndexOf("Set user properties."), enabling + 1);
}

// The status is a plain number so that a case can use a value without a name in the enum.
struct StatusCase {
  int status;
  const char* name;
};

class UnavailableAnalytics : public Analytics, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(UnavailableAnalytics, IsAnErrorAndDropsEveryEvent) {
  // Must be set before Build(), so that the check started there finds it.
  analytics().dependencyStatus = static_cast<DependencyStatus>(GetParam().status);
  Build();
  h.Seconds(0.5);
  EXPECT_TRUE(ErrorLogged(std::string("Could not resolve all analytics dependencies: ") + GetParam().name));
  EXPECT_FALSE(handler().isInitialized);
  EXPECT_FALSE(FireBaseInitializer::Instance->_firebaseInitialized);
  // The handler accepts the call without complaint, but nothing may reach the client.
  handler().LogFirebaseEvent("Ad Action = Show", "p", "v");
  EXPECT_TRUE(analytics().events().empty());
  h.Seconds(5);
  EXPECT_EQ(analytics().checkCount(), 1);  // nothing retries
}

// 42 has no name of its own and is reported as "Status42", which covers the fallback for unknown
// values.
INSTANTIATE_TEST_SUITE_P(Cases, UnavailableAnalytics,
                         ::testing::Values(StatusCase{7, "Unavailable"}, StatusCase{3, "Missing"},
                                           StatusCase{42, "Status42"}),
                         [](const auto& i) { return CaseName(i.param.name); });

TEST_F(Analytics, EventBeforeTheCheckFinishedIsDroppedSilently) {
  // No time passes between building and logging, so the dependency check is still open when the
  // event arrives.
  Build();
  h.ClearLog();
  handler().LogFirebaseEvent("early", "p", "v");
  EXPECT_TRUE(analytics().events().empty());
  EXPECT_TRUE(Log().empty());
}

TEST_F(Analytics, SecondInitializerAndHandlerLeaveTheFirstInPlace) {
  Build();
  auto* first = FireBaseInitializer::Instance;
  auto* firstHandler = FirebaseAnalyticsHandler::Instance;
  // The new scene brings its own pair of components, while the first pair has survived the scene
  // change and still holds the static instances.
  h.Scene([](Scene& s) {
    GameObject* o = s.CreateObject("FireBaseInitializer");
    o->AddComponent<FirebaseAnalyticsHandler>();
    o->AddComponent<FireBaseInitializer>();
  });
  h.Seconds(0.5);
  EXPECT_EQ(FireBaseInitializer::Instance, first);
  EXPECT_EQ(FirebaseAnalyticsHandler::Instance, firstHandler);
  // Still one check: the second initializer did not start its own.
  EXPECT_EQ(analytics().checkCount(), 1);
  auto* second = h.engine.activeScene()->Find("FireBaseInitializer");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetComponent<FirebaseAnalyticsHandler>(), nullptr);  // removed itself
  EXPECT_NE(second->GetComponent<FireBaseInitializer>(), nullptr);       // the object stays
  EXPECT_TRUE(firstHandler->isInitialized);
}

TEST_F(Analytics, AnalyticsObjectsSurviveSceneLoads) {
  Build();
  // This scene has no analytics objects, so the instance found afterwards can only be the one
  // built before the load.
  h.Scene([](Scene& s) { s.CreateObject("level"); });
  h.Seconds(0.5);
  ASSERT_NE(FirebaseAnalyticsHandler::Instance, nullptr);
  EXPECT_TRUE(FirebaseAnalyticsHandler::Instance->isInitialized);
}

TEST_F(Analytics, PlainEventWritesTheInitializerStateToTheLog) {
  Build();
  h.Seconds(0.5);
  h.ClearLog();
  handler().LogFirebaseEvent("opened");
  // The line is the initializer's state followed by the event name, and nothing else is logged.
  EXPECT_EQ(Log(), (std::vector<std::string>{"True opened"}));
  ASSERT_EQ(analytics().events().size(), 1u);
  // The one-argument form leaves the parameter absent rather than empty, which later decides
  // whether the file row has that key.
  EXPECT_FALSE(analytics().events()[0].parameter.has_value());
}

TEST_F(Analytics, EventsAreAppendedToTheFileAsJsonLines) {
  // The process id keeps parallel runs apart, and clearing the directory first keeps rows of an
  // earlier run out of the count.
  auto dir = std::filesystem::temp_directory_path() / ("busgame-ads-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  analytics().dataDir = dir.string();
  Build();
  h.Seconds(0.5);
  handler().LogFirebaseEvent("Ad Action = Show", ", Ad Type = Banner ", "id-1");
  handler().LogFirebaseEvent("plain");
  std::ifstream in(dir / "analytics.jsonl");
  std::string line;
  std::vector<nlohmann::json> rows;
  while (std::getline(in, line)) rows.push_back(nlohmann::json::parse(line));
  // Each line was parsed on its own, and a broken line would have thrown; two events must give two
  // rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "Ad Action = Show");
  EXPECT_EQ(rows[0]["parameter"], ", Ad Type = Banner ");
  EXPECT_EQ(rows[0]["value"], "id-1");
  // Only the length is checked because the time varies: 10 characters of date, the T, 12 of time
  // with milliseconds, and the Z make 24.
  EXPECT_EQ(rows[0]["time"].get<std::string>().size(), 24u);  // 2026-12-23T09:00:00.000Z
  EXPECT_FALSE(rows[1].contains("parameter"));
  EXPECT_TRUE(analytics().fileError().empty());
  std::filesystem::remove_all(dir);
}

TEST_F(Analytics, UnwritableFileIsOneErrorAndTheEventIsStillKept) {
  auto file = std::filesystem::temp_directory_path() / ("busgame-ads-file-" + std::to_string(::getpid()));
  // A regular file sits where the data directory should be, so no file can be created beneath it.
  // The temporary stream closes at the end of the statement.
  std::ofstream(file) << "not a directory";
  analytics().dataDir = file.string();
  Build();
  h.Seconds(0.5);
  handler().LogFirebaseEvent("a", "p", "v");
  handler().LogFirebaseEvent("b", "p", "v");
  EXPECT_FALSE(analytics().fileError().empty());
  EXPECT_EQ(analytics().events().size(), 2u);
  int errors = 0;
  // Counts by the start of the message, since the rest may vary. Two events failed to be written,
  // yet the error is logged once.
  for (auto& l : h.engine.log().lines())
    if (l.level == LogLevel::Error && l.text.rfind("Analytics events cannot be written", 0) == 0) ++errors;
  EXPECT_EQ(errors, 1);
  std::filesystem::remove(file);
}

TEST_F(Analytics, TakeNewEventsReturnsEachEventOnce) {
  Build();
  h.Seconds(0.5);
  handler().LogFirebaseEvent("a", "p", "1");
  EXPECT_EQ(analytics().TakeNewEvents().size(), 1u);
  // The first call used up the event, so a second call without new events returns nothing, and
  // after "b" only "b" comes back.
  EXPECT_TRUE(analytics().TakeNewEvents().empty());
  handler().LogFirebaseEvent("b", "p", "2");
  auto fresh = analytics().TakeNewEvents();
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].name, "b");
}

}  // namespace
}  // namespace bg::test
