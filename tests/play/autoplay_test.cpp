// The autopilot plays the whole game from a fresh save, through the menu and every level's end
// screen; a careless run into an obstacle fails the level with only the failure panel.
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "app/autopilot.h"
#include "platform/engine.h"
#include "state/stars.h"

namespace bg {
namespace {

// Steps the app under the autopilot until a play ends or `maxSeconds` of game time passed.
std::optional<PlayResult> PlayUntilEnd(App& app, Autopilot& pilot, double maxSeconds) {
  const int frames = static_cast<int>(maxSeconds / app.frameTime());
  for (int i = 0; i < frames; ++i) {
    if (auto r = pilot.Update()) return r;
    app.Step();
  }
  return std::nullopt;
}

bool Shown(App& app, const char* name) {
  GameObject* o = app.engine().Find(name);
  return o && o->activeInHierarchy();
}

TEST(Autoplay, CompletesAllTenLevelsInSequenceFromAFreshSave) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.Boot();
  Autopilot pilot(app);
  pilot.Play(1);
  int coins = 0;
  for (int level = 1; level <= 10; ++level) {
    auto r = PlayUntilEnd(app, pilot, 700);
    ASSERT_TRUE(r) << "level " << level << " did not end; the autopilot is in phase " << pilot.phase();
    SCOPED_TRACE(r->line());
    EXPECT_EQ(r->level, level);
    ASSERT_EQ(r->result, "completed");
    EXPECT_FALSE(r->bothPanels);
    EXPECT_GT(r->timeLeft, 0);
    EXPECT_EQ(r->coinsBefore, coins);
    const int paid = r->coinsAfter - r->coinsBefore;
    EXPECT_TRUE(paid == 1000 || paid == 1500 || paid == 2000) << "paid " << paid;
    coins = r->coinsAfter;
    EXPECT_EQ(app.store().GetInt("levels"), level + 1);
    // The autopilot drives carefully and in time: at least two stars, kept as the level's best.
    const stars::Best best = stars::BestOf(app.store(), level);
    EXPECT_GE(best.stars, 2) << "level " << level;
    EXPECT_EQ(best.timeLeft, static_cast<int>(r->timeLeft)) << "level " << level;
  }
  EXPECT_EQ(app.store().GetInt("levels"), 11);
  // Next on the last level goes back to the menu.
  for (int i = 0; i < 600 && app.engine().activeScene()->name() != "MainMenu"; ++i) app.Step();
  EXPECT_EQ(app.engine().activeScene()->name(), "MainMenu");
}

TEST(Autoplay, DrivingIntoAnObstacleFailsWithOnlyTheFailurePanel) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.store().SetInt("levels", 3);  // level 3 unlocked: it has roadworks on its route
  app.Boot();
  AutopilotOptions o;
  o.hitObstacle = true;
  Autopilot pilot(app, o);
  pilot.Play(3);
  auto r = PlayUntilEnd(app, pilot, 700);
  ASSERT_TRUE(r) << "phase " << pilot.phase();
  EXPECT_EQ(r->result, "failed") << r->line();
  EXPECT_GT(r->timeLeft, 0) << "it failed by the obstacle, not by the clock";
  EXPECT_EQ(r->coinsAfter, r->coinsBefore);
  // Only the failure panel, and it stays the only one.
  for (int i = 0; i < 600; ++i) {
    ASSERT_TRUE(Shown(app, "levelFailPanel"));
    ASSERT_FALSE(Shown(app, "levelCompletePanel"));
    app.Step();
  }
  EXPECT_EQ(app.store().GetInt("levels"), 3);
}

TEST(Autoplay, ReportsALockedLevelInsteadOfWaiting) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.Boot();
  std::ostringstream out;
  EXPECT_EQ(RunAutoplay(app, "4", out), 1);
  EXPECT_EQ(out.str(), "level 4 is locked: complete level 3 first\n");
}

TEST(Autoplay, RejectsAnUnknownLevel) {
  App app{AppOptions{.headless = true, .memoryStore = true}};
  app.Boot();
  std::ostringstream out;
  EXPECT_EQ(RunAutoplay(app, "11", out), 2);
  EXPECT_EQ(out.str(), "autoplay: no level '11' (1..10 or all)\n");
}

}  // namespace
}  // namespace bg
