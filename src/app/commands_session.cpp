// Console commands of the level session: the running countdown's variables, whether a component is
// enabled, which camera renders and where it draws an object.
#include <cmath>
#include <optional>

#include "app/commands.h"
#include "app/console.h"
#include "platform/camera_view.h"
#include "platform/engine.h"
#include "platform/media.h"
#include "platform/share_card.h"
#include "session/TimerTest.h"
#include "state/stars.h"

namespace bg {

namespace {

// Looked up at each use, so the timer variables follow the current instance and give this error
// when there is none.
TimerTest& RunningTimer() {
  if (!TimerTest::Instance) throw ConsoleError("no TimerTest in the active scene");
  return *TimerTest::Instance;
}

// Compares the exact type name, so asking for a base class does not find a derived one. With
// several of the same class the first in the object's list wins. The object keeps ownership of the
// result, which is null when nothing matches.
Component* FirstOfClass(GameObject& o, const std::string& cls) {
  for (auto& c : o.components())
    if (c->TypeName() == cls) return c.get();
  return nullptr;
}

// The first component of the class in the active scene, depth first in hierarchy order.
Component* FirstInScene(Engine& e, const std::string& cls) {
  Scene* s = e.activeScene();
  if (!s) return nullptr;
  Component* found = nullptr;
  // A std::function because the lambda has to call itself by name. Once found is set, the checks
  // here and in the loops keep the walk from going any deeper.
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    if (found) return;
    found = FirstOfClass(o, cls);
    // An object's own components are tried before its children, and one root's whole tree before
    // the next root. A match on a parent therefore wins over one on its child.
    for (GameObject* ch : o.children())
      if (!found) walk(*ch);
  };
  for (GameObject* r : s->roots())
    if (!found) walk(*r);
  return found;
}

}  // namespace

// The get commands just print; the two TimerTest variables are what can change the session, and
// both need a running timer.
void RegisterSessionCommands(Console& c) {
  c.Register({"get", "results"}, Recorded::No,
             "get results  - each level's best: LEVEL STARS BEST_TIME_LEFT (0 stars for a level never finished), then end",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get results");
               const SaveStore& store = con.engine().store();
               // Levels count from 1 and the last is included. Every level gets a line, finished
               // or not, so a line's place always matches its level number.
               for (int level = 1; level <= kLevelCount; ++level) {
                 const stars::Best b = stars::BestOf(store, level);
                 con.Print(std::to_string(level) + " " + std::to_string(b.stars) + " " + std::to_string(b.timeLeft));
               }
               con.Print("end");
             });
  c.Register({"get", "picture"}, Recorded::No,
             "get picture  - the last results card asked for: its file (or download's name), or 'not saved: WHY', or none",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get picture");
               const SavedPictures::Outcome& o = con.engine().Service<SavedPictures>().last();
               // Success is tested first, so the reason matters only for a card that was not
               // saved. Not saved with an empty reason means that there is no outcome to report
               // yet, hence "none".
               if (o.saved) con.Print(o.file);
               else if (o.why.empty()) con.Print("none");
               else con.Print("not saved: " + o.why.English());
             });
  c.RegisterVar("TimerTest.timer",
                ConsoleVar{[] { return Console::Number(RunningTimer().timer); },
                           [](const std::string& v) {
                             // A day at most: the countdown shows minutes and seconds.
                             RunningTimer().timer = static_cast<float>(
                                 Console::InRange(Console::ParseNumber(v, "TimerTest.timer"), 0, 86400, "TimerTest.timer", v));
                           }});
  // Sets the flag alone; the time left in TimerTest.timer is not touched.
  c.RegisterVar("TimerTest.isTimer",
                ConsoleVar{[] { return Console::Bool(RunningTimer().isTimer); },
                           [](const std::string& v) { RunningTimer().isTimer = Console::ParseBool(v, "TimerTest.isTimer"); }});

  const std::string enabledUsage = "get enabled [OBJECT] COMPONENT";
  c.Register({"get", "enabled"}, Recorded::No, enabledUsage, [enabledUsage](Console& con, const std::vector<std::string>& args) {
    Console::ExpectArgs(args, 1, 2, enabledUsage);
    // The class is the last word in both forms, "get enabled TimerTest" and "get enabled OBJECT
    // TimerTest".
    const std::string& cls = args.back();
    Component* comp = nullptr;
    if (args.size() == 1) {
      // With no object named, the first match in the scene answers for the class. To ask about
      // another component of the same class, name its object.
      comp = FirstInScene(con.engine(), cls);
      if (!comp) throw ConsoleError("no component " + cls + " in the active scene");
    } else {
      GameObject& o = con.Object(args[0]);
      comp = FirstOfClass(o, cls);
      if (!comp) throw ConsoleError("object '" + args[0] + "' has no component " + cls);
    }
    // Both branches throw when nothing is found, so comp is never null here.
    con.Print(Console::Bool(comp->enabled()));
  });

  c.Register({"get", "camera"}, Recorded::No, "get camera", [](Console& con, const std::vector<std::string>& args) {
    Console::ExpectArgs(args, 0, 0, "get camera");
    // There may be no current camera, which is an answer ("none") and not an error.
    Camera* cam = Camera::Current(con.engine());
    con.Print(cam ? cam->gameObject().name() : "none");
  });

  c.Register({"get", "screen"}, Recorded::No, "get screen OBJECT  (where its centre is drawn: X Y in pixels from the top left, or offscreen)",
             [](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "get screen OBJECT");
               GameObject& o = con.Object(args[0]);
               Camera* cam = Camera::Current(con.engine());
               const Device& d = con.engine().device();
               std::optional<Vec2> at;
               // Without a camera, or with the object inactive, the point stays empty and prints
               // as offscreen, the same as when ToScreen gives no point. Whether something else
               // hides the object is not tested here.
               if (cam && o.activeInHierarchy())
                 at = ToScreen(ViewOf(*cam, d.screenWidth, d.screenHeight), o.position(), d.screenWidth, d.screenHeight);
               // Rounded to whole pixels, halves away from zero: 412.5 prints as 413. Both this
               // and tap count from the top left, so the two numbers can be passed to tap as they
               // are.
               con.Print(at ? std::to_string(std::lround(at->x)) + " " + std::to_string(std::lround(at->y)) : "offscreen");
             });
}

}  // namespace bg
