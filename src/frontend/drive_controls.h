#pragma once
// The vehicle package's on-screen controls, drawn while the driving-controls canvas is shown: the
// steering buttons and pedals, the steering wheel to drag, the joystick, and tilt from the pointer.
// Presses become the package's device state (ButtonInput's buttons, the VehicleControls service);
// the package maps them onto the bus.
#include "frontend/ui_layer.h"
#include "platform/vehicle/vehicle.h"

struct ImDrawList;

namespace bg::frontend {

class DriveControls {
 public:
  // Canvas rectangles of the controls.
  static constexpr Rect kLeft{40, 560, 110, 110}, kRight{170, 560, 110, 110};
  static constexpr Rect kBrake{1000, 545, 100, 140}, kGas{1125, 520, 115, 165};
  static constexpr Vec2 kWheelCentre{175, 565};
  static constexpr float kWheelRadius = 115;
  static constexpr float kStickRadius = 95;

  // The driving-controls canvas when it is shown, else null.
  static DrivingControls* Shown(Engine& engine);
  // Which groups show: a group the canvas names shows while its object is active; an unnamed one
  // follows the mode.
  struct Groups {
    bool steerButtons = false, pedals = false, wheel = false, joystick = false;
  };
  static Groups VisibleGroups(const DrivingControls& dc, MobileControlMode mode);
  static Groups ModeGroups(MobileControlMode mode);

  // Finds this frame's controls: the DrivingControls canvas, or the game's "ControlButtons" object
  // (a scene may build the pads as buttons named "Left", "Right", "Brake" and "Gas": those are held,
  // not clicked, and show as the mode asks). Call once a frame before the others.
  void Refresh(Engine& engine);
  bool shown() const { return shown_; }
  // A scene pad the current mode does not use (not drawn, not pressable).
  bool Hides(const Widget* w) const;

  // Pointer in canvas coordinates; returns whether a control took it.
  bool PointerDown(Engine& engine, Vec2 p);
  void PointerMove(Engine& engine, Vec2 p);
  void PointerUp(Engine& engine);
  // The pointer over the window: in tilt mode its horizontal position is the tilt.
  void Hover(Engine& engine, Vec2 p, bool inside);
  // Writes the held buttons into the player's ButtonInput (every frame while the canvas shows).
  void Update(Engine& engine);
  void Release(Engine& engine);  // lets go of everything (focus lost, canvas hidden)

  void Draw(Engine& engine, const CanvasFit& fit, ImDrawList* dl) const;

 private:
  enum class Part { None, Left, Right, Brake, Gas, Wheel, Stick };
  Rect RectOf(Part p) const;
  Part pressed_ = Part::None;
  bool shown_ = false;
  Groups groups_;
  Weak<Button> pads_[4];  // scene pads: left, right, brake, gas
  float grabAngle_ = 0;    // pointer angle when the wheel drag began
  float wheelAtGrab_ = 0;  // wheel angle then
};

}  // namespace bg::frontend
