/*
 * Plays levels through the same taps and drive inputs a player has, and reports how each play
 * ended. Update chooses by scene name between walking the menus and playing; the first gameplay
 * frame with a new bus reads the level's route and turns stops, signals and the finish into
 * distances along it. While driving, the nearest pending target or a standing car becomes the rest
 * point that the route driver steers and brakes for. PlayWatch works out results separately, from
 * the panels and the Next button, so it does not depend on who is playing. RunAutoplay ties both
 * together: decide, observe, then step the app.
 */
#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "app/stop_signals.h"
#include "app/app.h"
#include "bus/Traffic.h"
#include "menu/MainUIManager.h"
#include "platform/media.h"
#include "platform/object_lookup.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/level_data.h"
#include "scenes/level_world.h"
#include "session/TimerTest.h"
#include "state/level_rules.h"

namespace bg {

namespace {

constexpr float kBusHalfLength = 5.5f;  // bus centre to its front bumper

// Ground position: height is dropped and world z becomes the y of the 2D point, the form in which
// the route is handled here.
Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }

// Depth along the object's z axis; an object without a box collider counts as 4 deep.
float BoxDepth(const GameObject& o) {
  auto* box = o.GetComponent<BoxCollider>();
  return box ? box->size.z : 4;
}

}  // namespace

std::string PlayResult::line() const {
  char buf[200];
  std::snprintf(buf, sizeof buf, "level %d %s %.1f s, %.1f s left, coins %d -> %d", level, result.c_str(), gameSeconds,
                timeLeft, coinsBefore, coinsAfter);
  return buf;
}

// The options are moved into opt_ first, so the body has to read opt_ and not the emptied
// parameter.
Autopilot::Autopilot(App& app, AutopilotOptions options) : app_(app), opt_(std::move(options)) {
  if (opt_.levelsDir.empty()) opt_.levelsDir = LevelsDir();
}

GameObject* Autopilot::Lookup(const std::string& where) const {
  // Whole-scene searches are costly in a town of thousands of objects: each name is looked up
  // once per scene and remembered (as null when absent; scene builders make every object up front).
  auto it = cache_.find(where);
  // Entries are weak, so an object destroyed since the lookup reads as null. It is not searched
  // for again until Update clears the cache.
  if (it != cache_.end()) return it->second.get();
  GameObject* o = ResolveObject(app_.engine(), where);
  cache_[where] = o;
  return o;
}

GameObject* Autopilot::Shown(const std::string& where) const {
  GameObject* o = Lookup(where);
  return o && o->activeInHierarchy() ? o : nullptr;
}

// Says nothing about other things covering the button; Press finds that out when it asks for a tap
// point.
bool Autopilot::Pressable(const std::string& where) const {
  GameObject* o = Shown(where);
  auto* b = o ? o->GetComponent<Button>() : nullptr;
  return b && b->enabled() && b->interactable;
}

// ButtonTapPoint returns the reason a tap is impossible, and an empty reason means `at` was filled
// in. True tells that the tap was sent, not what the game did with it.
bool Autopilot::Press(const std::string& where) {
  GameObject* o = Shown(where);
  auto* b = o ? o->GetComponent<Button>() : nullptr;
  Vec2 at;
  // A player's tap: covered buttons stay out of reach.
  if (!b || !ButtonTapPoint(app_.engine(), *b, where, at).empty()) return false;
  app_.Tap(at);
  return true;
}

// Compares with the vehicle's present inputs, so holding the brake with 0, 0, 1 is routed once and
// then stays quiet while the vehicle keeps those values.
void Autopilot::Steer(VehicleController& vc, float throttle, float steer, float brake) {
  // Through the app's input, as a player's controller would; only changes, to keep recordings small.
  if (vc.throttle != throttle || vc.steer != steer || vc.brake != brake)
    app_.Route(input::Drive{throttle, steer, brake});
}

// Takes effect in GameplayStep once the failed panel shows, and is withdrawn when its menu button
// is pressed or another play begins.
void Autopilot::LeaveFailedPlay() { leaveFailed_ = true; }

