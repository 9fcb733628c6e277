#pragma once
// The vehicle package's on-screen controls, drawn while the driving-controls canvas is shown: the
// steering buttons and pedals, the steering wheel to drag, the joystick, and tilt from the pointer.
// Presses become the package's device state (ButtonInput's buttons, the VehicleControls service);
// the package maps them onto the bus.
#include "frontend/ui_layer.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

struct ImDrawList;

namespace bg::frontend {

class DriveControls {
 public:
  // Finds this frame's controls (DriveLayout::Find). Call once a frame before the others.
  void Refresh(Engine& engine);
  bool shown() const { return d_.shown; }
  const DriveLayout& layout() const { return d_; }
  // A scene pad the current mode does not use (not drawn, not pressable).
  bool Hides(const Widget* w) const { return d_.Hides(w); }

  // Pointer in window pixels; returns whether a driving control took it (the hit test decides,
  // so a widget drawn over the controls keeps the tap). Each pointer (the mouse, every finger on a
  // touch screen) holds its own control: one finger on the gas, another steering. A pointer that
  // slides from one pad onto another holds the second instead.
  static constexpr int kMouse = -1;
  bool PointerDown(Engine& engine, Vec2 p, int pointer = kMouse);
  void PointerMove(Engine& engine, Vec2 p, int pointer = kMouse);
  void PointerUp(Engine& engine, int pointer = kMouse);
  // The pointer over the window: in tilt mode its horizontal position is the tilt.
  void Hover(Engine& engine, Vec2 p, bool inside);
  // Writes the held buttons into the player's ButtonInput (every frame while the canvas shows).
  void Update(Engine& engine);
  void Release(Engine& engine);  // lets go of everything (focus lost, canvas hidden)

  // Draws `controls` (this frame's, which may be newer than the routes' copy) with what is held.
  void Draw(Engine& engine, const DriveLayout& controls, const UiLayout& layout, ImDrawList* dl) const;

 private:
  struct Press {
    int pointer = 0;
    DrivePart part = DrivePart::None;
  };
  Press* PressOf(int pointer);
  bool Held(DrivePart part) const;
  bool AnyHeld() const;
  static constexpr int kMaxPointers = 10;

  DriveLayout d_;
  Press presses_[kMaxPointers];
  float grabAngle_ = 0;    // pointer angle when the wheel drag began
  float wheelAtGrab_ = 0;  // wheel angle then
};

}  // namespace bg::frontend
