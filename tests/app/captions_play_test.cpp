// Captions in a played level: each sound that tells the player something shows its caption as the
// game plays it (the doors saying which way they go), and the ones that tell nothing show none.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "support/case_name.h"
#include "support/console_app.h"

namespace bg {
namespace {

struct PlayCase {
  const char* name;
  const char* script;    // from driving in level 1, the briefing closed
  const char* captions;  // the last `get captions`' lines before "end"
  bool on = true;
};

const char* const kStop = "enter levels[0]/ParkingPointsParent/ParkingPoint[0]\n";

class CaptionsInPlay : public test::ConsoleTest<::testing::TestWithParam<PlayCase>> {};

TEST_P(CaptionsInPlay, TheSoundsCaptionShows) {
  const PlayCase& c = GetParam();
  app.Boot();
  std::string script = std::string("set save Captions int ") + (c.on ? "1" : "0") + "\n";
  for (const char* f : {"interstitial", "rewarded", "banner"}) script += std::string("set ads ") + f + " fill off\n";
  script += "wait 6\nclick BackFromPrfile\nclick MainPanel/play\nclick ModeOne\nwait 6\nclick StartBtn\nclick level1\nwait 4\n"
            "click ClosePanel\nwait 12\n";
  ASSERT_EQ(Run(script + "get captions\n"), "end\n") << "none while nothing sounds";
  const std::string answers = Run(std::string(c.script) + "get captions\n");
  EXPECT_EQ(answers, std::string(c.captions) + "end\n");
}

INSTANTIATE_TEST_SUITE_P(
    Level1, CaptionsInPlay,
    ::testing::Values(
        PlayCase{"HornHeld", "key down h\nwait 3\n", "[Horn]\n"},
        PlayCase{"HornReleased", "key down h\nwait 1\nkey up h\nwait 2.2\n", ""},
        PlayCase{"StopChime", kStop, "[Stop chime]\n"},
        PlayCase{"DoorsOpen", "enter levels[0]/ParkingPointsParent/ParkingPoint[0]\nwait 2.5\nclick GateOpenBtn\nstep\n",
                 "[Doors open]\n"},
        PlayCase{"DoorsClosing",
                 "enter levels[0]/ParkingPointsParent/ParkingPoint[0]\nwait 2.5\nclick GateOpenBtn\nwait 30\nclick GateCloseBtn\nstep\n",
                 "[Doors closing]\n"},
        PlayCase{"LowTime", "set var TimerTest.timer 9.5\nwait 0.6\n", "[Time running out]\n"},
        // No turn ahead within the guide's range: both lamps blink.
        PlayCase{"IndicatorBlinking", "click IndicaterSoundPlay\nwait 6\n", "[Indicator]\n"},
        PlayCase{"IndicatorSwitchedOff", "click IndicaterSoundPlay\nwait 1\nclick IndicaterSoundPlay\nwait 2.1\n", ""},
        PlayCase{"EngineAndTyres", "drive 1 0.6\nwait 3\ndrive 0 0 1\nwait 2\n", ""},
        PlayCase{"OffShowsNone", "key down h\nclick IndicaterSoundPlay\nwait 1\n", "", false}),
    [](const auto& i) { return test::CaseName(i.param.name); });

// Driven up to a turn, the indicator's caption says the side of the turn the guide shows.
TEST(CaptionsInPlayAtATurn, TheIndicatorsCaptionNamesTheTurnsSide) {
  test::ConsoleApp game;
  App& app = game.app;
  auto run = [&](const std::string& script) { return game.Run(script); };
  app.Boot();
  run("set save Captions int 1\nset ads interstitial fill off\nset ads banner fill off\nautopilot 1\n");
  std::string hint;
  for (int i = 0; i < 200 && hint.empty(); ++i) {
    run("wait 0.5\n");
    if (run("get active turnHint\n") == "true\n") hint = run("get text turnHint/Text\n");
  }
  ASSERT_FALSE(hint.empty()) << "no turn ahead in 100 s";
  run("autopilot off\ndrive 0 0 1\n");
  ASSERT_EQ(run("click IndicaterSoundPlay\nstep\n"), "");
  const std::string side = hint.rfind("left", 0) == 0 ? "left" : "right";
  EXPECT_EQ(run("get captions\n"), "[Indicator " + side + "]\nend\n") << hint;
}

}  // namespace
}  // namespace bg
