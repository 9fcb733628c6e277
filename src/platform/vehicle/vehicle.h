#pragma once
// The vehicle package: a bus controller driving its rigid body, the mobile control mode, the
// on-screen button input, the dashboard display and the driving-controls canvas.
//
// Input flows one way: the front end (or a test) feeds the device state (ButtonInput's buttons,
// the VehicleControls service's tilt, wheel and stick, the Keyboard service); ButtonInput maps it,
// for the current control mode, onto its controller every frame; the controller adds the inputs
// that code holds on it (console, autopilot) and drives its rigid body at the physics rate.
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/ui.h"

namespace bg {

enum class MobileControlMode : int { Buttons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

// Process-wide control mode of the package (not saved).
struct VehicleSettings {
  static inline MobileControlMode mode = MobileControlMode::Buttons;
  static void Reset() { mode = MobileControlMode::Buttons; }
};

const char* ToString(MobileControlMode m);  // "buttons", "tilt", "steering wheel", "joystick"

// One set of driving inputs.
struct DriveCommand {
  float throttle = 0;  // -1..1; negative reverses (and brakes while still rolling forward)
  float steer = 0;     // -1 full left .. 1 full right
  float brake = 0;     // 0..1
  bool handbrake = false;
  bool operator==(const DriveCommand&) const = default;
};

// Analog device controls, fed by the front end: Engine::Service<VehicleControls>().
struct VehicleControls {
  VehicleControls() = default;
  explicit VehicleControls(Engine&) {}

  // Tilt: the accelerometer's sideways reading in g (+ tilted right). The desktop maps the mouse
  // or keys onto it (SetTiltFromPointer).
  float tilt = 0;
  float tiltDeadZone = 0.04f;  // g ignored around level
  float tiltFullLock = 0.45f;  // g that gives full steering
  // Horizontal pointer position x in [0, width] as a tilt: centre level, the edges full lock.
  void SetTiltFromPointer(float x, float width);

  // Steering wheel: the on-screen wheel's angle in degrees (+ clockwise), dragged by a finger;
  // it springs back to centre while not held.
  float wheelAngle = 0;
  bool wheelHeld = false;
  float wheelMaxAngle = 180;       // degrees to full lock either way
  float wheelReturnSpeed = 360;    // degrees/s back to centre once released

  // Joystick: the on-screen stick, each axis -1..1 (x right, y forward).
  Vec2 stick{0, 0};
  float stickDeadZone = 0.15f;

  // A game controller, in every mode: its stick steers, its triggers are throttle and brake (the
  // brake held while the bus stands reverses, as the brake pedal does).
  DriveCommand gamepad;
};

// Everything the player's devices say in one frame; MapControls turns it into a DriveCommand.
struct ControlState {
  // On-screen buttons.
  bool gas = false, brake = false, left = false, right = false;
  // Keyboard: arrows or WASD, space for the brake.
  bool keyUp = false, keyDown = false, keyLeft = false, keyRight = false, keySpace = false;
  float tilt = 0;        // g
  float wheelAngle = 0;  // degrees
  Vec2 stick{0, 0};
  float forwardSpeed = 0;  // m/s of the vehicle; the brake control reverses once it stands
};

// The inputs each mode takes: buttons steer with left/right; tilt with the accelerometer; the wheel
// with its angle; in those three the gas and brake buttons are the pedals. The joystick does both
// (x steers, y forward is gas, back is brake). The keyboard works in every mode. A brake control
// held while the vehicle stands (or rolls backwards) reverses instead.
DriveCommand MapControls(MobileControlMode mode, const ControlState& s, const VehicleControls& tuning);

// Drives the rigid body on the same object.
class VehicleController : public Component, public FixedStepper {
 public:
  // Inputs held by code (console, autopilot, tests), kept until changed; each -1..1 (brake 0..1).
  float throttle = 0, steer = 0, brake = 0;
  bool handbrake = false;
  // The player's device inputs, replaced every frame by ButtonInput; added to the held inputs.
  DriveCommand deviceInput;

  bool engineOn = true;  // the first throttle starts a stopped engine again
  void SetEngine(bool on) { engineOn = on; }