// Tests the panels in a fixed order and returns after the first match, so a panel tested earlier
// wins when several are shown. The game's own response to a press brings up the next panel for a
// later frame.
void Autopilot::MenuStep() {
  phase_ = "menu";
  if (!IsLevel(wanted_)) return;
  if (app_.engine().time().timeScale == 0) return;  // an ad's loading countdown is running
  if (Shown("LoadingPanel")) {
    phase_ = "loading";
    return;
  }
  // The profile panel greets a first start; a player closes it once and goes on.
  if (!profileClosed_ && Shown("Profile_Panel")) {
    profileClosed_ = true;
    if (Press("BackFromPrfile")) return;
  }
  if (Shown("LevelPanel")) {
    const std::string word = "level" + std::to_string(wanted_);
    // Level buttons are found by name or by place in the list, which starts at level 2: level 5 is
    // "level5" or LevelBtns[3]. Level 1 has no slot, hence the checks for 2 and up.
    const std::string slot = "LevelBtns[" + std::to_string(wanted_ - 2) + "]";
    if (Pressable(word)) {
      Press(word);
    } else if (wanted_ >= 2 && Pressable(slot)) {
      Press(slot);
    } else if (Shown(word) || (wanted_ >= 2 && Shown(slot))) {
      phase_ = "locked";  // the player has not completed the level before it yet
    }
    return;
  }
  if (Shown("GaragePanel")) {
    // The first bus is free; the start button shows only on a bus the player owns.
    if (Pressable("StartBtn")) Press("StartBtn");
    else Press("left");
    return;
  }
  if (Shown("ModePanel")) {
    Press("ModeOne");
    return;
  }
  if (Shown("MainPanel")) Press("play");
}

// Distance from the route's start to the point on it nearest p. With the route (0,0), (10,0),
// (10,10) and p (12,4), the first segment is 4.47 away and the second 2 away at t 0.4, so the
// result is 10 + 4 = 14. On a tie the earlier segment wins; a route of fewer than two points gives
// 0.
float Autopilot::Along(Vec2 p) const {
  float best = 1e9f, bestAlong = 0, s = 0;
  for (size_t i = 0; i + 1 < route_.size(); ++i) {
    Vec2 a = route_[i], d = route_[i + 1] - route_[i];
    float len = glm::length(d);
    // A segment of no length is treated as its start point, which avoids dividing by zero.
    float t = len > 1e-4f ? std::clamp(glm::dot(p - a, d) / (len * len), 0.0f, 1.0f) : 0;
    float off = glm::length(a + d * t - p);
    if (off < best) best = off, bestAlong = s + t * len;
    s += len;
  }
  return bestAlong;
}

