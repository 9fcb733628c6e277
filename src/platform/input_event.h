#pragma once
// One thing a player did, as the game receives it: a pointer (the mouse or a finger) going down,
// moving or up at a window position, the pointer over the window (tilt follows it), a key, typed
// text, a game controller's sticks and buttons, the vehicle inputs, the app going to the background
// or coming back, the screen changing size, the motion sensor's tilt. Every source of input (the window, the console, the
// autopilot, the monkey, a replay) hands these to one router; the text form is the console's own
// command that makes the same event, so a recording reads as a script.
#include <optional>
#include <string>

#include "platform/math.h"

namespace bg {

struct InputEvent {
  enum class Kind {
    PointerDown,  // pointer, pos
    PointerMove,  // pointer, pos
    PointerUp,    // pointer, pos
    Hover,        // pos; the pointer over the window (no button held)
    HoverOut,     // the pointer left the window
    KeyDown,      // word: a key name (KeyNames())
    KeyUp,        // word
    Text,         // word: UTF-8 text typed into the field being edited
    Pad,          // a, b, c: a game controller's steer -1..1, throttle 0..1, brake 0..1
    PadPress,     // word: a controller button, "a" (the door button on screen) or "start" (pause)
    Drive,        // a, b, c: the bus's throttle -1..1, steer -1..1, brake 0..1
    Tilt,         // a: the motion sensor's sideways reading in g (+ tilted right)
    Focus,        // on: true = the app is in the foreground
    Screen,       // width, height: the screen size the UI is laid out for, in pixels
  };
  static constexpr int kMouse = -1;  // `pointer` of the mouse; fingers are 0..9

  Kind kind = Kind::PointerDown;
  int pointer = kMouse;
  Vec2 pos{0, 0};
  std::string word;
  float a = 0, b = 0, c = 0;
  bool on = false;
  int width = 0, height = 0;

  // The console line that makes this event ("pointer down 640 360", "finger up 1 200 600",
  // "key down escape", "drive 0.5 -0.25 0", "background", "set screen 720 1280"). Numbers are
  // written as the shortest text that reads back as the same float.
  std::string Line() const;

  static InputEvent Pointer(Kind k, int pointer, Vec2 p);
  static InputEvent Key(Kind k, std::string name);
  static InputEvent Values(Kind k, float a, float b, float c);
  static InputEvent FocusChange(bool foreground);
  static InputEvent ScreenSize(int width, int height);
};

// Key names of KeyDown/KeyUp events: tab, lshift, rshift, return, escape, space, up, down, left,
// right, w, a, s, d, backspace, h (the horn).
const char* const* KeyNames();
bool IsKeyName(const std::string& name);

}  // namespace bg