  // Tuning: a 12 m city bus, heavy but responsive.
  float maxSpeed = 22;        // m/s forward (about 80 km/h)
  float maxReverseSpeed = 5;  // m/s
  float acceleration = 3.5f;  // m/s^2 at full throttle from standstill, falling to 0 at maxSpeed
  float brakeDecel = 9;       // m/s^2 at full brake
  float handbrakeDecel = 5;   // m/s^2
  float engineBrake = 0.5f;   // m/s^2 with the engine on and no throttle
  float rollingResistance = 0.15f;  // m/s^2
  float airDrag = 0.0012f;          // 1/m: deceleration = airDrag * v^2
  float maxSteerDeg = 35;     // front wheel lock at walking pace
  float steerFalloffSpeed = 9;  // m/s at which the lock has halved (speed-dependent steering)
  float steerRate = 90;       // degrees/s the front wheels turn
  float wheelBase = 6;        // m
  float lateralGrip = 6.5f;   // m/s^2 of sideways acceleration the tyres hold before sliding
  float handbrakeGrip = 0.45f;  // share of the grip left with the handbrake pulled
  float yawResponse = 8;      // 1/s: how fast the yaw rate follows the steering

  // The inputs applied in the last physics step (held + device, clamped).
  DriveCommand applied() const { return applied_; }
  // Held plus device inputs, clamped: what the next physics step applies.
  DriveCommand Combined() const;
  float steerAngle() const { return steerAngle_; }  // degrees of the front wheels (+ right)
  float forwardSpeed() const;                        // m/s along the bus (+ forward)
  float speedKmh() const;                            // |forward speed| in km/h
  // Automatic gearbox shown on the dashboard: -1 reverse, 0 neutral (engine off or standing
  // without throttle), 1..6 by speed.
  int gear() const;
  static constexpr int kGears = 6;
  // Forward speeds (m/s) at which gears 2..6 take over.
  static constexpr float kShiftUp[kGears - 1] = {3.5f, 7, 11, 15, 19};

  // The controller that the player's devices drive when none is named: the first enabled one.
  static VehicleController* Main(Engine& engine);

  void OnFixedStep(float dt) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  DriveCommand applied_;
  float steerAngle_ = 0;
};

// The player's driving input: the on-screen buttons (gas, brake, left, right: the front end sets
// them while pressed), plus the current mode's analog control and the keyboard. Every frame it
// writes the mapped command into its vehicle; disabled, it feeds nothing (the vehicle coasts).
class ButtonInput : public Component {
 public:
  bool gas = false, brakePressed = false, left = false, right = false;
  Weak<VehicleController> vehicle;  // unset: VehicleController::Main
  bool useKeyboard = true;

  VehicleController* target() const;
  // The one the player's on-screen pads feed: the first enabled on an active object.
  static ButtonInput* Player(Engine& engine);

 protected:
  void OnEnable() override;
  void OnUpdate() override;
  void OnDisable() override;
};

// Speed, gear and engine state shown while driving, updated every frame from its vehicle.
class Dashboard : public Component {
 public:
  float speedKmh = 0;
  int gear = 0;
  bool engineOn = false;
  Weak<VehicleController> vehicle;  // unset: VehicleController::Main
  // Optional texts it writes: "42" (km/h), "R" / "N" / "1".."6", "ON" / "OFF".
  Weak<Text> speedText, gearText, engineText;

  static std::string GearLabel(int gear);

 protected:
  void OnUpdate() override;
};

// Sits on the driving controls (the game shows and hides that object as a whole) and shows the
// control groups of the current mode: steering buttons, pedals, wheel, stick. A group left unset is
// drawn by the front end in the modes that use it.
class DrivingControls : public Component {
 public:
  Weak<GameObject> steerButtons;  // left and right: buttons mode
  Weak<GameObject> pedals;        // gas and brake: buttons, tilt and wheel modes
  Weak<GameObject> wheel;         // steering wheel mode
  Weak<GameObject> joystick;      // joystick mode
  // The scene's own pads, held rather than clicked (unset: the front end draws its own).
  Weak<Button> left, right, brake, gas;
  // The controls that show: the first enabled on an active object (null when none).
  static DrivingControls* Shown(Engine& engine);

 protected:
  void OnEnable() override;
  void OnUpdate() override { Apply(); }
  void OnDisable() override;

 private:
  void Apply();
};

}  // namespace bg
