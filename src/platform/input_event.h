#pragma once
// One thing a player did, as the game receives it: the mouse or a finger going down, moving or up at
// a window position, the pointer over the window (tilt follows it), a key, typed text, a game
// controller's sticks and buttons, the vehicle inputs, the app going to the background or coming
// back, the screen changing size, the motion sensor's tilt. Every source of input (the window, the
// console, the autopilot, the monkey, a replay) hands these to one router; the text form is the
// console's own command that makes the same event, so a recording reads as a script.
#include <optional>
#include <string>
#include <variant>

#include "platform/input.h"
#include "platform/math.h"

namespace bg {

namespace input {

enum class Phase : uint8_t { Down, Move, Up };

// The mouse's button (or its motion): "pointer down X Y".
struct Pointer {
  Phase phase = Phase::Down;
  Vec2 pos{0, 0};  // window pixels from the top left
};
// One finger, numbered as the system numbers it (0..2^30-1): "finger down ID X Y".
struct Finger {
  Phase phase = Phase::Down;
  int id = 0;
  Vec2 pos{0, 0};
};
// The pointer over the window with no button held ("hover X Y"), or gone from it ("hover out").
struct Hover {
  bool inside = true;
  Vec2 pos{0, 0};  // unused when outside
};
// A key by its name (KeyTable()): "key down escape".
struct KeyChange {
  bool down = true;
  std::string name;
};
// UTF-8 text typed into the field being edited.
struct Text {
  std::string text;
};
// A game controller's stick and triggers, held until changed.
struct Pad {
  float steer = 0;     // -1..1, + right
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1
};
// A controller button: "a" (the door button on screen) or "start" (pause).
struct PadButton {
  std::string name;
};
// The bus's inputs set directly (the autopilot, the monkey, `drive`).
struct Drive {
  float throttle = 0;  // -1..1
  float steer = 0;     // -1..1
  float brake = 0;     // 0..1
};
// The motion sensor's sideways reading.
struct Tilt {
  float g = 0;  // in g, + tilted right
};
// The app came to the foreground (true) or went to the background.
struct Focus {
  bool foreground = true;
};
// The screen size the UI is laid out for, in pixels, and CSS px per pixel (Screen).
struct ScreenSize {
  int width = 0, height = 0;
  float ratio = 1;
};

}  // namespace input

struct InputEvent {
  using Any = std::variant<input::Pointer, input::Finger, input::Hover, input::KeyChange, input::Text, input::Pad,
                           input::PadButton, input::Drive, input::Tilt, input::Focus, input::ScreenSize>;

  template <class T>
  InputEvent(T e) : what(std::move(e)) {}  // NOLINT: every event type is an InputEvent

  template <class T>
  const T* As() const { return std::get_if<T>(&what); }

  // The console line that makes this event ("pointer down 640 360", "finger up 1 200 600",
  // "key down escape", "drive 0.5 -0.25 0", "background", "set screen 720 1280"). Numbers are
  // written as the shortest text that reads back as the same float.
  std::string Line() const;

  Any what;
};

// The key names of key events, with the keyboard key each holds (WASD drive like the arrows;
// backspace edits text and h is the horn, neither a keyboard key of the game's).
struct KeyName {
  const char* name;
  std::optional<Key> key;
};
const KeyName* KeyTable();  // ends with a null name
bool IsKeyName(const std::string& name);
std::optional<Key> KeyboardKeyOf(const std::string& name);
// "tab, lshift, ..." for messages.
std::string KeyNameList();

}  // namespace bg
