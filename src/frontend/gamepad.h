#pragma once
// Game controllers through SDL's game controller API, on the desktop and in the browser: the left
// stick steers, the right trigger is the throttle and the left trigger the brake, A opens or closes
// the doors (the door button on screen), B sounds the horn, Start pauses and resumes. Controllers
// may come and go while the game runs.
#include <SDL.h>

#include <vector>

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

  // Handles controller events (added, removed, buttons); returns whether the event was one.
  bool HandleEvent(const SDL_Event& ev, Engine& engine);
  // Writes the sticks and triggers into the vehicle controls (every frame).
  void Update(Engine& engine);
  void Release(Engine& engine);  // focus lost: lets go of everything
  bool hornHeld() const { return horn_; }
  int connected() const { return static_cast<int>(pads_.size()); }

 private:
  void Open(int deviceIndex);
  std::vector<SDL_GameController*> pads_;
  bool ok_ = false;
  bool horn_ = false;
};

}  // namespace bg::frontend
