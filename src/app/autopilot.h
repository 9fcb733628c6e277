#pragma once
// Plays the game the way a player would: only by pressing the buttons the screen shows (menu,
// briefing, door buttons, end screen) and by driving the bus with its vehicle inputs along the
// level's route, stopping at stops, red signals and the finish line. It never moves the bus itself.
//
// Call Update() once per frame before the engine's tick; it looks at the current scene and does at
// most one button press per frame.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/route_driver.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace bg {

class App;
class Traffic;
class VehicleController;

struct AutopilotOptions {
  std::string levelsDir;     // where the route of each level is read ("" = the shipped levels)
  bool hitObstacle = false;  // steer through the level's first obstacle (a careless driver)
  double briefingWait = 0;   // seconds to let the briefing type before pressing its close button
  std::ostream* trace = nullptr;  // once a game second: phase, position, speed, the stop aimed at
  double pace = 1;                // 0 < pace <= 1: top speed and cornering speed times pace
};

// One finished play.
struct PlayResult {
  int level = 0;
  std::string result;        // "completed", "failed", "error" (the level could not be played)
  double gameSeconds = 0;    // game time from the briefing's close to the end panel
  double timeLeft = 0;       // the level timer when the end panel showed
  int coinsBefore = 0, coinsAfter = 0;
  bool bothPanels = false;   // the complete and the failed panel were both shown in this play
  std::string line() const;  // "level 3 completed 212.4 s, 207.6 s left, coins 1000 -> 2500"
};

// Watches plays as they go, by what the screen shows, and tells each one's result: the autopilot's
// report, and a replay's. Call Observe() after every frame.
class PlayWatch {
 public:
  explicit PlayWatch(App& app) : app_(app), next_(std::make_shared<std::optional<PlayResult>>()) {}
  // A play that ended since the last call: failed (the failed panel showed), completed (next was
  // pressed on the complete panel) or error (the level could not be built).
  std::optional<PlayResult> Observe();

 private:
  App& app_;
  Weak<GameObject> bus_;  // expires with the gameplay scene: a new play
  Weak<GameObject> text_, complete_, failed_, error_;
  Weak<Button> nextButton_;
  PlayResult play_;
  double startTime_ = -1, endTime_ = -1, endLeft_ = 0;
  bool completeSeen_ = false, failSeen_ = false, reported_ = false, hooked_ = false;
  // Set by the next button's handler, which may outlive this watch (it holds it weakly).
  std::shared_ptr<std::optional<PlayResult>> next_;
  Connection nextLink_;  // the Next button's handler, which ends with this
};

class Autopilot {
 public:
  Autopilot(App& app, AutopilotOptions options = {});

  // Plays `level` next (entered through the menu, or reached by the end screen's next).
  void Play(int level) { wanted_ = level; }
  // One frame of decisions; returns a result on the frame a play ended (after pressing next on the
  // complete panel, or when the failed panel shows).
  std::optional<PlayResult> Update();
  // After a failure the autopilot leaves the failed panel alone; this lets it press the panel's
  // menu button and go on with another Play().
  void LeaveFailedPlay();

  // What it is doing, for logs and tests: "menu", "locked" (the wanted level's button is locked),
  // "loading", "briefing", "driving", "stop", "end".
  const std::string& phase() const { return phase_; }
  // The longest the bus stood held behind a car in this play (seconds): it waits for a car standing
  // on its route ahead as for a stop.
  double longestCarHold() const { return longestCarHold_; }

 private:
  struct Target {
    Weak<GameObject> obj;
    enum Kind { Stop, Signal, Finish } kind = Stop;
    Vec2 point{0, 0};  // where the bus's centre comes to rest
    float along = 0;   // its place on the route
    bool seen = false; // a stop was shown (stops are hidden once served)
  };

  void MenuStep();
  void GameplayStep(Scene& s, std::optional<PlayResult>& out);
  void BeginLevel(Scene& s);
  void Drive(GameObject& bus, VehicleController& vc);
  float Along(Vec2 p) const;
  bool Press(const std::string& where);
  void Steer(VehicleController& vc, float throttle, float steer, float brake);
  bool Pressable(const std::string& where) const;
  GameObject* Shown(const std::string& where) const;
  GameObject* Lookup(const std::string& where) const;

  App& app_;
  AutopilotOptions opt_;
  int wanted_ = 0;
  std::string phase_ = "menu";
  // The play in progress.
  int level_ = 0;
  Weak<GameObject> bus_;  // expires with the gameplay scene, so a reload starts a new play
  std::optional<RouteDriver> driver_;
  std::vector<Vec2> route_;
  std::vector<Target> targets_;
  double startTime_ = -1;   // game time when the briefing closed
  double endTime_ = -1;
  double endLeft_ = 0;
  double briefingShown_ = -1;
  int coinsBefore_ = 0;
  bool completeSeen_ = false, failSeen_ = false;
  bool reported_ = false;
  double panelSince_ = -1;
  bool leaveFailed_ = false;
  bool profileClosed_ = false;
  double lastTrace_ = -1;
  Weak<Traffic> traffic_;
  double carHold_ = 0, longestCarHold_ = 0;
  // Objects by name in the current scene; cleared when another scene is loaded.
  mutable std::map<std::string, Weak<GameObject>> cache_;
  const Scene* lastScene_ = nullptr;
  Weak<GameObject> sceneToken_;
};

// Runs --autoplay LEVEL|all headless: one line per level on `out`; exit status 0 when every play
// was completed.
int RunAutoplay(App& app, const std::string& which, std::ostream& out);

}  // namespace bg