// Resets the state of a play and rebuilds its route, driver and targets. The route must be final
// before the targets are added, because their places are measured along it.
void Autopilot::BeginLevel(Scene& s) {
  level_ = MainUIManager::levelNo;
  bus_ = s.engine().FindWithTag("Player");
  driver_.reset();
  route_.clear();
  targets_.clear();
  startTime_ = endTime_ = briefingShown_ = panelSince_ = -1;
  completeSeen_ = failSeen_ = reported_ = leaveFailed_ = false;
  coinsBefore_ = app_.store().GetInt("coin");
  // A level file that cannot be read is logged and leaves the route empty; no driver is made then,
  // and Drive holds the brake.
  try {
    std::string file = LevelFileName(opt_.levelsDir, level_);
    route_ = ParseLevelWorld(ReadLevelDocument(file), file).route;
  } catch (const std::exception& e) {
    s.engine().log().Error(std::string("autopilot: ") + e.what());
  }
  GameObject* traffic = s.Find("Traffic");
  traffic_ = traffic ? traffic->GetComponent<Traffic>() : nullptr;
  carHold_ = longestCarHold_ = 0;
  // Level numbers start at 1 and the scene's list at 0, so level 3 lives under levels[2].
  GameObject* root = s.Find("levels[" + std::to_string(level_ - 1) + "]");
  if (opt_.hitObstacle && root) {
    // Aim straight through the first obstacle: replace the route around it by the obstacle itself.
    if (GameObject* ob = root->FindDescendant("Obstacle[0]")) {
      Vec2 p = Flat(ob->position());
      float at = Along(p);
      std::vector<Vec2> bent;
      float sAlong = 0;
      bool inserted = false;
      // Route points less than 30 from the obstacle, measured along the route, give way to the
      // obstacle's own position. With points at 0, 20, 40, 60 and 80 and the obstacle at 50, those
      // at 40 and 60 go and the obstacle takes their place.
      for (size_t i = 0; i < route_.size(); ++i) {
        if (i > 0) sAlong += glm::length(route_[i] - route_[i - 1]);
        if (std::abs(sAlong - at) < 30) {
          if (!inserted) bent.push_back(p), inserted = true;
          continue;
        }
        // Covers a sparse route with no point that close: the obstacle goes in before the first
        // point beyond it.
        if (!inserted && sAlong > at) bent.push_back(p), inserted = true;
        bent.push_back(route_[i]);
      }
      route_ = std::move(bent);
    }
  }
  if (route_.size() >= 2) {
    RouteDriver::Tuning tune;
    tune.pace = static_cast<float>(opt_.pace);
    driver_.emplace(route_, tune);
  }

  // restBack is how far before the object's centre the bus's centre should rest, measured against
  // the object's forward direction. This relies on that direction pointing the way the bus
  // travels.
  auto add = [&](GameObject* o, Target::Kind kind, float restBack) {
    Target t;
    t.obj = o;
    t.kind = kind;
    Vec2 fwd = Flat(o->forward());
    // A forward direction that is vertical has no ground part to normalise, so it is left near
    // zero and the rest point stays at the object.
    if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
    t.point = Flat(o->position()) - fwd * restBack;
    t.along = Along(t.point);
    targets_.push_back(t);
  };
  if (root) {
    if (GameObject* stops = root->FindDescendant("ParkingPointsParent"))
      for (GameObject* st : stops->children())
        // Rest with the front a metre inside the stop: the stop holds the bus as soon as it enters.
        add(st, Target::Stop, BoxDepth(*st) / 2 - 1 + kBusHalfLength);
    // Rests with the bumper 1.5 short of the signal's box: for a box 4 deep, 2 + 5.5 + 1.5 = 9
    // before its centre. A stop of that depth gives 2 - 1 + 5.5 = 6.5.
    for (GameObject* o : root->children())
      if (o->CompareTag("SignalBreak")) add(o, Target::Signal, BoxDepth(*o) / 2 + kBusHalfLength + 1.5f);
  }
  if (RulesOf(level_).endsAtFinish())
    if (GameObject* fin = s.Find("FinishLine")) add(fin, Target::Finish, BoxDepth(*fin) / 2 - 1 + kBusHalfLength);
}

void Autopilot::Drive(GameObject& bus, VehicleController& vc) {
  Vec2 pos = Flat(bus.position());
  float here = Along(pos);
  std::optional<Vec2> stopAt;
  float nearest = 1e9f;
  // Finds the pending target with the smallest place along the route. With the bus at 100, a
  // target at 98 still counts and one at 97 does not.
  for (Target& t : targets_) {
    GameObject* o = t.obj.get();
    bool pending = false;
    if (o) {
      switch (t.kind) {
        case Target::Stop:
          if (o->activeInHierarchy()) t.seen = true;
          pending = o->activeInHierarchy();
          break;
        // A signal holds the bus while its box collider is enabled; when the game disables it, the
        // target drops out and the bus drives on.
        case Target::Signal: {
          auto* box = o->GetComponent<BoxCollider>();
          pending = box && box->enabled() && o->activeInHierarchy();
          break;
        }
        case Target::Finish:
          pending = o->activeInHierarchy();
          break;
      }
    }
    // Only what lies ahead on the route (a little behind still counts: the bus may overshoot).
    if (pending && t.along > here - 3 && t.along < nearest) {
      nearest = t.along;
      stopAt = t.point;
    }
  }
  if (!driver_) {
    Steer(vc, 0, 0, 1);
    return;
  }
  // A car standing on the route ahead is waited for like a stop, a few metres behind it.
  bool carAhead = false;
  if (const Traffic* tr = traffic_.get())
    if (std::optional<Vec2> rest = tr->RestBehindCarAhead(45, kBusHalfLength + 3.5f))
      if (!stopAt || glm::length(*rest - pos) < glm::length(*stopAt - pos)) {
        // The car's rest point has no place along the route, so the two candidates are compared by
        // straight-line distance from the bus.
        stopAt = rest;
        carAhead = true;
      }
  const double dt = app_.engine().time().deltaTime;
  // Game time spent nearly still behind a car. It returns to zero as soon as the bus moves or a
  // route target is nearer than the car, while the longest wait is kept for the whole play.
  carHold_ = carAhead && std::abs(vc.forwardSpeed()) < 0.5f ? carHold_ + dt : 0;
  longestCarHold_ = std::max(longestCarHold_, carHold_);
  DriveInput in = driver_->Update(bus.position(), bus.forward(), vc.forwardSpeed(), stopAt);
  Steer(vc, in.throttle, in.steer, in.brake);
  const double now = app_.engine().time().time;
  if (opt_.trace && now - lastTrace_ >= 1) {
    lastTrace_ = now;
    char buf[240];
    std::snprintf(buf, sizeof buf, "t %.0f %s pos %.1f %.1f along %.0f speed %.1f seg %zu stop %s%.0f in %.2f %.2f %.2f\n",
                  now, phase_.c_str(), pos.x, pos.y, here, vc.forwardSpeed(), driver_->segment(), stopAt ? "at " : "none ",
                  stopAt ? nearest : 0.0f, in.throttle, in.steer, in.brake);
    *opt_.trace << buf;
  }
}

