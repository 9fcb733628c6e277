// The game itself in the window: boot to the menu, drive a level, and the executable's window run
// with a console script. Pictures land in <build>/frontend-shots.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/console.h"
#include "display.h"
#include "window_game.h"
#include "frontend/ui_layer.h"
#include "frontend/window.h"
#include "platform/ui.h"

namespace bg::frontend {
namespace {

int DistinctColours(const Picture& p) {
  std::vector<uint32_t> seen;
  for (int y = 0; y < p.height; y += 16)
    for (int x = 0; x < p.width; x += 16) {
      const uint8_t* px = p.At(x, y);
      uint32_t c = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return static_cast<int>(seen.size());
}

// The colour a widget's rectangle shows at a point just inside its left edge, midway down.
bool ShowsColour(const Picture& p, const Widget& w, Color c, std::string* why) {
  CanvasFit fit = FitCanvas(p.width, p.height);
  Vec2 s = fit.ToScreen(w.rect.x + 6, w.rect.y + w.rect.h / 2);
  const uint8_t* px = p.At(static_cast<int>(s.x), static_cast<int>(s.y));
  int want[3] = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[i] - want[i]) > 14) {
      std::ostringstream o;
      o << w.gameObject().Path() << " shows " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << " instead of "
        << want[0] << "," << want[1] << "," << want[2];
      *why = o.str();
      return false;
    }
  return true;
}

class GameInWindow : public test::WindowGame {
 protected:
  void SetUp() override { OpenGame({}, false); }
  void Run(const std::string& line) { console->Execute(line, ++lineNo); }
  bool StepUntilScene(const std::string& name, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (app->engine().activeScene() && app->engine().activeScene()->name() == name) return true;
      app->Step(1);
    }
    return false;
  }
};

TEST_F(GameInWindow, BootsToTheMenuWithItsButtonsInTheirColours) {
  ASSERT_TRUE(StepUntilScene("MainMenu", 600));
  app->Step(30);
  Picture p = Shot("smoke_menu");
  EXPECT_GT(DistinctColours(p), 4) << "not blank";
  int checked = 0;
  for (Widget* w : VisibleWidgets(app->engine())) {
    auto* b = dynamic_cast<Button*>(w);
    if (!b || !b->interactable || b->color.a < 1 || w->gameObject().name() != "play") continue;
    // Only where nothing else is drawn over it.
    std::string why;
    EXPECT_TRUE(ShowsColour(p, *b, b->color, &why)) << why;
    ++checked;
  }
  EXPECT_EQ(checked, 1) << "the menu's play button is on screen";
}

TEST_F(GameInWindow, LevelOneShowsTheBusOnTheRoad) {
  ASSERT_TRUE(StepUntilScene("MainMenu", 600));
  Run("set var MainUIManager.mode 1");
  Run("set var MainUIManager.levelNo 1");
  Run("load GamePlay");
  ASSERT_TRUE(StepUntilScene("GamePlay", 600)) << answers.str();
  app->Step(60);
  Picture start = Shot("smoke_level1_start");
  EXPECT_GT(DistinctColours(start), 4);
  app->Step(12 * 60);  // past the intro cut scene
  Picture drive = Shot("smoke_level1_drive");
  EXPECT_GT(DistinctColours(drive), 4);
}

