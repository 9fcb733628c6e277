// The bus's console commands against a running gameplay scene.
#include <sstream>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/console.h"
#include "app/process_reset.h"
#include "bus/PlayerBusManager.h"
#include "menu/MainUIManager.h"

namespace bg {
namespace {

// Runs single console lines against a headless app with an in-memory store and checks the printed
// text or the refusal. Play loads a level, Run executes a line and turns a ConsoleError into text,
// and SetVar writes console variables directly. Process state is reset before and after each test
// because the mode, level and bus flags are static and outlive the app.
class BusConsole : public ::testing::Test {
 protected:
  std::ostringstream out;
  std::unique_ptr<App> app;
  // Built on the app and the stream, so it is declared after both and destroyed before them.
  std::unique_ptr<Console> con;

  void SetUp() override {
    ResetProcessState();
    AppOptions o;
    o.headless = true;
    o.memoryStore = true;
    app = std::make_unique<App>(o);
    con = std::make_unique<Console>(*app, out);
  }
  void TearDown() override { ResetProcessState(); }
  // The statics are set before the load so that they are in place when the scene starts.
  void Play(int level) {
    MainUIManager::mode = 1;
    MainUIManager::levelNo = level;
    app->engine().LoadSceneNow(app->engine().SceneIndex("GamePlay"));
    app->Step(1);
  }
  // Runs one line and returns what it printed; a refused line returns "error: " and the reason.
  std::string Run(const std::string& line) {
    out.str("");
    try {
      con->Execute(line, 1);
    } catch (const ConsoleError& e) {
      return std::string("error: ") + e.what();
    }
    return out.str();
  }
  // Unlike Run, this lets a ConsoleError through, which the "maybe" check below relies on.
  void SetVar(const std::string& name, const std::string& value) { con->vars().at(name).set(value); }
};

TEST_F(BusConsole, WithoutALevelTheCommandsSayWhy) {
  EXPECT_NE(Run("bus").find("error: no bus is running"), std::string::npos) << out.str();
}

TEST_F(BusConsole, GetGuideNamesTheTargetAndTheDistance) {
  Play(3);
  EXPECT_EQ(Run("get guide"), "none\n") << "the way shows once the briefing closed";
  Run("click ClosePanel");
  Run("wait 3");
  Run("teleport PlayerPos[2]");
  Run("step");
  // The start marker lies 12 m into the first street, the stop 200 m: 188 m to go.
  EXPECT_EQ(Run("get guide"), "ParkingPoint[0] 188.0 route 188.0 angle 0\n");
  EXPECT_EQ(Run("get guide extra"), "error: usage: get guide");
}

TEST_F(BusConsole, ShowsTheStopStateAndWorksTheDoors) {
  Play(3);
  std::string state = Run("bus");
  EXPECT_NE(state.find("isGate_1=false"), std::string::npos) << state;
  EXPECT_NE(state.find("fuel=off"), std::string::npos) << state;
  // Setting the flags by hand replaces driving to the stop; the doors then open and one frame
  // passes before the passenger is listed as boarding.
  SetVar("PlayerBusManager.isGate_1", "true");
  SetVar("PlayerBusManager.isPick", "on");
  EXPECT_TRUE(PlayerBusManager::isGate_1 && PlayerBusManager::isPick);
  Run("bus open");
  app->Step(1);
  std::string list = Run("bus passengers");
  EXPECT_NE(list.find("0 Passenger[0] boarding"), std::string::npos) << list;
  EXPECT_EQ(list.substr(list.size() - 4), "end\n");
  EXPECT_EQ(Run("bus oil"), "-50\n");
  // Each call flips the indicator, so the second answers off.
  EXPECT_EQ(Run("bus indicator"), "on\n");
  EXPECT_EQ(Run("bus indicator"), "off\n");
  // A refused command would return text starting with "error", on which stoi throws and fails the
  // test.
  int d = std::stoi(Run("bus dilog"));
  EXPECT_GE(d, 1);
  EXPECT_LE(d, 4);
  EXPECT_THROW(SetVar("PlayerBusManager.isDrop", "maybe"), ConsoleError);
  EXPECT_EQ(con->vars().at("RewardController.Counter").get(), "0");
  EXPECT_NE(Run("bus open now").find("error"), std::string::npos);
}

}  // namespace
}  // namespace bg
