/*
 * Merges the connected controllers into one set of driving values and one horn flag. HandleEvent
 * keeps the list of open pads current and routes button presses at once, while Update polls the
 * sticks and triggers and routes them only when the merged result differs from last_. The horn is
 * kept as state to be read, not routed.
 */
#include "frontend/gamepad.h"

#include <algorithm>
#include <cmath>

namespace bg::frontend {

namespace {

constexpr float kStickDeadZone = 0.15f;

float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  return static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
}

}  // namespace

Gamepads::Gamepads() {
  ok_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ok_) return;
  // Controllers already plugged in also arrive as "added" events.
  SDL_GameControllerEventState(SDL_ENABLE);
}

Gamepads::~Gamepads() {
  for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
  if (ok_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open(int deviceIndex) {
  // An added event carries a device index, which can shift as devices come and go, so pads are
  // compared by instance id.
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* c : pads_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;  // already open
  if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(c);
}

bool Gamepads::HandleEvent(const SDL_Event& ev, const Route& route) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Open(ev.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == ev.cdevice.which;
      });
      if (it != pads_.end()) {
        SDL_GameControllerClose(*it);
        pads_.erase(it);
      }
      // Update does nothing without pads, so the last one leaving must send the zero values here,
      // or its throttle would stay applied.
      if (pads_.empty() && !(last_ == DriveCommand{})) {
        last_ = {};
        route(input::Pad{});
      }
      if (pads_.empty()) horn_ = false;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      switch (ev.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: route(input::PadButton{"a"}); break;
        case SDL_CONTROLLER_BUTTON_B: horn_ = true; break;
        case SDL_CONTROLLER_BUTTON_START: route(input::PadButton{"start"}); break;
        default: break;
      }
      return true;
    case SDL_CONTROLLERBUTTONUP:
      if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_B) horn_ = false;
      return true;
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

void Gamepads::Update(const Route& route) {
  if (pads_.empty()) return;
  DriveCommand d;
  for (SDL_GameController* c : pads_) {
    float x = Axis(c, SDL_CONTROLLER_AXIS_LEFTX);
    if (std::abs(x) < kStickDeadZone) x = 0;
    else x = std::copysign((std::abs(x) - kStickDeadZone) / (1 - kStickDeadZone), x);
    // Sticks add up, so opposite ones cancel; for the pedals the hardest press wins.
    d.steer = std::clamp(d.steer + x, -1.0f, 1.0f);
    d.throttle = std::max(d.throttle, std::clamp(Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0.0f, 1.0f));
    d.brake = std::max(d.brake, std::clamp(Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0.0f, 1.0f));
  }
  if (d == last_) return;
  last_ = d;
  route(input::Pad{d.steer, d.throttle, d.brake});
}

void Gamepads::Release() {
  horn_ = false;
  // With last_ cleared, a stick still held is routed again by the next Update.
  last_ = {};
}

}  // namespace bg::frontend
