#pragma once
// The vehicle package: a bus controller driving its rigid body, the mobile control mode, the
// on-screen button input, the dashboard display and the driving-controls canvas.
#include "platform/engine.h"

namespace bg {

enum class MobileControlMode : int { Buttons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

// Process-wide control mode of the package (not saved).
struct VehicleSettings {
  static inline MobileControlMode mode = MobileControlMode::Buttons;
  static void Reset() { mode = MobileControlMode::Buttons; }
};

// Drives the rigid body on the same object.
class VehicleController : public Component {
 public:
  // Inputs, each -1..1 (throttle: negative reverses; brake 0..1).
  float throttle = 0, steer = 0, brake = 0;
  bool handbrake = false;
  bool engineOn = true;  // the first throttle starts a stopped engine again
  void SetEngine(bool on) { engineOn = on; }

  // Tuning.
  float maxSpeed = 22;        // m/s
  float acceleration = 3.5f;  // m/s^2 at full throttle
  float brakeDecel = 9;       // m/s^2 at full brake
  float maxSteerDeg = 35;
};

// On-screen buttons (gas, brake, left, right) feeding the controller.
class ButtonInput : public Component {
 public:
  bool gas = false, brakePressed = false, left = false, right = false;
};

// Speed, gear and engine state shown while driving.
class Dashboard : public Component {
 public:
  float speedKmh = 0;
  int gear = 0;
  bool engineOn = false;
};

}  // namespace bg
