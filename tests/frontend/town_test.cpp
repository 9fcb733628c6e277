// The town as the player sees it, in the window: every level driving by day and by night, the
// garage and the closing scenes, kept as pictures in <build>/frontend-shots; each driving picture
// must show the town's variety (and lit windows at night); `window stats` counts the frames that
// were really presented.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "display.h"
#include "window_game.h"
#include "frontend/window.h"
#include "support/case_name.h"

namespace bg::frontend {
namespace {

// Colours in the picture, 4 bits a channel, sampled on a grid: a plain or empty scene has a handful.
int DistinctColours(const Picture& p) {
  std::set<uint32_t> seen;
  for (int y = 0; y < p.height; y += 6)
    for (int x = 0; x < p.width; x += 6) {
      const uint8_t* px = p.At(x, y);
      seen.insert((px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4));
    }
  return static_cast<int>(seen.size());
}

// Pixels of warm window light (bright, yellow-orange) in the picture's upper two thirds, where the
// facades are; the HUD's few yellow icons stay well below the counts a lit street gives. The chase
// camera's bus in the middle is left out: bus 1's yellow paint is as warm by day as a lit window.
int LitWindowPixels(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height * 2 / 3; y += 2)
    for (int x = 0; x < p.width; x += 2) {
      if (y > p.height * 3 / 8 && x > p.width * 3 / 8 && x < p.width * 5 / 8) continue;
      const uint8_t* px = p.At(x, y);
      if (px[0] > 200 && px[1] > 140 && px[1] < 235 && px[2] < 160 && px[0] - px[2] > 80) ++n;
    }
  return n;
}

class TownInWindow : public test::WindowGame {
 protected:
  void SetUp() override {
    OpenGame();
    if (IsSkipped() || HasFatalFailure()) return;
    Run("set save levels int 10");
    Run("set ads interstitial fill off");  // no ad countdown on the way to a level
  }
  std::string Run(const std::string& line) {
    answers.str("");
    console->Execute(line, ++lineNo);
    return answers.str();
  }
  // Plays the level from the menu with the console's autopilot until it has driven `frames`.
  void DriveInto(int level, int frames) {
    Run("autopilot " + std::to_string(level));
    for (int i = 0; i < 3000 && Run("get autopilot").rfind("driving", 0) != 0; ++i) app->Step(1);
    ASSERT_EQ(Run("get autopilot").rfind("driving", 0), 0u) << "level " << level << " never drove";
    Run("render " + std::to_string(frames));
  }
  void SetSky(bool night) {
    RenderSettings& rs = app->engine().renderSettings();
    rs.sky = night ? SkyLook::Night : SkyLook::Day;
    rs.ambient = night ? Color{0, 0, 0, 1} : Color{0.8f, 0.8f, 0.8f, 1};
  }
};

class TownLevelInWindow : public TownInWindow, public ::testing::WithParamInterface<int> {};

TEST_P(TownLevelInWindow, DrivingShowsTheTownsVarietyByDayAndLitWindowsAtNight) {
  const int level = GetParam();
  // Levels 1 and 4 open with a 10 s cut scene over the town before the chase camera.
  ASSERT_NO_FATAL_FAILURE(DriveInto(level, level == 1 || level == 4 ? 660 : 240));
  const std::string name = "town_level" + std::to_string(level);
  RenderSettings own = app->engine().renderSettings();
  SetSky(false);
  Picture day = Shot(name + "_day");
  SetSky(true);
  Picture night = Shot(name + "_night");
  app->engine().renderSettings() = own;
  // Facades, glass, doors, roofs, roads, markings, paving, trees, sky: dozens of colours.
  EXPECT_GE(DistinctColours(day), 60) << name << "_day.png looks plain";
  EXPECT_GE(DistinctColours(night), 30) << name << "_night.png looks plain";
  EXPECT_GE(LitWindowPixels(night), 400) << name << "_night.png shows few lit windows";
  EXPECT_LT(LitWindowPixels(day), LitWindowPixels(night)) << "windows light up at night, not by day";
  // The street lamps along the route carry the light whose pools the night draws under them.
  int litLamps = 0;
  app->engine().ForEachObject([&](GameObject& o) {
    if (o.name() == "Lamp" && o.activeInHierarchy() && o.GetComponent<PointLight>()) ++litLamps;
  });
  EXPECT_GE(litLamps, 3) << "street lamps that light";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, TownLevelInWindow, ::testing::Range(1, 11),
                         [](const auto& i) { return test::CaseName("Level", i.param); });

// The closing sequence of each level that has one, a few seconds in: the camera shows its scene.
class ClosingSceneInWindow : public TownInWindow, public ::testing::WithParamInterface<int> {};

TEST_P(ClosingSceneInWindow, ShowsItsSceneInTheWindow) {
  const int level = GetParam();
  ASSERT_NO_FATAL_FAILURE(DriveInto(level, 10));
  Run("autopilot off");
  EXPECT_EQ(Run("teleport FinishLine"), "");
  Run("enter FinishLine");  // in case standing in it did not count as entering
  Run("render 150");
  const std::string camera = Run("get camera");
  Picture p = Shot("town_closing_level" + std::to_string(level));
  EXPECT_NE(camera, "none\n");
  EXPECT_GE(DistinctColours(p), 40) << "the closing scene of level " << level << " looks plain";
}

INSTANTIATE_TEST_SUITE_P(LevelsWithAFinish, ClosingSceneInWindow, ::testing::Values(2, 3, 4, 5, 7, 8, 9),
                         [](const auto& i) { return test::CaseName("Level", i.param); });

TEST_F(TownInWindow, GarageShowsTheBus) {
  Run("render 240");
  Run("click MenuUI/MainPanel/play");
  Run("render 2");
  Run("click MenuUI/ModePanel/ModeOne");
  Run("render 420");  // past the ad's loading countdown
  Picture p = Shot("town_garage");
  EXPECT_GE(DistinctColours(p), 30);
}

TEST_F(TownInWindow, BootShowsTheGamesNameAtOnce) {
  Picture p = Shot("town_boot");
  EXPECT_GE(DistinctColours(p), 20) << "the first frame is not a blank colour";
}

// `window stats` counts presented frames: each frame that `render` draws, and each screenshot.
TEST_F(TownInWindow, WindowStatsCountsThePresentedFrames) {
  auto frames = [&] {
    std::istringstream in(Run("window stats"));
    std::string word;
    long long n = -1;
    in >> word >> n;
    EXPECT_EQ(word, "frames");
    return n;
  };
  const long long before = frames();
  const std::string rendered = Run("render 25");
  EXPECT_EQ(rendered.rfind("frames 25 ", 0), 0u) << rendered;
  EXPECT_EQ(frames(), before + 25);
  Shot("town_stats");
  EXPECT_EQ(frames(), before + 26);
  Run("step 10");  // stepping draws nothing
  EXPECT_EQ(frames(), before + 26);
}

}  // namespace
}  // namespace bg::frontend