// The order of the checks matters: error and end panels come before the briefing, the briefing
// before the door buttons, and driving is what remains when nothing on screen asks for attention.
void Autopilot::GameplayStep(Scene& s, std::optional<PlayResult>& out) {
  Engine& e = app_.engine();
  GameObject* bus = bus_.get();
  if (!bus) {
    BeginLevel(s);
    bus = bus_.get();
  }
  const double now = e.time().time;

  if (Shown("LevelError")) {
    phase_ = "end";
    if (!reported_) {
      reported_ = true;
      PlayResult r;
      r.level = level_;
      r.result = "error";
      r.coinsBefore = r.coinsAfter = coinsBefore_;
      out = r;
    }
    return;
  }

  const bool complete = Shown("levelCompletePanel") != nullptr;
  const bool failed = Shown("levelFailPanel") != nullptr;
  // Time and timer are frozen on the first frame an end panel shows, so waiting to press Next does
  // not change the reported figures.
  if ((complete || failed) && endTime_ < 0) {
    endTime_ = now;
    endLeft_ = TimerTest::Instance ? TimerTest::Instance->timer : 0;
    panelSince_ = now;
  }
  completeSeen_ = completeSeen_ || complete;
  failSeen_ = failSeen_ || failed;
  if (complete || failed) {
    phase_ = "end";
    if (auto* vc = bus ? bus->GetComponent<VehicleController>() : nullptr) Steer(*vc, 0, 0, 1);
    auto result = [&](const char* what) {
      PlayResult r;
      r.level = level_;
      r.result = what;
      // A play that ended before its clock started has startTime_ at -1 and reports 0 seconds.
      r.gameSeconds = startTime_ >= 0 ? endTime_ - startTime_ : 0;
      r.timeLeft = endLeft_;
      r.coinsBefore = coinsBefore_;
      r.coinsAfter = app_.store().GetInt("coin");
      r.bothPanels = completeSeen_ && failSeen_;
      return r;
    };
    // Failure takes precedence: with both panels up the play is reported as failed, and the
    // completed branch below is closed to it.
    if (failed && !reported_) {
      reported_ = true;
      out = result("failed");
    }
    if (failed && leaveFailed_ && Press("levelFailPanel/Menu")) leaveFailed_ = false;
    // A player looks at the reward for a moment before pressing next.
    if (complete && !failed && !reported_ && now - panelSince_ >= 1.0 && Press("levelCompletePanel/Next")) {
      reported_ = true;
      PlayResult r = result("completed");
      out = r;
      // Next leads on to the following level, so the wanted level moves with it. After the last
      // level it becomes 0, and MenuStep presses nothing until Play is called.
      if (level_ < kLevelCount) wanted_ = level_ + 1;
      else wanted_ = 0;
    }
    return;
  }

  if (Shown("TextPanel")) {
    phase_ = "briefing";
    if (briefingShown_ < 0) briefingShown_ = now;
    // Tried again on later frames while the panel stays up, so a tap that could not be made yet is
    // not lost.
    if (now - briefingShown_ >= opt_.briefingWait) Press("ClosePanel");
    return;
  }
  // Reached only with the briefing and end panels gone, so the play's clock excludes reading time.
  if (startTime_ < 0 && TimerTest::Instance && TimerTest::Instance->enabled()) startTime_ = now;

  // Buttons that the stops and the finish door sequence show.
  for (const char* b : {"GateOpenBtn", "GateCloseBtn", "OpenDoorButton", "OpenDoorButton5", "OpenDoorButton8"})
    if (Pressable(b)) {
      phase_ = "stop";
      Press(b);
      return;
    }
  if (!bus) return;
  auto* vc = bus->GetComponent<VehicleController>();
  auto* body = bus->GetComponent<RigidBody>();
  if (!vc) return;
  // The intro of some levels: its camera shows and the driving controls are hidden, so a player
  // watches it before driving.
  if (const Camera* cam = Camera::Current(app_.engine()); cam && cam->gameObject().name() == "CutScene") {
    phase_ = "intro";
    Steer(*vc, 0, 0, 1);
    return;
  }
  // Only the reported phase depends on this; Drive runs either way, so the inputs stay current
  // while the bus is held.
  phase_ = body && body->isKinematic ? "stop" : "driving";
  Drive(*bus, *vc);
}

