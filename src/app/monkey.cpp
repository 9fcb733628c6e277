/*
 * Plays the app with seeded random actions and checks the game's state as it goes. Act notes the
 * action in the recording, tells the watch, performs a press, a drive, a wait or a restart, and
 * then runs some frames; after each frame the watch compares the state with what it last saw.
 * MonkeyWatch needs no Monkey: it works from its three notifications, so a replay can drive it
 * too. The action, frame and play counts live in the watch, and stats() copies them over before
 * they are reported.
 */
#include "app/monkey.h"

#include <algorithm>
#include <ostream>

#include "ads/AdsController.h"
#include "app/app.h"
#include "menu/MainUIManager.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace bg {

MonkeyWatch::MonkeyWatch(App& app) : app_(app) {
  lastCoin_ = app_.store().GetInt("coin");
  lastLevels_ = app_.store().GetInt("levels");
}

void MonkeyWatch::Violation(const std::string& what) {
  violations_.push_back("action " + std::to_string(actions_) + ", frame " + std::to_string(frames_) + ": " + what);
}

void MonkeyWatch::Action() {
  ++actions_;
  WatchCovers();
}

void MonkeyWatch::AfterFrame() {
  ++frames_;
  Check();
}

void MonkeyWatch::AfterRestart() {
  // Forgets the play so that the next GamePlay check looks its objects up again and counts a new
  // play. The coin and level values stay, because saves outlive a restart and must still agree.
  play_ = nullptr;
  Check();
}

void MonkeyWatch::Check() {
  Engine& e = app_.engine();
  const int coin = app_.store().GetInt("coin");
  if (coin != lastCoin_) {
    const int d = coin - lastCoin_;
    const bool allowed = d == 1000 || d == 1500 || d == 2000 || d == -5000 || d == -10000 || d == -15000 ||
                         d == MainUIManager::ScoreReward;
    if (!allowed) Violation("\"coin\" changed by " + std::to_string(d));
    // Updated after a breach as well, so one wrong change is reported once and not again at every
    // later check.
    lastCoin_ = coin;
  }
  const int levels = app_.store().GetInt("levels");
  if (levels < lastLevels_) Violation("\"levels\" went down from " + std::to_string(lastLevels_) + " to " + std::to_string(levels));
  lastLevels_ = levels;

  Scene* s = e.activeScene();
  const std::string scene = s ? s->name() : "";
  if (scene == "MainMenu" && (MainUIManager::carNumber < 1 || MainUIManager::carNumber > 4))
    Violation("carNumber is " + std::to_string(MainUIManager::carNumber) + " in the menu");

  if (scene == "GamePlay") {
    // A new play: the session controller's object is another one (looked up once per play, since
    // whole-scene searches are costly).
    if (!play_.get() || &play_->scene() != s) {
      play_ = e.Find("GamePlay");
      completePanel_ = e.Find("levelCompletePanel");
      failPanel_ = e.Find("levelFailPanel");
      completeSeen_ = failSeen_ = bothReported_ = false;
      ++plays_;
    }
    auto shown = [](const Weak<GameObject>& w) {
      GameObject* o = w.get();
      return o && o->activeInHierarchy();
    };
    // The flags stick for the whole play, so the two panels need not be visible together: one
    // shown at frame 10 and the other at frame 50 still count as both.
    completeSeen_ = completeSeen_ || shown(completePanel_);
    failSeen_ = failSeen_ || shown(failPanel_);
    if (completeSeen_ && failSeen_ && !bothReported_) {
      bothReported_ = true;
      Violation("level " + std::to_string(MainUIManager::levelNo) + " showed both the complete and the failed panel");
    }
  }

  // Unlike the panel check, this one has no memory: a wrong time scale adds a violation at each
  // check for as long as it lasts.
  const bool countdown = AdsController::Instance && AdsController::Instance->runningCountdowns() > 0;
  if (!countdown && e.time().timeScale != 1)
    Violation("time scale is " + std::to_string(e.time().timeScale) + " with no ad countdown running");
}

