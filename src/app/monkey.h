#pragma once
// A seeded random player: presses any button that is shown and pressable, drives the bus at random,
// lets time pass and now and then restarts the app (process-wide state reset, saves kept). After
// every frame it checks what must always hold and records each breach:
//   - "coin" changes only by a completion reward (1000, 1500, 2000), a bus purchase (5000, 10000,
//     15000) or the rewarded-video offer (MainUIManager::ScoreReward);
//   - "levels" never goes down;
//   - MainUIManager::carNumber stays in 1..4 while the menu runs;
//   - a play never shows both the complete and the failed panel;
//   - the time scale is 1 whenever no ad countdown runs;
//   - no widget covers a button for kStuckActions actions in a row (a panel that cannot be closed).
// Its presses are a player's taps: only buttons that a tap at their centre reaches.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/stop_signals.h"
#include "platform/object.h"

namespace bg {

class App;

struct MonkeyStats {
  int actions = 0, presses = 0, drives = 0, waits = 0, restarts = 0;
  uint64_t frames = 0;
  int plays = 0;  // gameplay scenes entered
  std::vector<std::string> violations;  // "action 17, frame 2301: ..."; empty when all held
};

// What must always hold, checked after every frame, with each breach recorded ("action 17, frame
// 2301: ..."): the monkey's checks, and a replay's of a monkey run.
class MonkeyWatch {
 public:
  explicit MonkeyWatch(App& app);
  void Action();        // an action begins (the count of actions that a panel covers buttons for)
  void AfterFrame();    // a frame ran
  void AfterRestart();  // the app was started again
  const std::vector<std::string>& violations() const { return violations_; }
  int actions() const { return actions_; }
  uint64_t frames() const { return frames_; }
  int plays() const { return plays_; }
  static constexpr int kStuckActions = 600;

 private:
  void Check();
  void WatchCovers();
  void Violation(const std::string& what);

  App& app_;
  int actions_ = 0;
  uint64_t frames_ = 0;
  int plays_ = 0;
  std::vector<std::string> violations_;
  int lastCoin_ = 0, lastLevels_ = 0;
  Weak<GameObject> play_;  // the session controller's object of the play being watched
  Weak<GameObject> completePanel_, failPanel_;
  bool completeSeen_ = false, failSeen_ = false, bothReported_ = false;
  // What covers a button, and since which action it has without a break.
  struct Cover {
    std::string path;
    int since = 0;
    bool reported = false;
  };
  std::vector<Cover> covers_;
};

class Monkey {
 public:
  Monkey(App& app, uint32_t seed);

  // One random action followed by the frames it lasts, checking after every frame.
  void Act();
  void Run(int actions) {
    for (int i = 0; i < actions && !StopSignal(); ++i) Act();
  }
  const MonkeyStats& stats();

 private:
  void Frame();
  void Restart();
  void PressRandomButton();
  void DriveRandomly();

  App& app_;
  std::mt19937 rng_;
  MonkeyStats stats_;
  MonkeyWatch watch_;

 public:
  static constexpr int kStuckActions = MonkeyWatch::kStuckActions;
};

// Runs --monkey N (seed from the app's options) headless; prints a summary and every breach;
// exit status 0 when nothing was breached.
int RunMonkey(App& app, int actions, std::ostream& out);

}  // namespace bg
