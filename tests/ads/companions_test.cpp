// Companion components of the ad objects: the rewarded-watch counter and the ad event controller.
#include <gtest/gtest.h>

#include "ads/AdEventController.h"
#include "ads/RewardedCounter.h"
#include "support/harness.h"

namespace bg::test {
namespace {

// Scene with one RewardedCounter, its two texts and, if wanted, a sound source. A test calls Build
// once with the stored count and the goal, drives the counter, and reads the results from the
// store, the texts, the source and the number of raised events.
struct CounterScene {
  Harness h;
  RewardedCounter* counter = nullptr;
  AudioSource* source = nullptr;
  int raised = 0;
  void Build(int stored, int total, bool withSource) {
    // Stored before the scene is built, because the counter reads its key when it is first shown.
    h.store.SetInt("rewardedWatch", stored);
    h.Scene([&](Scene& s) {
      GameObject* o = s.CreateObject("counter");
      // The source sits on the counter's own object, where the counter finds it without being
      // told. Without it the source pointer stays null and must not be used by the test.
      if (withSource) source = o->AddComponent<AudioSource>();
      auto* watched = s.CreateObject("watched")->AddComponent<bg::Text>();
      auto* totalText = s.CreateObject("total")->AddComponent<bg::Text>();
      counter = o->AddComponent<RewardedCounter>();
      counter->_CounterKey = "rewardedWatch";
      counter->_TotalCount = total;
      counter->_WatchedCountText = watched;
      counter->_TotalCountText = totalText;
      counter->_RewardSound = "reward";
      counter->_CounterSound = "tick";
      // The handler captures this, so a CounterScene must stay where it is after Build and not be
      // copied or moved.
      counter->_OnRewarded.Connect(*counter, [this] { ++raised; });
    });
  }
  // Works only for the objects that carry a text, "watched" and "total"; the results of the
  // lookups are used unchecked.
  std::string TextOf(const char* name) { return h.engine.Find(name)->GetComponent<bg::Text>()->text; }
};

TEST(RewardedCounterTest, ShownCounterReadsItsKeyAndShowsBothCounts) {
  CounterScene c;
  c.Build(1, 3, true);
  EXPECT_EQ(c.counter->_WatchCount, 1);
  EXPECT_EQ(c.TextOf("watched"), "1");
  EXPECT_EQ(c.TextOf("total"), "3");
  EXPECT_TRUE(c.counter->gameObject().activeSelf());
  EXPECT_EQ(c.counter->_aS.get(), c.source);  // taken from its own object
}

TEST(RewardedCounterTest, ViewBelowTheGoalStoresAndPlaysTheCounterSound) {
  CounterScene c;
  c.Build(0, 3, true);
  // 0 + 1 = 1 is below the goal of 3, so the count is stored and the tick is played, but no event
  // is raised.
  c.counter->Rewarded();
  EXPECT_EQ(c.h.store.GetInt("rewardedWatch"), 1);
  EXPECT_EQ(c.TextOf("watched"), "1");
  EXPECT_EQ(c.source->clip, "tick");
  EXPECT_EQ(c.source->volume, 1);
  EXPECT_EQ(c.source->playCount(), 1u);
  EXPECT_EQ(c.raised, 0);
}

TEST(RewardedCounterTest, ReachingTheGoalPlaysTheRewardSoundRaisesTheEventAndHidesNextTime) {
  CounterScene c;
  c.Build(2, 3, true);
  // 2 + 1 = 3 meets the goal, which selects the reward sound and raises the event once.
  c.counter->Rewarded();
  EXPECT_EQ(c.h.store.GetInt("rewardedWatch"), 3);
  EXPECT_EQ(c.source->clip, "reward");
  EXPECT_EQ(c.raised, 1);
  GameObject& o = c.counter->gameObject();
  // The goal is checked when the object is enabled. Switching it off and on makes the counter read
  // 3 of 3 and turn itself off again, so the object is inactive right after SetActive(true).
  o.SetActive(false);
  o.SetActive(true);
  EXPECT_FALSE(o.activeSelf());
}

TEST(RewardedCounterTest, MissingSoundSourceIsAnError) {
  CounterScene c;
  c.Build(0, 3, false);
  c.counter->Rewarded();
  bool error = false;
  // Looks for part of the message only, so the rest of its wording can change.
  for (auto& l : c.h.engine.log().lines())
    if (l.level == LogLevel::Error && l.text.find("sound source") != std::string::npos) error = true;
  EXPECT_TRUE(error);
  // The missing source costs the sound but not the view: the count is stored all the same.
  EXPECT_EQ(c.h.store.GetInt("rewardedWatch"), 1);
}

TEST(RewardedCounterTest, DestroyitHidesItsObject) {
  CounterScene c;
  c.Build(0, 3, true);
  c.counter->ShowRewarded();
  // The object is only deactivated, not removed, which is why it can still be asked for its state
  // below.
  c.counter->Destroyit();
  EXPECT_FALSE(c.counter->gameObject().activeSelf());
}

TEST(AdEventControllerTest, RaisesItsEventsAndLogsItsEntryPoints) {
  Harness h;
  AdEventController* c = nullptr;
  std::vector<std::string> calls;
  h.Scene([&](Scene& s) {
    c = s.CreateObject("events")->AddComponent<AdEventController>();
    // Connected after the component was added and still called, so the enable event is raised
    // later than AddComponent, once the scene function has had time to connect.
    c->onEnable.Connect(*c, [&] { calls.push_back("enable"); });
    c->onDisable.Connect(*c, [&] { calls.push_back("disable"); });
  });
  c->gameObject().SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"enable", "disable"}));
  h.ClearLog();
  c->Show_SimpleBanner_Top();
  c->Show_SimpleBanner_TopRight();
  c->Show_SimpleBanner_TopLeft();
  c->Hide_SimpleBanner_Top();
  c->Hide_SimpleBanner_TopRight();
  c->Hide_SimpleBanner_TopLeft();
  c->Show_MrectBanner_BottomLeft();
  c->Hide_MrectBanner_BottomLeft();
  // Each entry point writes exactly its own name, and the list follows the order of the calls
  // above.
  EXPECT_EQ(h.LogLines(), (std::vector<std::string>{"Show_SimpleBanner_Top", "Show_SimpleBanner_TopRight",
                                                    "Show_SimpleBanner_TopLeft", "Hide_SimpleBanner_Top",
                                                    "Hide_SimpleBanner_TopRight", "Hide_SimpleBanner_TopLeft",
                                                    "Show_MrectBanner_BottomLeft", "Hide_MrectBanner_BottomLeft"}));
}

}  // namespace
}  // namespace bg::test