void MonkeyWatch::WatchCovers() {
  // A widget that keeps covering a button for many actions is a panel the player cannot close. It is
  // known by its path, so an app restart that brings the same panel back does not end the count.
  std::vector<std::string> now;
  for (const Covered& c : CoveredButtons(app_.engine()))
    if (c.byObject && std::find(now.begin(), now.end(), c.byObject->Path()) == now.end()) now.push_back(c.byObject->Path());
  // Rebuilt from the paths covering now, so a path that is absent at one action loses its count. A
  // panel first seen at action 100 is reported at action 700, when the difference reaches
  // kStuckActions, and not again while it stays.
  std::vector<Cover> kept;
  for (const std::string& path : now) {
    auto it = std::find_if(covers_.begin(), covers_.end(), [&](const Cover& c) { return c.path == path; });
    Cover c = it == covers_.end() ? Cover{path, actions_, false} : *it;
    if (!c.reported && actions_ - c.since >= kStuckActions) {
      c.reported = true;
      Violation("stuck on a panel for " + std::to_string(actions_ - c.since) + " actions: '" + path +
                "' covers buttons that cannot be reached");
    }
    kept.push_back(c);
  }
  covers_ = std::move(kept);
}

Monkey::Monkey(App& app, uint32_t seed) : app_(app), rng_(seed), watch_(app) {}

const MonkeyStats& Monkey::stats() {
  stats_.actions = watch_.actions();
  stats_.frames = watch_.frames();
  stats_.plays = watch_.plays();
  stats_.violations = watch_.violations();
  return stats_;
}

void Monkey::Frame() {
  app_.Step();
  watch_.AfterFrame();
  if (app_.engine().quitRequested()) Restart();  // the player quit the game; they start it again
}

void Monkey::Restart() {
  app_.Restart();
  ++stats_.restarts;
  watch_.AfterRestart();
}

void Monkey::PressRandomButton() {
  // A player's tap: only what a tap at its centre reaches.
  std::vector<Button*> pressable = ReachableButtons(app_.engine());
  // Nothing is drawn from rng_ here, so the random sequence also depends on what the game shows.
  // The return also keeps size() - 1 below from wrapping round.
  if (pressable.empty()) return;
  Button* b = pressable[std::uniform_int_distribution<size_t>(0, pressable.size() - 1)(rng_)];
  Vec2 at;
  if (ButtonTapPoint(app_.engine(), *b, b->gameObject().name(), at).empty()) app_.Tap(at);
  ++stats_.presses;
}

void Monkey::DriveRandomly() {
  if (!VehicleController::Main(app_.engine())) return;
  std::uniform_real_distribution<float> u(-1, 1);
  // Separate declarators fix the order of the draws: throttle, steer, brake. Negative brake draws
  // become 0, so about half of the drives do not brake.
  const float throttle = u(rng_), steer = u(rng_), brake = std::max(0.0f, u(rng_));
  app_.Route(input::Drive{throttle, steer, brake});
  ++stats_.drives;
}

void Monkey::Act() {
  // Recorded before anything happens, so that a replay tells its own watch about the action at the
  // same point between the frames.
  app_.Record("action");
  watch_.Action();
  // Out of 1000 values, 0 to 4 restart (0.5%), 5 to 599 press (59.5%), 600 to 799 drive (20%) and
  // 800 to 999 wait (20%).
  const int pick = std::uniform_int_distribution<int>(0, 999)(rng_);
  int frames = 1;
  if (pick < 5) {
    // The app quits and starts again: process-wide state reset, saves kept.
    Restart();
    frames = std::uniform_int_distribution<int>(1, 30)(rng_);
  } else if (pick < 600) {
    PressRandomButton();
    frames = std::uniform_int_distribution<int>(1, 20)(rng_);
  } else if (pick < 800) {
    DriveRandomly();
    frames = std::uniform_int_distribution<int>(10, 120)(rng_);
  } else {
    ++stats_.waits;
    frames = std::uniform_int_distribution<int>(30, 300)(rng_);
  }
  for (int i = 0; i < frames; ++i) Frame();
}

int RunMonkey(App& app, int actions, std::ostream& out) {
  Monkey m(app, app.options().seed);
  m.Run(actions);
  const MonkeyStats& st = m.stats();
  out << "monkey: " << st.actions << " actions (" << st.presses << " presses, " << st.drives << " drives, " << st.waits
      << " waits, " << st.restarts << " restarts), " << st.frames << " frames, " << st.plays << " plays, "
      << st.violations.size() << " violations\n";
  for (const std::string& v : st.violations) out << "violation: " << v << '\n';
  return st.violations.empty() ? 0 : 1;
}

}  // namespace bg
