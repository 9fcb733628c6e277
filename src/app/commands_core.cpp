// Core console commands: frames and time, scenes, objects and widgets, saved keys, process-wide
// variables, the log, device facts, restart and quit.
#include <cmath>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/commands.h"
#include "app/console.h"
#include "menu/MainUIManager.h"
#include "menu/SettingController.h"
#include "platform/captions.h"
#include "platform/catalogue.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "session/WriteText.h"
#include "state/level_rules.h"

namespace bg {

namespace {

// A rectangle as the console prints it: X Y W H in pixels, to a tenth.
std::string Pixels(const Rect& r) {
  // Scales by ten, rounds and scales back, so 12.34 becomes 123.4, then 123, then 12.3.
  auto n = [](float v) { return Console::Number(std::round(v * 10) / 10); };
  return n(r.x) + " " + n(r.y) + " " + n(r.w) + " " + n(r.h);
}

using Args = std::vector<std::string>;

// Bounds of one command, so that a typo cannot make a script run for days: an hour of game time,
// a million frames (4.6 hours at 60 frames a second).
constexpr int kMaxWaitSeconds = 3600;
constexpr int kMaxStepFrames = 1000000;

// Prints the object before its children and goes down depth first, two spaces for each level. A
// line could read "  Door (inactive) tag:Gate [Image, Button (disabled)]" for a child of a root.
void PrintTree(Console& c, const GameObject& o, int depth) {
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += o.name();
  // This is the object's own flag, so a child that is hidden only through its parent is not
  // marked. "get active" answers for the whole chain of parents.
  if (!o.activeSelf()) line += " (inactive)";
  if (o.tag() != "Untagged") line += " tag:" + o.tag();
  std::string comps;
  for (auto& comp : o.components()) {
    // The separator goes in before every component but the first, so the list has no trailing
    // comma and stays empty for an object without components, which then gets no brackets.
    if (!comps.empty()) comps += ", ";
    comps += comp->TypeName();
    if (!comp->enabled()) comps += " (disabled)";
  }
  if (!comps.empty()) line += " [" + comps + "]";
  c.Print(Console::Escape(line));
  for (const GameObject* ch : o.children()) PrintTree(c, *ch, depth + 1);
}

// Whole frames until at least `seconds` of real time passed (headless, real time is the simulated
// frame time, so answers do not depend on the machine).
void WaitRealTime(Console& c, double seconds) {
  Engine& e = c.engine();
  // The small tolerance absorbs rounding in the summed frame times. Sixty frames of 1/60 s may add
  // up to slightly less than 1, and without it "wait 1" could run a 61st frame. It also makes
  // "wait 0" run no frame at all. Unscaled time is used, so the wait ends even when the time scale
  // is 0.
  const double until = e.time().unscaledTime + seconds - 1e-9;
  while (c.engine().time().unscaledTime < until && !c.engine().quitRequested()) c.app().Step(1);
}

// Run before the store is touched, so the code after it may treat whatever is not "int" as
// "string".
void CheckKind(const std::string& kind) {
  if (kind != "int" && kind != "string") throw ConsoleError("the kind must be int or string, not '" + kind + "'");
}

// Accepts a build index or a scene name and returns a valid index or throws. A word of digits only
// is always taken as an index, so "2" never finds a scene named 2, while "-1" contains another
// character and is looked up as a name.
int SceneArg(Engine& e, const std::string& s) {
  int index = -1;
  bool numeric = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
  if (numeric) {
    index = Console::ParseInt(s, "the build index");
    // An index past the end is turned into -1 so that it meets the same error as an unknown name.
    // With 5 scenes, 4 is accepted and 5 is not.
    if (index >= e.sceneCount()) index = -1;
  } else {
    index = e.SceneIndex(s);
  }
  if (index < 0) throw ConsoleError("no scene '" + s + "' in the build list");
  return index;
}

}  // namespace

// The command handlers capture nothing and work on the console passed to them, taking the engine
// from it at each call. They check their arguments first and throw before changing anything.
// Reports of variable length close with "end", so a reader knows where the answer stops even when
// the list is empty.
void RegisterCoreCommands(Console& c) {
  c.Register({"step"}, Recorded::No, "step [N]", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 1, "step [N]");
    // Without an argument one frame is run; "step 0" is accepted and does nothing.
    int n = a.empty() ? 1 : Console::ParseInt(a[0], "the number of frames");
    if (n < 0) throw ConsoleError("the number of frames must not be negative");
    if (n > kMaxStepFrames)
      throw ConsoleError("the number of frames must be at most " + std::to_string(kMaxStepFrames) + ", not " + a[0]);
    // Frames are run one at a time so that a quit requested during one of them stops the rest: if
    // frame 3 of "step 100" asks to quit, the other 97 are not run.
    for (int i = 0; i < n && !con.engine().quitRequested(); ++i) con.app().Step(1);
  });
  c.Register({"wait"}, Recorded::No, "wait SECONDS", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "wait SECONDS");
    double s = Console::ParseNumber(a[0], "the seconds");
    if (s < 0) throw ConsoleError("the seconds must not be negative");
    if (s > kMaxWaitSeconds)
      throw ConsoleError("the seconds must be at most " + std::to_string(kMaxWaitSeconds) + ", not " + a[0]);
    WaitRealTime(con, s);
  });
  c.Register({"scene"}, Recorded::No, "scene", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 0, "scene");
    Scene* s = con.engine().activeScene();
    // Having no active scene is a possible state, so it is tested before the name is read.
    if (!s) throw ConsoleError("no scene is loaded");
    con.Print(s->name() + " " + std::to_string(s->buildIndex()));
  });
  c.Register({"tree"}, Recorded::No, "tree [OBJECT]", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 1, "tree [OBJECT]");
    if (!a.empty()) {
      PrintTree(con, con.Object(a[0]), 0);
    } else {
      Engine& e = con.engine();
      if (e.activeScene())
        for (const GameObject* r : e.activeScene()->roots()) PrintTree(con, *r, 0);
      // Objects of the persistent scene are kept apart from the active one, so they need a walk of
      // their own. They follow the active scene's roots without a separator and are printed even
      // when no scene is active.
      for (const GameObject* r : e.persistentScene().roots()) PrintTree(con, *r, 0);
    }
    con.Print("end");
  });
  // A player's tap at the button's centre, through the same hit test as the window's pointer.
  c.Register({"click"}, Recorded::No, "click OBJECT", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "click OBJECT");
    Button* b = con.Object(a[0]).GetComponent<Button>();
    if (!b) throw ConsoleError("'" + a[0] + "' has no button");
    Vec2 at;
    // ButtonTapPoint answers with the reason a tap is impossible, or with an empty string once it
    // has a point in "at". The point is therefore used only when the string is empty, and
    // otherwise the reason becomes the error.
    if (std::string why = ButtonTapPoint(con.engine(), *b, a[0], at); !why.empty()) throw ConsoleError(why);
    con.app().Tap(at);
  });
  c.Register({"get", "covered"}, Recorded::No, "get covered", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 0, "get covered");
    for (const Covered& cv : CoveredButtons(con.engine()))
      con.Print(Console::Escape(cv.button->gameObject().name() + " " + cv.by));
    con.Print("end");
  });
  c.Register({"set", "screen"}, Recorded::No, "set screen W H [RATIO]  (RATIO: CSS px per pixel, default 1)", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 2, 3, "set screen W H [RATIO]");
    const int w = Console::ParseInt(a[0], "the width"), h = Console::ParseInt(a[1], "the height");
    // Both sides must lie in 64 to 8192, limits included, so 64x64 passes and 63x64 does not.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) throw ConsoleError("screen size out of range: " + a[0] + "x" + a[1]);
    const double ratio = a.size() > 2 ? Console::ParseNumber(a[2], "the ratio") : 1;
    // Written as a negated range so that a NaN is refused too, since every comparison with it is
    // false. The message may read a[2], because the default ratio of 1 always passes and only a
    // given ratio can fail.
    if (!(ratio >= 0.1 && ratio <= 10)) throw ConsoleError("ratio out of range: " + a[2] + " (0.1 to 10)");
    // The size goes in as an input event through the app, not as a direct write to the layout.
    con.app().Route(input::ScreenSize{w, h, static_cast<float>(ratio)});
  });
  c.Register({"get", "widgets"}, Recorded::No, "get widgets  (each control a tap reaches: PATH X Y W H in pixels; then ratio R, end)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 0, 0, "get widgets");
               for (const TapTarget& t : TapTargets(con.engine()))
                 con.Print(Console::Escape(t.path) + " " + Pixels(t.rect));
               // The ratio is printed with the rectangles because they are in pixels; "set screen"
               // takes it as CSS px per pixel, so a reader can convert them.
               con.Print("ratio " + Console::Number(UiLayout::Of(con.engine()).ratio()));
               con.Print("end");
             });
  c.Register({"get", "texts"}, Recorded::No, "get texts  (each shown text: PATH X Y W H SIZE in pixels, SIZE its font; then ratio R, end)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 0, 0, "get texts");
               const UiLayout l = UiLayout::Of(con.engine());
               // The font size is rounded to a tenth like the rectangle beside it, so 17.96 prints
               // as 18.
               for (const ShownText& t : ShownTexts(con.engine()))
                 con.Print(Console::Escape(t.path) + " " + Pixels(t.rect) + " " + Console::Number(std::round(t.pixels * 10) / 10));
               con.Print("ratio " + Console::Number(l.ratio()));
               con.Print("end");
             });
  c.Register({"get", "captions"}, Recorded::No, "get captions  (the sounds' captions shown now, in the chosen language, oldest first; then end)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 0, 0, "get captions");
               Engine& e = con.engine();
               // The captions service may be absent, in which case only "end" is printed. What is
               // shown is judged at the current unscaled time, and each text is translated as it
               // is printed, so the answer follows a change of language.
               if (auto* captions = e.FindService<Captions>())
                 for (const std::string& t : captions->Shown(e.time().unscaledTime))
                   con.Print(Console::Escape(e.Service<Catalogue>().Translate(t)));
               con.Print("end");
             });
  c.Register({"get", "active"}, Recorded::No, "get active OBJECT", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "get active OBJECT");
    con.Print(Console::Bool(con.Object(a[0]).activeInHierarchy()));
  });
  c.Register({"get", "text"}, Recorded::No, "get text OBJECT", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "get text OBJECT");
    GameObject& o = con.Object(a[0]);
    // A Text component wins over an InputField on the same object. A Text is printed as the
    // catalogue shows it, while an input field gives its contents untranslated.
    if (Text* t = o.GetComponent<Text>())
      con.Print(Console::Escape(con.engine().Service<Catalogue>().Shown(*t)));
    else if (InputField* f = o.GetComponent<InputField>())
      con.Print(Console::Escape(f->text));
    else
      throw ConsoleError("'" + a[0] + "' has no text");
  });
  c.Register({"get", "language"}, Recorded::No, "get language  (the shown language's code, then where it came from: saved, command line, system or default)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 0, 0, "get language");
               const Catalogue& words = con.engine().Service<Catalogue>();
               con.Print(words.language() + " " + words.source);
             });
  c.Register({"set", "language"}, Recorded::Yes, "set language CODE  (as chosen in Settings: saved and shown at once)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 1, 1, "set language CODE");
               // Uses the settings screen's own function, so a language set here takes the same
               // path as one the player picks. A false result means the code is unknown, and the
               // error lists the known ones.
               if (!SettingController::ChooseLanguage(con.engine(), a[0]))
                 throw ConsoleError("unknown language '" + a[0] + "' (known: " + LanguageCodes() + ")");
             });
  c.Register({"get", "fill"}, Recorded::No, "get fill OBJECT", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "get fill OBJECT");
    Image* img = con.Object(a[0]).GetComponent<Image>();
    if (!img) throw ConsoleError("'" + a[0] + "' has no image");
    con.Print(Console::Number(img->fillAmount));
  });
  c.Register({"get", "save"}, Recorded::No, "get save KEY int|string", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 2, 2, "get save KEY int|string");
    CheckKind(a[1]);
    SaveStore& s = con.engine().store();
    // The caller names the kind, and it decides which typed getter the store is asked through.
    con.Print(a[1] == "int" ? Console::Number(s.GetInt(a[0])) : Console::Escape(s.GetString(a[0])));
  });
  c.Register({"set", "save"}, Recorded::Yes, "set save KEY int|string VALUE", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 3, 3, "set save KEY int|string VALUE");
    CheckKind(a[1]);
    SaveStore& s = con.engine().store();
    // The number is parsed before SetInt is called, so a value that does not parse leaves the key
    // unchanged.
    if (a[1] == "int")
      s.SetInt(a[0], Console::ParseInt(a[2], "the value"));
    else
      s.SetString(a[0], a[2]);
  });
  c.Register({"get", "var"}, Recorded::No, "get var NAME", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "get var NAME");
    auto it = con.vars().find(a[0]);
    if (it == con.vars().end()) throw ConsoleError("unknown variable '" + a[0] + "'");
    // The getter runs now and may itself throw: reading RewardController.Counter without a running
    // bus ends in that getter's error.
    con.Print(Console::Escape(it->second.get()));
  });
  c.Register({"set", "var"}, Recorded::Yes, "set var NAME VALUE", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 2, 2, "set var NAME VALUE");
    auto it = con.vars().find(a[0]);
    if (it == con.vars().end()) throw ConsoleError("unknown variable '" + a[0] + "'");
    // A variable registered without a setter is read-only; calling the empty function would throw
    // an exception of another kind. Range checks are left to the setter.
    if (!it->second.set) throw ConsoleError("variable '" + a[0] + "' is read-only");
    it->second.set(a[1]);
  });
  c.Register({"log"}, Recorded::No, "log", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 0, "log");
    for (const LogLine& l : con.TakeLog()) con.Print(Console::Escape(l.text));
    con.Print("end");
  });
  c.Register({"set", "device", "memory"}, Recorded::Yes, "set device memory MB", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "set device memory MB");
    int mb = Console::ParseInt(a[0], "the memory size");
    if (mb < 0) throw ConsoleError("the memory size must not be negative");
    // The value is written both to the running engine's device and to the app's own copy, so the
    // two agree.
    con.engine().device().systemMemoryMB = mb;
    con.app().device.systemMemoryMB = mb;
  });
  c.Register({"load"}, Recorded::Yes, "load SCENE", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 1, 1, "load SCENE");
    // SceneArg throws on an unknown scene before the load starts, so a typo leaves the current
    // scene running.
    con.engine().LoadSceneNow(SceneArg(con.engine(), a[0]));
  });
  c.Register({"restart"}, Recorded::No, "restart", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 0, "restart");
    // The log has to be held before Restart, while the lines of the outgoing run can still be
    // reached.
    con.HoldLogBeforeRestart();
    con.app().Restart();
  });
  c.Register({"quit"}, Recorded::No, "quit", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 0, "quit");
    con.RequestQuit();
  });
  c.Register({"help"}, Recorded::No, "help", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 0, 0, "help");
    for (const std::string& u : con.Usages()) con.Print(u);
    con.Print("end");
  });

  // Process-wide variables, read and written as they stand.
  c.RegisterVar("MainUIManager.levelNo", &MainUIManager::levelNo, 0, kLevelCount);
  // This form of RegisterVar takes the variable's address with its lowest and highest value, so
  // mode accepts 0 and 1.
  c.RegisterVar("MainUIManager.mode", &MainUIManager::mode, 0, 1);
  c.RegisterVar("MainUIManager.carNumber", &MainUIManager::carNumber, 0, 4);
  c.RegisterVar("MainUIManager.ScoreReward", &MainUIManager::ScoreReward, 0, 1000000);
  // The stop service's flags are the bus commands' (commands_bus.cpp).
  c.RegisterVar("WriteText.isLevel", &WriteText::isLevel);
  c.RegisterVar("WriteText.stringIndex", &WriteText::stringIndex, 0, 9);
  // The time scale belongs to the engine and not to a static variable, so it needs its own
  // functions. They ask the console for its engine at each call and so follow a restart. They hold
  // the console by reference, so it must outlive them.
  c.RegisterVar("Time.timeScale", ConsoleVar{[&c] { return Console::Number(c.engine().time().timeScale); },
                                             [&c](const std::string& v) {
                                               // Values from 0 to 100 are accepted. At 0 the "wait"
                                               // command still ends, since it counts unscaled time.
                                               double s = Console::InRange(Console::ParseNumber(v, "the time scale"), 0,
                                                                           100, "the time scale", v);
                                               c.engine().time().timeScale = s;
                                             }});
}

}  // namespace bg