std::optional<PlayResult> Autopilot::Update() {
  std::optional<PlayResult> out;
  Scene* s = app_.engine().activeScene();
  if (!s) return out;
  GameObject* token = s->roots().empty() ? nullptr : s->roots().front();
  // The scene pointer alone could miss a reload that reuses the same address. The first root
  // object is held weakly and expires with its scene, so a mismatch there also clears the cached
  // lookups.
  if (s != lastScene_ || token != sceneToken_.get()) {
    lastScene_ = s;
    sceneToken_ = token;
    cache_.clear();
  }
  if (s->name() == "GamePlay") {
    profileClosed_ = false;
    GameplayStep(*s, out);
  } else {
    bus_ = nullptr;
    if (s->name() == "MainMenu") MenuStep();
    else phase_ = "loading";
  }
  return out;
}

// Follows the same panels as the autopilot but sends no input. The objects are looked up once for
// a new bus and kept weakly until that bus is gone.
std::optional<PlayResult> PlayWatch::Observe() {
  std::optional<PlayResult> out;
  // Handed over before the scene is looked at, because pressing Next may already have left the
  // gameplay scene.
  if (next_->has_value()) {
    out = **next_;
    next_->reset();
    return out;
  }
  Engine& e = app_.engine();
  Scene* s = e.activeScene();
  if (!s || s->name() != "GamePlay") {
    bus_ = nullptr;
    return out;
  }
  if (!bus_.get()) {
    GameObject* bus = e.FindWithTag("Player");
    if (!bus) return out;
    bus_ = bus;
    text_ = e.Find("TextPanel");
    complete_ = e.Find("levelCompletePanel");
    failed_ = e.Find("levelFailPanel");
    error_ = e.Find("LevelError");
    GameObject* next = complete_.get() ? complete_->FindChild("Next") : nullptr;
    nextButton_ = next ? next->GetComponent<Button>() : nullptr;
    play_ = PlayResult{};
    play_.level = MainUIManager::levelNo;
    play_.coinsBefore = app_.store().GetInt("coin");
    startTime_ = endTime_ = -1;
    completeSeen_ = failSeen_ = reported_ = hooked_ = false;
  }
  auto shown = [](const Weak<GameObject>& w) { return w.get() && w->activeInHierarchy(); };
  const double now = e.time().time;
  if (shown(error_)) {
    if (!reported_) {
      reported_ = true;
      PlayResult r = play_;
      r.result = "error";
      r.coinsAfter = r.coinsBefore;
      out = r;
    }
    return out;
  }
  const bool complete = shown(complete_), failed = shown(failed_);
  if ((complete || failed) && endTime_ < 0) {
    endTime_ = now;
    endLeft_ = TimerTest::Instance ? TimerTest::Instance->timer : 0;
  }
  completeSeen_ = completeSeen_ || complete;
  failSeen_ = failSeen_ || failed;
  auto result = [&](const char* what) {
    PlayResult r = play_;
    r.result = what;
    r.gameSeconds = startTime_ >= 0 ? endTime_ - startTime_ : 0;
    r.timeLeft = endLeft_;
    r.coinsAfter = app_.store().GetInt("coin");
    r.bothPanels = completeSeen_ && failSeen_;
    return r;
  };
  if (complete || failed) {
    if (failed && !reported_) {
      reported_ = true;
      out = result("failed");
    }
    if (complete && !failed && !hooked_ && nextButton_.get()) {
      // The play counts as completed when the player goes on: the coins then are its reward.
      hooked_ = true;
      std::weak_ptr<std::optional<PlayResult>> slot = next_;
      // Time and timer come from the moment the complete panel showed; the handler replaces the
      // coins with their value at the click.
      const PlayResult base = result("completed");
      bool* reported = &reported_;
      Weak<GameObject> bus = bus_;
      nextLink_ = nextButton_->onClick.Connect([slot, base, reported, bus, this] {
        // The slot is owned by the watch, so failing to lock it means the watch is gone. It is
        // therefore tested before the reported flag is read.
        auto s = slot.lock();
        if (!s || !bus.get() || *reported) return;
        *reported = true;
        PlayResult r = base;
        r.coinsAfter = app_.store().GetInt("coin");
        *s = r;
      });
    }
    return out;
  }
  if (shown(text_)) return out;
  if (startTime_ < 0 && TimerTest::Instance && TimerTest::Instance->enabled()) startTime_ = now;
  return out;
}

