#pragma once
// Game controllers through SDL's game controller API, on the desktop and in the browser: the left
// stick steers, the right trigger is the throttle and the left trigger the brake, A opens or closes
// the doors (the door button on screen), B sounds the horn, Start pauses and resumes. Controllers
// may come and go while the game runs.
#include <SDL.h>

#include <functional>
#include <vector>

#include "platform/input_event.h"
#include "platform/vehicle/vehicle.h"

namespace bg {
class Engine;
}

namespace bg::frontend {

class Gamepads {
 public:
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  using Route = std::function<void(const InputEvent&)>;
  // Handles controller events (added, removed, buttons); returns whether the event was one. The
  // buttons that press something on screen become events handed to `route`.
  bool HandleEvent(const SDL_Event& ev, const Route& route);
  // Reads the sticks and triggers (every frame); a change becomes an event handed to `route`.
  void Update(const Route& route);
  void Release();  // focus lost: lets go of everything (the app's routes let go of the values)
  bool hornHeld() const { return horn_; }
  int connected() const { return static_cast<int>(pads_.size()); }

 private:
  void Open(int deviceIndex);
  std::vector<SDL_GameController*> pads_;
  bool ok_ = false;
  bool horn_ = false;
  DriveCommand last_;  // the values last handed on
};

}  // namespace bg::frontend
