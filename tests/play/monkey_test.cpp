// The random player: a seeded run breaks none of the game's invariants, and the checker does notice
// each kind of breach.
#include <gtest/gtest.h>

#include <functional>

#include "app/app.h"
#include "ads/AdsController.h"
#include "app/monkey.h"
#include "menu/MainUIManager.h"
#include "platform/ui.h"

namespace bg {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

TEST(Monkey, SeededRunKeepsEveryInvariant) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.Boot();
  Monkey m(app, 20261223);
  m.Run(3000);
  const MonkeyStats& st = m.stats();
  EXPECT_TRUE(st.violations.empty()) << Joined(st.violations);
  EXPECT_EQ(st.actions, 3000);
  EXPECT_GT(st.presses, 0);
  EXPECT_GT(st.restarts, 0);
  EXPECT_GT(st.plays, 0) << "the run never reached a level";
}

TEST(Monkey, SameSeedSameRun) {
  auto run = [](uint32_t seed) {
    App app{AppOptions{.headless = true, .memoryStore = true}};
    app.Boot();
    Monkey m(app, seed);
    m.Run(300);
    return std::make_tuple(m.stats().frames, m.stats().presses, m.stats().plays, app.store().GetInt("coin"));
  };
  EXPECT_EQ(run(5), run(5));
}

// A panel that nothing closes (as the first-start profile panel once was) is a breach: the random
// player's taps cannot get past it.
TEST(Monkey, APanelThatCannotBeClosedIsReported) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  auto lockOut = [](Engine& e) {
    GameObject* top = e.persistentScene().CreateObject("LockOut");
    top->AddComponent<Canvas>()->sortOrder = 100;
    top->AddComponent<Image>()->rect = Rect{0, 0, kCanvasWidth, kCanvasHeight};
  };
  app.onEngineCreated.push_back(lockOut);
  lockOut(app.engine());
  app.Boot();
  Monkey m(app, 3);
  m.Run(Monkey::kStuckActions + 50);
  EXPECT_EQ(m.stats().presses, 0);
  ASSERT_FALSE(m.stats().violations.empty());
  EXPECT_NE(m.stats().violations.front().find("stuck on a panel for 600 actions: 'LockOut'"), std::string::npos)
      << Joined(m.stats().violations);
}

struct Breach {
  const char* name;
  std::function<void(App&)> cause;
  const char* reported;
};

class MonkeyNotices : public ::testing::TestWithParam<Breach> {};

TEST_P(MonkeyNotices, ABreachBetweenActions) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.store().SetInt("coin", 3000);
  app.store().SetInt("levels", 4);
  app.Boot();
  Monkey m(app, 1);
  m.Run(5);
  ASSERT_TRUE(m.stats().violations.empty()) << Joined(m.stats().violations);
  // The check the monkey makes after every frame, here after plain frames once no ad countdown runs:
  // a countdown (from the monkey's taps or its next one) rightly sets the time scale and would mask
  // the breach.
  MonkeyWatch watch(app);
  for (int i = 0; i < 1200 && AdsController::Instance && AdsController::Instance->runningCountdowns() > 0; ++i) {
    app.Step(1);
    watch.AfterFrame();
  }
  app.Step(1);
  watch.AfterFrame();
  ASSERT_TRUE(watch.violations().empty()) << Joined(watch.violations());
  GetParam().cause(app);
  app.Step(1);
  watch.AfterFrame();
  ASSERT_FALSE(watch.violations().empty());
  EXPECT_NE(watch.violations().front().find(GetParam().reported), std::string::npos) << watch.violations().front();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MonkeyNotices,
    ::testing::Values(
        Breach{"CoinByAnOddAmount", [](App& a) { a.store().SetInt("coin", a.store().GetInt("coin") + 7); },
               "\"coin\" changed by 7"},
        Breach{"LevelsDown", [](App& a) { a.store().SetInt("levels", 2); }, "\"levels\" went down from 4 to 2"},
        Breach{"TimeScaleWithoutCountdown", [](App& a) { a.engine().time().timeScale = 0.5; },
               "time scale is 0.5"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace bg
