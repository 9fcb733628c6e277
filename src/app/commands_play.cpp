// The autopilot and the monkey, as console commands and as the --autoplay / --monkey run modes.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/app.h"
#include "app/autopilot.h"
#include "app/commands.h"
#include "app/console.h"
#include "app/monkey.h"
#include "state/level_rules.h"

namespace bg {

namespace {

// A million actions take about an hour; more is a typo, not a test.
constexpr int kMaxMonkeyActions = 1000000;

int RunPlayModes(App& app, Console& console) {
  const AppOptions& o = app.options();
  if (!o.autoplay.empty()) return RunAutoplay(app, o.autoplay, console.out());
  return RunMonkey(app, o.monkey, console.out());
}

// --autoplay with the window: the autopilot plays at the window's own pace, one decision per frame,
// and prints the same line per level; the window closes after the last level.
void PrepareWindowAutoplay(App& app) {
  const std::string which = app.options().autoplay;
  const int first = which == "all" ? 1 : std::atoi(which.c_str());
  const int last = which == "all" ? kLevelCount : first;
  AutopilotOptions opt;
  opt.pace = app.options().pace;
  auto pilot = std::make_shared<Autopilot>(app, opt);
  auto next = std::make_shared<int>(first);
  pilot->Play(first);
  app.beforeFrame = [pilot, next, last]() {
    if (*next > last) return false;
    if (pilot->phase() == "locked") {
      std::cout << "level " << *next << " is locked: complete level " << *next - 1 << " first" << std::endl;
      return false;
    }
    if (auto r = pilot->Update()) {
      std::cout << r->line() << std::endl;
      if (r->result != "completed") return false;
      ++*next;
    }
    return true;
  };
}

// The run modes are provided as soon as this file is linked (RegisterAllCommands pulls it in).
const bool kRunnerSet = (SetAutoplayRunner(&RunPlayModes), SetWindowAutoplay(&PrepareWindowAutoplay), true);

}  // namespace

// The console's autopilot: plays from the menu, one decision before every frame the console runs
// (step, wait, and the window's render), while the script goes on.
struct ConsolePilot {
  std::unique_ptr<Autopilot> pilot;
  uint64_t droveFrom = 0;
  App* app = nullptr;  // the engine frame of the play's first driving decision (0: not yet)
};

void RegisterPlayCommands(Console& c) {
  (void)kRunnerSet;
  auto state = std::make_shared<ConsolePilot>();
  c.Register({"autopilot"}, Recorded::No, "autopilot LEVEL|off  (plays LEVEL from the menu, one decision a frame, while the script goes on)",
             [state](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "autopilot LEVEL|off");
               App& app = con.app();
               if (args[0] == "off") {
                 app.everyFrame = nullptr;
                 state->pilot.reset();
                 return;
               }
               int n = Console::ParseInt(args[0], "level");
               if (!IsLevel(n))
                 throw ConsoleError("autopilot: no level " + args[0] + " (1.." + std::to_string(kLevelCount) + " or off)");
               AutopilotOptions opt;
               opt.pace = app.options().pace;
               state->pilot = std::make_unique<Autopilot>(app, opt);
               state->pilot->Play(n);
               state->droveFrom = 0;
               state->app = &app;
               Autopilot* pilot = state->pilot.get();
               std::weak_ptr<ConsolePilot> weak = state;
               app.everyFrame = [pilot, weak] {
                 auto st = weak.lock();
                 if (!st || st->pilot.get() != pilot) return;
                 pilot->Update();
                 if (st->droveFrom == 0 && pilot->phase() == "driving") st->droveFrom = st->app->engine().frameCount();
               };
             });
  c.Register({"get", "autopilot"}, Recorded::No,
             "get autopilot  (PHASE FRAME: what the console's autopilot does (menu, locked, loading, briefing, driving, "
             "stop, end, or off) and the frame count when it first drove, 0 before)",
             [state](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get autopilot");
               con.Print((state->pilot ? state->pilot->phase() : std::string("off")) + " " + std::to_string(state->droveFrom));
             });
  c.Register({"autoplay"}, Recorded::No, "autoplay LEVEL|all  (plays from the menu by itself; one line per level, then end)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "autoplay LEVEL|all");
               if (args[0] != "all") {
                 int n = Console::ParseInt(args[0], "level");
                 if (!IsLevel(n))
                   throw ConsoleError("autoplay: no level " + args[0] + " (1.." + std::to_string(kLevelCount) + " or all)");
               }
               std::ostringstream lines;
               RunAutoplay(con.app(), args[0], lines);
               std::istringstream in(lines.str());
               std::string line;
               while (std::getline(in, line)) con.Print(line);
               con.Print("end");
             });
  c.Register({"monkey"}, Recorded::No, "monkey N [SEED]  (N random actions; a summary, every breach, then end)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 2, "monkey N [SEED]");
               int n = Console::ParseInt(args[0], "number of actions");
               if (n < 1 || n > kMaxMonkeyActions)
                 throw ConsoleError("monkey: the number of actions must be from 1 to " + std::to_string(kMaxMonkeyActions) +
                                    ", not " + args[0]);
               uint32_t seed = args.size() > 1 ? static_cast<uint32_t>(Console::ParseInt(args[1], "seed"))
                                               : con.app().options().seed;
               Monkey m(con.app(), seed);
               m.Run(n);
               const MonkeyStats& st = m.stats();
               con.Print("monkey " + std::to_string(st.actions) + " actions, " + std::to_string(st.frames) + " frames, " +
                         std::to_string(st.violations.size()) + " violations");
               for (const std::string& v : st.violations) con.Print("violation: " + v);
               con.Print("end");
             });
}

}  // namespace bg
