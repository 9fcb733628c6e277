// The session's console commands against the real gameplay scene of the app.
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/console.h"
#include "app/process_reset.h"
#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "session/TimerTest.h"

namespace bg::test {
namespace {

// Loads a level's GamePlay scene straight into a headless app, without booting it, and compares
// what the console prints with the expected text. Play builds the app, the scene and then the
// console, so it has to come before Run and CloseBriefing, which use them. Run gives each command
// the next number of one counter, so the line number in an expected error depends on how many
// commands that test ran before it. The timer tests go past the text and use the console's
// variable table directly.
class SessionConsole : public ::testing::Test {
 protected:
  std::unique_ptr<App> app;
  std::ostringstream out;
  std::unique_ptr<Console> con;
  int line = 0;

  void SetUp() override { ResetProcessState(); }
  void TearDown() override {
    // The console was built on a reference to the app, so it goes first. The process state is
    // reset once both are gone.
    con.reset();
    app.reset();
    ResetProcessState();
  }
  void Play(int level) {
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    app = std::make_unique<App>(o);
    // These are static and must be set before the load, because the scene is built for the level
    // they name.
    MainUIManager::mode = 1;
    MainUIManager::levelNo = level;
    app->engine().LoadSceneNow(app->engine().SceneIndex("GamePlay"));
    con = std::make_unique<Console>(*app, out);
  }
  // Runs one line and returns what it printed, without the newline.
  std::string Run(const std::string& cmd) {
    out.str("");
    try {
      // A failing command prints its error before it throws, so the exception can be dropped: the
      // tests read the message from the output.
      con->Execute(cmd, ++line);
    } catch (const ConsoleError&) {
    }
    std::string s = out.str();
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void CloseBriefing() { app->engine().Find("ClosePanel")->GetComponent<Button>()->Click(); }
};

TEST_F(SessionConsole, EnabledAnswersForTheFirstComponentOrOneObjects) {
  Play(3);
  EXPECT_EQ(Run("get enabled TimerTest"), "false");
  EXPECT_EQ(Run("get enabled GamePlay TimerTest"), "false");
  CloseBriefing();
  EXPECT_EQ(Run("get enabled TimerTest"), "true");
  EXPECT_EQ(Run("get enabled GamePlay ButtonInput"), "true");
  EXPECT_EQ(Run("get enabled MainCam Camera"), "true");
}

TEST_F(SessionConsole, EnabledNamesWhatIsMissing) {
  Play(3);
  EXPECT_EQ(Run("get enabled Nothing"), "error: no component Nothing in the active scene (line 1)");
  EXPECT_EQ(Run("get enabled Music TimerTest"), "error: object 'Music' has no component TimerTest (line 2)");
  EXPECT_EQ(Run("get enabled NoSuchObject TimerTest"), "error: no object 'NoSuchObject' (line 3)");
  EXPECT_EQ(Run("get enabled"), "error: usage: get enabled [OBJECT] COMPONENT (line 4)");
}

TEST_F(SessionConsole, CameraNamesTheObjectThatRenders) {
  Play(1);
  EXPECT_EQ(Run("get camera"), "CutScene");
  // Level 1 opens on the cut scene's camera; 601 frames at 60 a second are just over 10 s, by
  // which time the main camera has taken over.
  app->Step(601);
  EXPECT_EQ(Run("get camera"), "MainCam");
}

// Headless, the screen is the reference 1280x720 window and the camera maths are the window's.
TEST_F(SessionConsole, ScreenPlacesWhatIsRightOfTheCameraInTheRightHalf) {
  Play(3);
  CloseBriefing();
  app->Step(2);
  // The probes are placed from the camera's pose at this moment, and no frame is stepped
  // afterwards, so the camera cannot move away from them.
  Camera* cam = Camera::Current(app->engine());
  ASSERT_TRUE(cam);
  const GameObject& co = cam->gameObject();
  const Vec3 fwd = co.rotation() * Vec3(0, 0, 1), right = co.rotation() * Vec3(1, 0, 0),
             up = co.rotation() * Vec3(0, 1, 0);
  Scene& scene = *app->engine().activeScene();
  auto place = [&](const char* name, Vec3 at) { scene.CreateObject(name)->SetPosition(at); };
  place("ProbeRight", co.position() + fwd * 20.0f + right * 5.0f);
  place("ProbeLeft", co.position() + fwd * 20.0f - right * 5.0f);
  place("ProbeUp", co.position() + fwd * 20.0f + up * 4.0f);
  place("ProbeAhead", co.position() + fwd * 20.0f);
  place("ProbeBehind", co.position() - fwd * 20.0f);
  auto xy = [&](const char* name) {
    std::istringstream in(Run(std::string("get screen ") + name));
    // If the answer is "offscreen", the first read fails and stores 0 in x, while y keeps its -1.
    int x = -1, y = -1;
    in >> x >> y;
    return std::pair{x, y};
  };
  auto [rx, ry] = xy("ProbeRight");
  auto [lx, ly] = xy("ProbeLeft");
  auto [ux, uy] = xy("ProbeUp");
  auto [ax, ay] = xy("ProbeAhead");
  EXPECT_GT(rx, 640);
  EXPECT_LT(lx, 640);
  // A point straight ahead lands on the centre of 1280x720, which is (640, 360), give or take a
  // pixel of rounding.
  EXPECT_NEAR(ax, 640, 1);
  EXPECT_NEAR(ay, 360, 1);
  EXPECT_LT(uy, 360) << "up is the top of the screen";
  EXPECT_NEAR(ry, ly, 1);
  EXPECT_EQ(Run("get screen ProbeBehind"), "offscreen");
  app->engine().Find("ProbeRight")->SetActive(false);
  EXPECT_EQ(Run("get screen ProbeRight"), "offscreen") << "a hidden object is not drawn";
  app->engine().device().screenWidth = 720;
  app->engine().device().screenHeight = 1280;
  auto [px, py] = xy("ProbeAhead");
  EXPECT_NEAR(px, 360, 1) << "follows the screen's size";
  EXPECT_NEAR(py, 640, 1);
  EXPECT_EQ(Run("get screen"), "error: usage: get screen OBJECT (line 8)");
  EXPECT_EQ(Run("get screen Nowhere"), "error: no object 'Nowhere' (line 9)");
}

TEST_F(SessionConsole, TimerVariablesReadAndWriteTheRunningCountdown) {
  Play(2);
  CloseBriefing();
  app->Step(1);
  const ConsoleVar& timer = con->vars().at("TimerTest.timer");
  const ConsoleVar& isTimer = con->vars().at("TimerTest.isTimer");
  EXPECT_EQ(timer.get(), Console::Number(TimerTest::Instance->timer));
  EXPECT_EQ(isTimer.get(), "true");
  timer.set("12.5");
  // 12.5 is exact in a float, so plain equality holds.
  EXPECT_EQ(TimerTest::Instance->timer, 12.5f);
  EXPECT_THROW(timer.set("soon"), ConsoleError);
  isTimer.set("false");
  EXPECT_FALSE(TimerTest::Instance->isTimer);
}

TEST_F(SessionConsole, TimerVariablesOutsideAPlayAreAnError) {
  AppOptions o;
  o.headless = true;
  app = std::make_unique<App>(o);
  con = std::make_unique<Console>(*app, out);
  // No scene is loaded, so no countdown exists. The variable is still listed: a missing name would
  // make at() throw a different exception and fail the test.
  EXPECT_THROW(con->vars().at("TimerTest.timer").get(), ConsoleError);
}

}  // namespace
}  // namespace bg::test
