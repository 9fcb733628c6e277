// Console commands that are a player's input: each makes an input event and hands it to the app's
// router (App::Route), the one path of every input, so they are recorded as they are played.
#include <string>
#include <vector>

#include "app/app.h"
#include "app/commands.h"
#include "app/console.h"
#include "platform/input_event.h"

namespace bg {

namespace {

using Args = std::vector<std::string>;

// Reads words at and at + 1 without a bounds check, so the callers run ExpectArgs first. The
// offset lets a point follow other words: finger passes 1, because its word 0 is the finger
// number.
Vec2 Point(const Args& a, size_t at) {
  return Vec2(static_cast<float>(Console::ParseNumber(a[at], "x")), static_cast<float>(Console::ParseNumber(a[at + 1], "y")));
}

// Hands InRange the limits, the argument's name and the word as typed along with the parsed
// number. The tilt and pad commands take their values through here.
float Value(const std::string& s, const char* what, float lo, float hi) {
  return static_cast<float>(Console::InRange(Console::ParseNumber(s, what), lo, hi, what, s));
}

}  // namespace

// Each command checks its words first and then sends one event, or calls App::Tap for a tap. All
// are Recorded::No: the router already records the event, so the command line need not be recorded
// as well.
void RegisterInputCommands(Console& c) {
  c.Register({"tap"}, Recorded::No, "tap X Y  (a press and release at a screen pixel, from the top left)", [](Console& con, const Args& a) {
    Console::ExpectArgs(a, 2, 2, "tap X Y");
    con.app().Tap(Point(a, 0));
  });
  // Each pass registers a pointer and a finger command for one phase, six in all. The first
  // element spells out std::pair so that the list's type can be deduced; the bare braces after it
  // are converted to that type.
  for (auto [word, ph] : {std::pair{"down", input::Phase::Down}, {"move", input::Phase::Move}, {"up", input::Phase::Up}}) {
    const input::Phase phase = ph;  // a lambda cannot capture a structured binding in every compiler we build with
    const std::string usage = std::string("pointer ") + word + " X Y";
    // The usage text and phase are captured by value because the command runs long after this loop
    // pass has ended.
    c.Register({"pointer", word}, Recorded::No, usage, [usage, phase](Console& con, const Args& a) {
      Console::ExpectArgs(a, 2, 2, usage);
      con.app().Route(input::Pointer{phase, Point(a, 0)});
    });
    const std::string fusage = std::string("finger ") + word + " FINGER X Y";
    c.Register({"finger", word}, Recorded::No, fusage, [fusage, phase](Console& con, const Args& a) {
      Console::ExpectArgs(a, 3, 3, fusage);
      // The finger number is checked before the point is read, so a bad number is reported ahead
      // of a bad coordinate.
      const int id = Console::ParseInt(a[0], "finger");
      // The system's finger numbers (the window keeps 30 bits of them).
      if (id < 0 || id > 0x3fffffff) throw ConsoleError("finger must be 0..1073741823, not " + a[0]);
      con.app().Route(input::Finger{phase, id, Point(a, 1)});
    });
  }
  c.Register({"hover"}, Recorded::No, "hover X Y|out  (the pointer over the screen, no button held; in tilt mode it tilts)",
             [](Console& con, const Args& a) {
               // This form is tested before ExpectArgs, which insists on two words and would
               // refuse it. Any other single word falls through and gets the usage error.
               if (a.size() == 1 && a[0] == "out") return con.app().Route(input::Hover{false, {}});
               Console::ExpectArgs(a, 2, 2, "hover X Y|out");
               con.app().Route(input::Hover{true, Point(a, 0)});
             });
  for (auto [word, d] : {std::pair{"down", true}, {"up", false}}) {
    const bool down = d;
    const std::string usage = std::string("key ") + word + " NAME";
    c.Register({"key", word}, Recorded::No, usage, [usage, down](Console& con, const Args& a) {
      Console::ExpectArgs(a, 1, 1, usage);
      // An unknown name stops here with the list of valid ones, so no KeyChange is made for it.
      if (!IsKeyName(a[0])) throw ConsoleError("no key '" + a[0] + "' (" + KeyNameList() + ")");
      con.app().Route(input::KeyChange{down, a[0]});
    });
  }
  c.Register({"tilt"}, Recorded::No, "tilt G  (the motion sensor's sideways reading, -2..2 g, + tilted right; held until changed)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 1, 1, "tilt G");
               con.app().Route(input::Tilt{Value(a[0], "G", -2, 2)});
             });
  c.Register({"text"}, Recorded::No, "text TEXT  (typed into the field being edited)", [](Console& con, const Args& a) {
    // Exactly one argument is taken, so text with spaces has to reach the command as a single
    // word.
    Console::ExpectArgs(a, 1, 1, "text TEXT");
    con.app().Route(input::Text{a[0]});
  });
  c.Register({"pad"}, Recorded::No, "pad STEER THROTTLE BRAKE  (a game controller's stick -1..1 and triggers 0..1, held until changed)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 3, 3, "pad STEER THROTTLE BRAKE");
               // Braced values are evaluated left to right, and all of them before Route is
               // called. "pad -1 0.5 0" sends steer -1, throttle 0.5 and brake 0 in one event.
               con.app().Route(input::Pad{Value(a[0], "STEER", -1, 1), Value(a[1], "THROTTLE", 0, 1), Value(a[2], "BRAKE", 0, 1)});
             });
  c.Register({"pad", "press"}, Recorded::No, "pad press a|start  (a controller button: a works the door button on screen, start pauses)",
             [](Console& con, const Args& a) {
               Console::ExpectArgs(a, 1, 1, "pad press a|start");
               if (a[0] != "a" && a[0] != "start") throw ConsoleError("the controller button is a or start, not '" + a[0] + "'");
               con.app().Route(input::PadButton{a[0]});
             });
}

}  // namespace bg
