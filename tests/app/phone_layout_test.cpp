// Every screen a player reaches, at phone sizes held either way and on the desktop, through the
// console's `get widgets` and `get texts`: each control a thumb can hit (44x44 CSS px), text readable
// (12 px, the HUD's figures 16), everything on screen and no control over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/console.h"
#include "platform/input_event.h"
#include "platform/ui.h"
#include "session/GamePlay.h"
#include "support/case_name.h"

namespace bg {
namespace {

struct Size {
  int w, h;
  bool phone() const { return std::min(w, h) < 600; }
};

// How a player gets to a screen from a fresh start, as console lines. Ads do not fill, but a
// request still shows its 5 s countdown, which the waits let pass.
struct Place {
  const char* name;
  const char* script;
  int mode = -1;          // the control mode to set once in the level
  bool complete = false;  // the level is completed (its panel shows)
  bool inLevel() const { return mode >= 0 || complete; }
};

const char* const kToLevel =
    "click MainPanel/play\nclick ModeOne\nwait 6\nclick StartBtn\nclick level1\nwait 4\n";
const char* const kDriving = "click ClosePanel\nwait 12\n";

const Place kPlaces[] = {
    {"Profile", ""},
    {"Menu", "click BackFromPrfile\n"},
    {"Settings", "click BackFromPrfile\nclick MainPanel/setting\n"},
    {"Options", "click BackFromPrfile\nclick MainPanel/missions\n"},
    {"Quit", "click BackFromPrfile\nclick MainPanel/exit\n"},
    {"Modes", "click BackFromPrfile\nclick MainPanel/play\n"},
    {"Garage", "click BackFromPrfile\nclick MainPanel/play\nclick ModeOne\nwait 6\n"},
    {"GarageNextBus", "click BackFromPrfile\nclick MainPanel/play\nclick ModeOne\nwait 6\nclick GaragePanel/right\n"},
    {"Levels", "click BackFromPrfile\nclick MainPanel/play\nclick ModeOne\nwait 6\nclick StartBtn\n"},
    {"Briefing", "click BackFromPrfile\n", 0},
    {"HudButtons", "click BackFromPrfile\n", 0},
    {"HudTilt", "click BackFromPrfile\n", 1},
    {"HudWheel", "click BackFromPrfile\n", 2},
    {"HudJoystick", "click BackFromPrfile\n", 3},
    {"AtAStop", "click BackFromPrfile\n", 0},
    {"Paused", "click BackFromPrfile\n", 0},
    {"Failed", "click BackFromPrfile\n", 0},
    {"Completed", "click BackFromPrfile\n", -1, true},
};

struct Case {
  Size size;
  const Place* place;
};

struct Box {
  std::string path;
  float x, y, w, h, size = 0;
};

AppOptions Headless() {
  AppOptions o;
  o.headless = true;
  o.memoryStore = true;
  return o;
}

class PhoneLayout : public ::testing::TestWithParam<Case> {
 protected:
  App app{Headless()};
  std::ostringstream out;
  Console console{app, out};

  std::string Run(const std::string& script) {
    out.str("");
    std::istringstream in(script);
    console.Run(in, false);
    return out.str();
  }
  // Lines of a listing up to "ratio R" and "end"; `ratio` gets R.
  std::vector<Box> List(const std::string& command, bool sized, float& ratio) {
    std::istringstream in(Run(command + "\n"));
    std::vector<Box> boxes;
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      Box b;
      words >> b.path;
      if (b.path == "ratio") {
        words >> ratio;
        continue;
      }
      if (b.path == "end") {
        ended = true;
        break;
      }
      EXPECT_TRUE(static_cast<bool>(words >> b.x >> b.y >> b.w >> b.h)) << line;
      if (sized) words >> b.size;
      boxes.push_back(b);
    }
    EXPECT_TRUE(ended) << command << " did not end with 'end'";
    return boxes;
  }

