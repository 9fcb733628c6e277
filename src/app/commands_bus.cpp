/*
 * Gives the console commands and variables that report on the running bus and operate it: its stop
 * service, passengers, route guide, driving record, traffic, doors and rewards. The bus and the
 * reward controller are looked up through their static instances each time a command runs, so
 * registration works before a level starts, and commands that need them fail with an error until
 * one does. Reports print one line or a list closed by "end", while actions call the game's own
 * methods and, where there is a result, read it back afterwards. The door and passenger flags are
 * static members and can be reached without a bus.
 */
#include "app/commands.h"

#include <cstdio>
#include <utility>
#include <string>

#include "app/console.h"
#include "bus/PlayerBusManager.h"
#include "bus/RewardController.h"
#include "bus/DriveJudge.h"
#include "bus/RouteGuide.h"
#include "bus/Traffic.h"
#include "bus/passenger.h"
#include "bus/passenger_Drop.h"
#include "platform/engine.h"

namespace bg {

namespace {

// Turns a missing bus into a console error, so callers can use the reference without a null test.
// Take it anew in each command and do not store it, since the instance belongs to the level being
// played.
PlayerBusManager& RunningBus() {
  if (!PlayerBusManager::Instance) throw ConsoleError("no bus is running (start a level first)");
  return *PlayerBusManager::Instance;
}

// Gives the same error text as RunningBus, though it tests a different object: a bus may exist
// while this one is missing.
RewardController& RunningRewards() {
  if (!RewardController::Instance) throw ConsoleError("no bus is running (start a level first)");
  return *RewardController::Instance;
}

// Both lambdas keep the raw pointer, so the bool must live as long as the console's variable. The
// callers below pass static members, which satisfies that.
ConsoleVar Flag(bool* f) {
  return ConsoleVar{[f] { return Console::Bool(*f); },
                    [f](const std::string& s) { *f = Console::ParseBool(s, "stop flag"); }};
}

// What a passenger is doing: waiting, boarding, seated, alighting or gone.
std::string PassengerState(const PlayerBusManager& bus, GameObject& p) {
  // The order of the tests decides the answer. An inactive object is gone whatever components it
  // has, and an enabled passenger_Drop wins over an enabled passenger.
  if (!p.activeSelf()) return "gone";
  auto* board = p.GetComponent<passenger>();
  auto* off = p.GetComponent<passenger_Drop>();
  if (off && off->enabled()) return "alighting";
  if (board && board->enabled()) return "boarding";
  // Seated needs both conditions: no passenger component left and a place under the bus. A
  // passenger that still has that component, but disabled, is reported as waiting even when it is
  // under the bus.
  if (!board && p.IsChildOf(&bus.gameObject())) return "seated";
  return "waiting";
}

}  // namespace

void RegisterBusCommands(Console& c) {
  c.RegisterVar("PlayerBusManager.isGate_1", Flag(&PlayerBusManager::isGate_1));
  c.RegisterVar("PlayerBusManager.isPick", Flag(&PlayerBusManager::isPick));
  c.RegisterVar("PlayerBusManager.isDrop", Flag(&PlayerBusManager::isDrop));
  c.RegisterVar("PlayerBusManager.isGateClose", Flag(&PlayerBusManager::isGateClose));
  // The empty second function makes the variable read-only, because "set var" refuses one without
  // a setter. Reading it throws while no reward controller exists.
  c.RegisterVar("RewardController.Counter", ConsoleVar{[] { return Console::Number(RunningRewards().Counter); }, {}});

  c.Register({"bus"}, Recorded::No, "bus  - the stop service: flags, boarding and alighting ranges, passengers, stops, fuel (off outside level 7), bus frozen, pickup count",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus");
               PlayerBusManager& b = RunningBus();
               // The gauge only runs where it is shown (mission level 7).
               bool gauge = b.Fill && b.FuelImage && b.FuelImage->activeSelf();
               std::string line = "isGate_1=" + Console::Bool(PlayerBusManager::isGate_1) +
                                  " isPick=" + Console::Bool(PlayerBusManager::isPick) +
                                  " isDrop=" + Console::Bool(PlayerBusManager::isDrop) +
                                  " isGateClose=" + Console::Bool(PlayerBusManager::isGateClose) +
                                  " pick=" + std::to_string(b.startIndex) + ".." + std::to_string(b.endIndex) +
                                  " drop=" + std::to_string(b.startIndex2) + ".." + std::to_string(b.endIndex2) +
                                  " passengers=" + std::to_string(b.pass().size()) +
                                  " stops=" + std::to_string(b.ParkingPoint().size()) +
                                  " fuel=" + (gauge ? Console::Number(b.Fill->fillAmount) : std::string("off")) +
                                  " kinematic=";
               // The body is looked for on Player when that is set and otherwise on the bus object
               // itself. Without a RigidBody the line says kinematic=none.
               auto* body = (b.Player ? b.Player.get() : &b.gameObject())->GetComponent<RigidBody>();
               line += body ? Console::Bool(body->isKinematic) : "none";
               // Tests the instance directly instead of calling RunningRewards, which would throw
               // and lose the whole line for the sake of one value.
               if (RewardController::Instance) line += " counter=" + std::to_string(RewardController::Instance->Counter);
               con.Print(line);
             });
  c.Register({"get", "guide"}, Recorded::No,
             "get guide  - the route guide's target, the straight and the along-the-route distance to it in metres and the "
             "degrees between the arrow and the road ahead (ParkingPoint[0] 184.2 route 230.5 angle 12), or none",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get guide");
               RouteGuide* g = RunningBus().gameObject().GetComponent<RouteGuide>();
               // A bus without a guide and a guide without a target both end up as null here and
               // print "none".
               GameObject* t = g ? g->target() : nullptr;
               if (!t) {
                 con.Print("none");
                 return;
               }
               char buf[96];
               // Distances get one decimal and the angle none. The object's name is added outside
               // the buffer, so its length cannot cut the numbers short.
               std::snprintf(buf, sizeof buf, "%.1f route %.1f angle %.0f", g->distance(), g->routeDistance(), g->roadAngle());
               con.Print(t->name() + " " + buf);
             });
  c.Register({"get", "drive"}, Recorded::No,
             "get drive  - what the judge of the drive counted in this play: redLights N pavement N fastStops N hardBrakes N "
             "contacts N stops N",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get drive");
               DriveJudge* j = RunningBus().gameObject().GetComponent<DriveJudge>();
               if (!j) throw ConsoleError("the bus has no judge of the drive");
               con.Print(j->record().Line());
             });
  // The judge's counts, each as a variable: DriveJudge.redLights and the others.
  using Count = int DriveRecord::*;
  // Each row pairs a printed name with a pointer to the matching field of DriveRecord, so the loop
  // can build all the variables with the same code. A new count needs one more row.
  const std::pair<const char*, Count> counts[] = {{"redLights", &DriveRecord::redLights},   {"pavement", &DriveRecord::pavement},
                                                  {"fastStops", &DriveRecord::fastStops},   {"hardBrakes", &DriveRecord::hardBrakes},
                                                  {"contacts", &DriveRecord::contacts},     {"stops", &DriveRecord::stops},
                                                  {"unservedStops", &DriveRecord::unservedStops}};
  for (const auto& [field, member] : counts) {
    const std::string name = std::string("DriveJudge.") + field;
    // Finds the judge again at every read or write and captures nothing, so a variable registered
    // once keeps working when another level brings another bus.
    auto judge = [] {
      DriveJudge* j = RunningBus().gameObject().GetComponent<DriveJudge>();
      if (!j) throw ConsoleError("the bus has no judge of the drive");
      return j;
    };
    // The member pointer is copied into the lambda under a new name, because the loop's binding is
    // gone by the time the variable is used.
    c.RegisterVar(name, ConsoleVar{[judge, m = member] { return Console::Number(judge()->record().*m); },
                                   [judge, m = member, name](const std::string& v) {
                                     // Changes one count in a copy of the record and hands the
                                     // whole record back, so the other counts keep their values.
                                     // The number must lie in 0 to 10000, and the cast drops any
                                     // fraction: 2.7 is stored as 2.
                                     DriveRecord r = judge()->record();
                                     r.*m = static_cast<int>(Console::InRange(Console::ParseNumber(v, name), 0, 10000, name, v));
                                     judge()->SetRecord(r);
                                   }});
  }
  c.Register({"get", "traffic"}, Recorded::No,
             "get traffic  - the moving cars of the level, one line each: NAME X Z KMH (Car[0] 12.5 -3.0 38), then end",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get traffic");
               // Called only for its check: without a bus the command must fail and not print an
               // empty list.
               RunningBus();
               GameObject* o = con.engine().Find("Traffic");
               // A level without the Traffic object, or with one lacking the component, is not an
               // error; it just prints "end".
               if (const Traffic* t = o ? o->GetComponent<Traffic>() : nullptr)
                 for (const Traffic::Car& c : t->cars()) {
                   const GameObject* body = c.body.get();
                   // A car may be listed while its body object no longer exists; it has no name to
                   // print, so it is skipped.
                   if (!body) continue;
                   char buf[96];
                   // The position is two-dimensional, so its y fills the Z column. The speed is in
                   // metres per second and 3.6 turns it into km/h: 10 prints as 36.
                   std::snprintf(buf, sizeof buf, " %.1f %.1f %.0f", c.pos.x, c.pos.y, c.speed * 3.6f);
                   con.Print(body->name() + buf);
                 }
               con.Print("end");
             });
  c.Register({"bus", "passengers"}, Recorded::No, "bus passengers  - each passenger of the level: index, name, state, then end",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus passengers");
               PlayerBusManager& b = RunningBus();
               // Boarded passengers ride under the bus and alighted ones under the scene root, so the
               // group alone no longer lists them all: walk the walkers' slots instead.
               for (size_t i = 0; i < b.pass().size(); ++i) {
                 GameObject* p = nullptr;
                 // The boarding walker is tried first and the alighting one in the same slot
                 // second. Both lists are read with the same index, so pass_Drop() needs a slot
                 // for every empty one in pass().
                 if (auto* w = b.pass()[i].get()) p = &w->gameObject();
                 else if (auto* d = b.pass_Drop()[i].get()) p = &d->gameObject();
                 // With neither walker left there is no object to take a name from, so "?" keeps
                 // the index column complete.
                 if (!p) {
                   con.Print(std::to_string(i) + " ? gone");
                   continue;
                 }
                 con.Print(std::to_string(i) + " " + p->name() + " " + PassengerState(b, *p));
               }
               con.Print("end");
             });
  c.Register({"bus", "open"}, Recorded::Yes, "bus open  - GateOpen_1, as the open-doors button does",
             [](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus open");
               RunningBus().GateOpen_1();
             });
  c.Register({"bus", "close"}, Recorded::Yes, "bus close  - GateClose_1, as the close-doors button does",
             [](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus close");
               RunningBus().GateClose_1();
             });
  c.Register({"bus", "traffic"}, Recorded::Yes, "bus traffic  - shows the traffic message for 2 s (loadTrafficMsg)",
             [](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus traffic");
               PlayerBusManager& b = RunningBus();
               // The message is a sequence, so it is handed to the bus under its name instead of
               // being run inside the command.
               b.StartSequence("loadTrafficMsg", b.loadTrafficMsg());
             });
  c.Register({"bus", "dilog"}, Recorded::Yes, "bus dilog  - plays one of the four spoken lines at random; prints which (1..4)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus dilog");
               PlayerBusManager& b = RunningBus();
               // The line must be played first, since lastDilog() reports the choice this call has
               // just made.
               b.random_dilogs();
               con.Print(std::to_string(b.lastDilog()));
             });
  c.Register({"bus", "oil"}, Recorded::Yes, "bus oil  - the oil charge (OilCashDeducted); prints the saved cash",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus oil");
               // The charge comes before the read, so the printed cash is the balance after it.
               RunningRewards().OilCashDeducted();
               con.Print(std::to_string(con.engine().store().GetInt("cash")));
             });
  c.Register({"bus", "indicator"}, Recorded::Yes, "bus indicator  - toggles the indicator (IndicaterSoundPlay); prints on or off",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "bus indicator");
               RewardController& r = RunningRewards();
               // Toggles first and then reads the state back, so the word printed is the new
               // state.
               r.IndicaterSoundPlay();
               con.Print(r.indicaterBool() ? "on" : "off");
             });
}

}  // namespace bg
