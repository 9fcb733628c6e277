// The session's console commands against the real gameplay scene of the app.
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/console.h"
#include "menu/MainUIManager.h"
#include "platform/ui.h"
#include "session/TimerTest.h"
#include "state/game_state.h"

namespace bg::test {
namespace {

class SessionConsole : public ::testing::Test {
 protected:
  std::unique_ptr<App> app;
  std::ostringstream out;
  std::unique_ptr<Console> con;
  int line = 0;

  void SetUp() override { ResetProcessState(); }
  void TearDown() override {
    con.reset();
    app.reset();
    ResetProcessState();
  }
  void Play(int level) {
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    app = std::make_unique<App>(o);
    MainUIManager::mode = 1;
    MainUIManager::levelNo = level;
    app->engine().LoadSceneNow(app->engine().SceneIndex("GamePlay"));
    con = std::make_unique<Console>(*app, out);
  }
  // Runs one line and returns what it printed, without the newline.
  std::string Run(const std::string& cmd) {
    out.str("");
    try {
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
  app->Step(601);
  EXPECT_EQ(Run("get camera"), "MainCam");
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
  EXPECT_THROW(con->vars().at("TimerTest.timer").get(), ConsoleError);
}

}  // namespace
}  // namespace bg::test
