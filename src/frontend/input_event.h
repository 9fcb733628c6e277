#pragma once
// One input of the player as the window hands it to the game: a mouse pointer, a finger, a key, typed
// text or the app going to the background and back. The window's event loop turns SDL's events into
// these and routes each through Window::Route; the console's pointer and finger commands make them too.
#include <cstdint>
#include <string>

#include "platform/math.h"

namespace bg::frontend {

struct InputEvent {
  enum class Kind : uint8_t {
    PointerDown, PointerMove, PointerUp,  // the mouse's left button, at `at`
    FingerDown, FingerMove, FingerUp,     // finger `finger` of a touch screen, at `at`
    KeyDown, KeyUp,                       // `key` (an SDL keycode) with modifiers `mods`
    Text,                                 // `text` typed (UTF-8)
    Focus,                                // the app came to the foreground (`foreground`) or left it
  };
  Kind kind = Kind::PointerMove;
  Vec2 at;                 // window points from the top left
  int64_t finger = 0;      // the touch screen's id of the finger
  int32_t key = 0;         // SDL_Keycode
  uint16_t mods = 0;       // SDL_Keymod
  bool repeat = false;     // a key held down, repeating
  bool foreground = true;
  std::string text;
};

}  // namespace bg::frontend