  void Reach() {
    const Case& c = GetParam();
    app.Boot();
    std::string script = "set screen " + std::to_string(c.size.w) + " " + std::to_string(c.size.h) + "\n";
    for (const char* f : {"interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner"})
      script += std::string("set ads ") + f + " fill off\n";
    script += "wait 6\n";
    script += c.place->script;
    const std::string name = c.place->name;
    if (c.place->inLevel()) {
      // Levels are played sideways on a phone: the way there is taken so, then the screen is set.
      script += "set screen " + std::to_string(std::max(c.size.w, c.size.h)) + " " + std::to_string(std::min(c.size.w, c.size.h)) + "\n";
      script += kToLevel;
      if (name != "Briefing") script += kDriving;
      if (c.place->mode >= 0) script += "set var Vehicle.mode " + std::to_string(c.place->mode) + "\nstep 2\n";
      if (name == "AtAStop") script += "enter levels[0]/ParkingPointsParent/ParkingPoint[0]\nwait 1\n";
      if (name == "Paused") script += "click Pause\nwait 7\n";
      if (name == "Failed") script += "set var TimerTest.timer 0\nwait 8\n";
      script += "set screen " + std::to_string(c.size.w) + " " + std::to_string(c.size.h) + "\nstep 2\n";
    }
    const std::string answers = Run(script);
    ASSERT_EQ(answers.find("error"), std::string::npos) << answers;
    if (c.place->complete) {
      ASSERT_NE(GamePlay::Instance, nullptr);
      GamePlay::Instance->LevelComplete();
      Run("wait 8\n");
    }
  }
};

bool Overlap(const Box& a, const Box& b) {
  const float ix = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float iy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return ix > 0.5f && iy > 0.5f;
}

// The HUD's figures: the time, the level, the pickups' counts, the cash, the guide's distance and
// the complete panel's sums.
bool IsFigure(const std::string& path) {
  const std::string last = path.substr(path.rfind('/') + 1);
  for (const char* f : {"levelTime", "levelNo", "Count", "totalCash", "guideDistance", "Coins", "cash", "Bounus"})
    if (last == f) return true;
  return false;
}

TEST_P(PhoneLayout, EveryControlIsThumbSizedOnScreenAndClearOfTheOthers) {
  Reach();
  const Case& c = GetParam();
  float ratio = 0;
  const std::vector<Box> widgets = List("get widgets", false, ratio);
  EXPECT_EQ(ratio, 1);
  const bool upright = c.size.h > c.size.w, card = c.place->inLevel() && upright && c.size.phone();
  if (card) {
    // Held upright in a level: the card takes every tap, and the play waits paused.
    EXPECT_TRUE(widgets.empty()) << widgets.size() << " controls reachable behind the card, the first " << widgets[0].path;
    EXPECT_EQ(Run("get active TurnPhoneCard\n"), "true\n");
    if (!c.place->complete && std::string(c.place->name) != "Failed") {
      ASSERT_NE(GamePlay::Instance, nullptr);
      EXPECT_TRUE(GamePlay::Instance->paused());
    }
    return;
  }
  ASSERT_FALSE(widgets.empty());
  for (const Box& b : widgets) {
    EXPECT_GE(b.x, -0.05f) << b.path;
    EXPECT_GE(b.y, -0.05f) << b.path;
    EXPECT_LE(b.x + b.w, c.size.w + 0.05f) << b.path;
    EXPECT_LE(b.y + b.h, c.size.h + 0.05f) << b.path;
    if (c.size.phone()) {
      EXPECT_GE(b.w * ratio, 44) << b.path << " is " << b.w << " wide";
      EXPECT_GE(b.h * ratio, 44) << b.path << " is " << b.h << " high";
    }
  }
  // A control whose centre another takes is under it: only a screen or a modal panel over the
  // whole of what lies behind may do that.
  // (Options shows the settings screen over the main one, whose buttons all lie under it.)
  std::istringstream covered(Run("get covered\n"));
  for (std::string line; std::getline(covered, line) && line != "end" && c.place->name != std::string("Options");) {
    const std::string by = line.substr(line.find(' ') + 1);
    EXPECT_TRUE(by.size() > 5 && (by.ends_with("Panel") || by == "TurnPhoneCard")) << line;
  }
  for (size_t i = 0; i < widgets.size(); ++i)
    for (size_t j = i + 1; j < widgets.size(); ++j)
      EXPECT_FALSE(Overlap(widgets[i], widgets[j])) << widgets[i].path << " and " << widgets[j].path << " overlap";
}

TEST_P(PhoneLayout, TextIsReadableAndTheHudsFiguresLarger) {
  Reach();
  const Case& c = GetParam();
  if (!c.size.phone()) GTEST_SKIP() << "the desktop keeps its look";
  float ratio = 0;
  const std::vector<Box> texts = List("get texts", true, ratio);
  for (const Box& t : texts) {
    // What lies under the card need not be read.
    if (c.place->inLevel() && c.size.h > c.size.w && t.path.rfind("TurnPhone", 0) != 0) continue;
    EXPECT_GE(t.size * ratio, IsFigure(t.path) ? 16 : 12) << t.path;
    EXPECT_GE(t.x + t.w / 2, 0) << t.path;
    EXPECT_LE(t.x + t.w / 2, c.size.w) << t.path;
    EXPECT_GE(t.y, -0.05f) << t.path;
    EXPECT_LE(t.y + t.h, c.size.h + 0.05f) << t.path;
  }
}

// A desktop of twice the density: a 1280x720 window is 640x360 CSS px, a phone's screen, and gets
// the phone's arrangement at twice the pixels. The ratio is a replay's as well.
TEST(PhoneLayoutRatio, ADenseDesktopWindowIsLaidOutByItsCssSize) {
  App app{Headless()};
  std::ostringstream out;
  Console console{app, out};
  app.Boot();
  std::istringstream in("set screen 1280 720 0.5\nwait 6\nclick BackFromPrfile\nget widgets\nset screen 1280 720 0\n");
  console.Run(in, false);
  const std::string answers = out.str();
  EXPECT_NE(answers.find("MenuUI/MainPanel/play 660 200 600 100\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("ratio 0.5\nend\n"), std::string::npos) << answers;
  EXPECT_NE(answers.find("error: ratio out of range: 0 (0.1 to 10)"), std::string::npos) << answers;
  EXPECT_EQ(InputEvent(input::ScreenSize{1280, 720, 0.5f}).Line(), "set screen 1280 720 0.5");
  EXPECT_EQ(InputEvent(input::ScreenSize{1280, 720}).Line(), "set screen 1280 720");
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  for (Size s : {Size{360, 640}, Size{390, 844}, Size{430, 932}, Size{640, 360}, Size{844, 390}, Size{932, 430}, Size{1280, 720}})
    for (const Place& p : kPlaces) out.push_back({s, &p});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLayout, ::testing::ValuesIn(Cases()), [](const auto& i) {
  return test::CaseName(i.param.place->name, "At", std::to_string(i.param.size.w) + "x" + std::to_string(i.param.size.h));
});

}  // namespace
}  // namespace bg