int RunAutoplay(App& app, const std::string& which, std::ostream& out) {
  const bool all = which == "all";
  // Text that is not a number becomes 0 here and is refused by the range check with status 2.
  const int first = all ? 1 : std::atoi(which.c_str());
  const int last = all ? kLevelCount : first;
  if (first < 1 || last > kLevelCount) {
    out << "autoplay: no level '" << which << "' (1.." << kLevelCount << " or all)\n";
    return 2;
  }
  AutopilotOptions opt;
  if (std::getenv("BUSGAME_AUTOPILOT_TRACE")) opt.trace = &std::cerr;
  opt.pace = app.options().pace;
  Autopilot pilot(app, opt);
  PlayWatch watch(app);  // the lines tell what the screen showed, as a replay of this run tells them
  pilot.Play(first);
  int expected = first, status = 0;
  // Generous: the longest level lasts 500 s plus its bonuses; menus and loading take seconds.
  const double frameTime = app.frameTime();
  // A limit of 900 seconds of game frames for one level, about 54000 at 60 frames a second; the
  // count starts again after each completed level.
  const uint64_t perLevel = static_cast<uint64_t>(900 / frameTime);
  uint64_t frames = 0;
  while (expected <= last && !StopSignal()) {
    if (pilot.phase() == "locked") {
      out << "level " << expected << " is locked: complete level " << expected - 1 << " first\n";
      return 1;
    }
    auto r = pilot.Update();
    // Observed before the autopilot's result is acted on, since the breaks below would otherwise
    // end the loop with the last play's line unprinted.
    if (auto w = watch.Observe()) {
      out << w->line() << '\n';
      if (!out.flush()) {
        std::cerr << "busgame: the autoplay's results cannot be written\n";
        return 2;
      }
    }
    if (r) {
      // A play that showed both end panels counts as a failure even when it was completed, and the
      // run stops there instead of going on to later levels.
      if (r->result != "completed" || r->bothPanels) {
        status = 1;
        break;
      }
      ++expected;
      frames = 0;
      if (!all) break;
    }
    app.Step();
    if (++frames > perLevel) {
      out << "level " << expected << " stuck in phase " << pilot.phase() << '\n';
      status = 1;
      break;
    }
  }
  return status;
}

}  // namespace bg
