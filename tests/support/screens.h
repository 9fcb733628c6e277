#pragma once
// Every screen a player reaches, and the console lines that take a fresh start there at a screen
// size: the phone layout's and the languages' tests walk these places.
#include <algorithm>
#include <string>

namespace bg::test {

struct ScreenSize {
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
  const char* then = "";  // console lines once the complete panel shows (AfterCompletion)
  int level = 1;          // the level played (opened in the save first)
  const char* inPlay = "";  // console lines run once driving
  bool inLevel() const { return mode >= 0 || complete; }
};

inline const char* const kToLevel =
    "click MainPanel/play\nclick ModeOne\nwait 6\nclick StartBtn\nclick level1\nwait 4\n";
inline const char* const kDriving = "click ClosePanel\nwait 12\n";

inline const Place kPlaces[] = {
    {"Profile", ""},
    {"Menu", "click BackFromPrfile\n"},
    {"Settings", "click BackFromPrfile\nclick MainPanel/setting\n"},
    {"MoreSettings", "click BackFromPrfile\nclick MainPanel/setting\nclick SettingsPanel/MoreSettings\n"},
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
    {"Captions", "click BackFromPrfile\n", 0},
    {"Paused", "click BackFromPrfile\n", 0},
    {"Failed", "click BackFromPrfile\n", 0},
    {"Completed", "click BackFromPrfile\n", -1, true},
    // What became of the picture shows under the panel (a run that keeps nothing on disk: the longer text).
    {"PictureAskedFor", "click BackFromPrfile\n", -1, true, "click levelCompletePanel/SavePicture\n"},
    // Every mark of the stars' breakdown at once.
    {"CompletedPoorly", "click BackFromPrfile\n", -1, true, "", 1,
     "set var DriveJudge.redLights 1\nset var DriveJudge.pavement 2\nset var DriveJudge.contacts 1\n"
     "set var DriveJudge.hardBrakes 1\nset var DriveJudge.fastStops 1\nset var TimerTest.isTimer false\n"
     "set var DriveJudge.unservedStops 1\nset var TimerTest.timer 3\n"},
    {"HudFuel", "click BackFromPrfile\n", 0, false, "", 7},
};

// The console lines from a booted, fresh start to `place` at `size` (without completing the level:
// a completed place's caller calls GamePlay::LevelComplete and waits 8 s after them).
inline std::string ScriptTo(const Place& place, ScreenSize size) {
  std::string script = "set screen " + std::to_string(size.w) + " " + std::to_string(size.h) + "\n";
  const std::string name = place.name;
  if (name == "Captions") script += "set save Captions int 1\n";
  if (place.level > 1) script += "set save levels int " + std::to_string(place.level) + "\n";
  for (const char* f : {"interstitial", "rewarded", "rewardedinterstitial", "appopen", "banner"})
    script += std::string("set ads ") + f + " fill off\n";
  script += "wait 6\n";
  script += place.script;
  if (place.inLevel()) {
    // Levels are played sideways on a phone: the way there is taken so, then the screen is set.
    script += "set screen " + std::to_string(std::max(size.w, size.h)) + " " + std::to_string(std::min(size.w, size.h)) + "\n";
    if (place.level > 1) {
      std::string to = kToLevel;
      // The levels' buttons open from the save a frame after the screen shows.
      to.replace(to.find("click level1"), 12, "step 1\nclick LevelBtns[" + std::to_string(place.level - 2) + "]");
      script += to;
    } else {
      script += kToLevel;
    }
    if (name != "Briefing") script += kDriving;
    if (place.mode >= 0) script += "set var Vehicle.mode " + std::to_string(place.mode) + "\nstep 2\n";
    if (name == "AtAStop") script += "enter levels[0]/ParkingPointsParent/ParkingPoint[0]\nwait 1\n";
    // Three captions at once: the indicator, the horn held and the stop's chime.
    if (name == "Captions")
      script += "click IndicaterSoundPlay\nkey down h\nenter levels[0]/ParkingPointsParent/ParkingPoint[0]\nstep\n";
    script += place.inPlay;
    if (name == "Paused") script += "click Pause\nwait 7\n";
    if (name == "Failed") script += "set var TimerTest.timer 0\nwait 8\n";
    script += "set screen " + std::to_string(size.w) + " " + std::to_string(size.h) + "\nstep 2\n";
  }
  return script;
}

// A completed place's `then`, asked sideways as levels are played on a phone, back at `size` after.
inline std::string AfterCompletion(const Place& place, ScreenSize size) {
  if (!*place.then) return "";
  return "set screen " + std::to_string(std::max(size.w, size.h)) + " " + std::to_string(std::min(size.w, size.h)) +
         "\nstep 2\n" + place.then + "set screen " + std::to_string(size.w) + " " + std::to_string(size.h) + "\nstep 2\n";
}

}  // namespace bg::test