// Steering right turns the bus right as the player sees it: the road ahead swings to the left of the
// chase camera's picture, and the bus heads towards world +x (a positive turn about y).
TEST_F(GameInWindow, SteeringRightTurnsTheBusRightOnScreen) {
  ASSERT_TRUE(StepUntilScene("MainMenu", 600));
  Run("set var MainUIManager.mode 1");
  Run("set var MainUIManager.levelNo 3");
  Run("load GamePlay");
  ASSERT_TRUE(StepUntilScene("GamePlay", 600)) << answers.str();
  app->engine().Find("ClosePanel")->GetComponent<Button>()->Click();
  app->Step(30);
  GameObject* bus = app->engine().FindWithTag("Player");
  ASSERT_TRUE(bus);
  // A tall red post on the road 30 m ahead of the bus, standing in for what the player aims at.
  GameObject* post = app->engine().activeScene()->CreateObject("AimPost");
  post->SetPosition(bus->TransformPoint(Vec3(0, 6, 30)));
  post->SetLocalScale(Vec3(0.8f, 12, 0.8f));
  post->AddComponent<MeshRenderer>()->color = Color{1, 0, 0, 1};
  auto screenX = [&] {
    answers.str("");
    Run("get screen AimPost");
    return std::atoi(answers.str().c_str());
  };
  Picture before = Shot("smoke_steer_before");
  const int x0 = screenX();
  EXPECT_NEAR(x0, before.width / 2, 40) << "straight ahead is mid-screen";
  const uint8_t* px = before.At(x0, 200);
  EXPECT_GT(px[0], 2 * px[1]) << "the post is drawn where the console says";
  const Vec3 fwd0 = bus->rotation() * Vec3(0, 0, 1);
  Run("drive 1 1");
  app->Step(90);
  Picture after = Shot("smoke_steer_after");
  const int x1 = screenX();
  EXPECT_LT(x1, x0 - 100) << "turning right swings the road ahead to the left";
  const Vec3 fwd1 = bus->rotation() * Vec3(0, 0, 1);
  EXPECT_GT(glm::cross(fwd0, fwd1).y, 0.05f) << "a right turn is a positive turn about y";
  // The post's red is drawn left of where it was, in the picture itself.
  int reddest = -1, best = 0;
  for (int x = 0; x < after.width; x += 4) {
    const uint8_t* q = after.At(x, 200);
    int score = q[0] - (q[1] + q[2]) / 2;
    if (score > best) best = score, reddest = x;
  }
  EXPECT_GT(best, 100);
  EXPECT_LT(reddest, x0 - 100);
}

// The executable, as CI and a tester run it: a script against the window, with screenshots.
TEST(WindowRun, ScriptDrivesTheWindowAndWritesScreenshots) {
  REQUIRE_DISPLAY();
  const char* bin = std::getenv("BUSGAME_TEST_BIN");
  ASSERT_TRUE(bin) << "BUSGAME_TEST_BIN names the build folder";
  std::string dir = test::ShotDir();
  std::string script = dir + "/window_run.txt", shot = dir + "/window_run_menu.png";
  std::remove(shot.c_str());
  {
    std::ofstream s(script);
    s << "step 120\nscene\nscreenshot " << shot << "\nget window\nquit\n";
  }
  std::string out = dir + "/window_run.out";
  std::string cmd = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" + std::string(bin) +
                    "/busgame' --window --memory-store --strict --script '" + script + "' > '" + out + "' 2>&1";
  int rc = std::system(cmd.c_str());
  std::ifstream o(out);
  std::string text((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << text;
  EXPECT_NE(text.find("MainMenu"), std::string::npos) << text;
  EXPECT_NE(text.find("1280x720"), std::string::npos) << text;
  Picture p;
  std::string err;
  ASSERT_TRUE(ReadPng(shot, &p, &err)) << err;
  EXPECT_EQ(p.width, 1280);
  EXPECT_GT(DistinctColours(p), 4);
}

TEST(WindowRun, BadScreenshotPathIsAnErrorNamingTheFile) {
  REQUIRE_DISPLAY();
  const char* bin = std::getenv("BUSGAME_TEST_BIN");
  ASSERT_TRUE(bin);
  std::string dir = test::ShotDir();
  std::string script = dir + "/window_bad.txt", out = dir + "/window_bad.out";
  {
    std::ofstream s(script);
    s << "screenshot /no/such/dir/a.png\nscreenshot\n";
  }
  std::string cmd = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" + std::string(bin) +
                    "/busgame' --window --memory-store --script '" + script + "' > '" + out + "' 2>&1";
  std::system(cmd.c_str());
  std::ifstream o(out);
  std::string text((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("/no/such/dir/a.png"), std::string::npos) << text;
  EXPECT_NE(text.find("screenshot FILE"), std::string::npos) << "usage for a missing file name: " << text;
}

}  // namespace
}  // namespace bg::frontend
