/*
 * Turns pointer presses, drags and releases into driving input, and draws the on-screen wheel,
 * stick, pedals and arrows. The shared state is presses_, one slot a finger with the part it
 * holds: Update works out the four buttons from it, while the wheel and the stick write their
 * values straight into VehicleControls. The pointer methods test against d_, which Refresh
 * fetches, so Refresh has to run before them. Draw takes its layout as an argument and reads the
 * slots only to light up what is held.
 */
#include "frontend/drive_controls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "frontend/ui_solid.h"

namespace bg::frontend {

namespace {

// Degrees from the +x direction, between -180 and 180. As y grows downwards on the screen,
// positive is clockwise: a point straight below gives 90.
float AngleDeg(Vec2 from, Vec2 to) { return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f; }

// The parts that are simply on or off, and between which a finger may slide; the wheel and the
// stick follow the drag instead.
bool IsPad(DrivePart p) {
  return p == DrivePart::Left || p == DrivePart::Right || p == DrivePart::Brake || p == DrivePart::Gas;
}

// Brings a difference of two angles to the short way round: from 170 to -170 is -340 as it stands,
// and 20 after wrapping.
float WrapDeg(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

}  // namespace

// Controls that vanish under a finger are let go at once. A PointerUp that still comes later finds
// no press and does nothing.
void DriveControls::Refresh(Engine& engine) {
  d_ = DriveLayout::Find(engine);
  if (!d_.shown && AnyHeld()) Release(engine);
}

// The part has to be tested as well as the pointer, because a freed slot keeps its old pointer
// number. Null means that this pointer holds nothing.
DriveControls::Press* DriveControls::PressOf(int pointer) {
  for (Press& pr : presses_)
    if (pr.part != DrivePart::None && pr.pointer == pointer) return &pr;
  return nullptr;
}

// Two fingers may hold the same pad, and it stays held until the last of them lets go.
bool DriveControls::Held(DrivePart part) const {
  for (const Press& pr : presses_)
    if (pr.part == part) return true;
  return false;
}

bool DriveControls::AnyHeld() const {
  for (const Press& pr : presses_)
    if (pr.part != DrivePart::None) return true;
  return false;
}

// True means the press landed on a driving control, even if it is then ignored because the wheel
// or stick is taken or no slot is free.
bool DriveControls::PointerDown(Engine& engine, Vec2 p, int pointer) {
  if (Press* old = PressOf(pointer)) old->part = DrivePart::None;  // a press never seen released
  if (!d_.shown) return false;
  const UiLayout layout = UiLayout::Of(engine);
  const Tap t = HitTest(ShownWidgets(engine), d_, layout, p);
  if (t.drive == DrivePart::None) return false;
  // One finger at a time turns the wheel or moves the stick.
  if ((t.drive == DrivePart::Wheel || t.drive == DrivePart::Stick) && Held(t.drive)) return true;
  Press* slot = nullptr;
  for (Press& pr : presses_)
    if (pr.part == DrivePart::None) {
      slot = &pr;
      break;
    }
  if (!slot) return true;  // more fingers than anyone has
  *slot = {pointer, t.drive};
  auto& vc = engine.Service<VehicleControls>();
  if (t.drive == DrivePart::Wheel) {
    // Taking hold does not turn the wheel: the finger's angle and the wheel's are noted, and later
    // moves add the difference.
    grabAngle_ = AngleDeg(d_.ScreenCentre(layout, DrivePart::Wheel), p);
    wheelAtGrab_ = vc.wheelAngle;
    vc.wheelHeld = true;
  } else if (t.drive == DrivePart::Stick) {
    // The stick goes to the finger at once. The slot must be filled by now, since PointerMove
    // looks the press up by its pointer.
    PointerMove(engine, p, pointer);
  }
  Update(engine);
  return true;
}

void DriveControls::PointerMove(Engine& engine, Vec2 p, int pointer) {
  Press* pr = PressOf(pointer);
  if (!pr) return;
  const DrivePart pressed = pr->part;
  const UiLayout layout = UiLayout::Of(engine);
  if (pressed == DrivePart::Wheel) {
    auto& vc = engine.Service<VehicleControls>();
    const Vec2 centre = d_.ScreenCentre(layout, DrivePart::Wheel);
    float delta = WrapDeg(AngleDeg(centre, p) - grabAngle_);
    vc.wheelAngle = std::clamp(wheelAtGrab_ + delta, -vc.wheelMaxAngle, vc.wheelMaxAngle);
    // Keep turning past half a revolution: re-anchor the drag.
    grabAngle_ = AngleDeg(centre, p);
    // Taken after the clamp, so a finger that went on past the end stop turns the wheel back as
    // soon as it reverses.
    wheelAtGrab_ = vc.wheelAngle;
  } else if (pressed == DrivePart::Stick) {
    // The offset in units of the stick's radius, cut to length 1 with its direction kept. An
    // offset of (3, 4) becomes (0.6, 0.8) and is stored as (0.6, -0.8), since the stick counts up
    // as positive.
    Vec2 d = (p - d_.ScreenCentre(layout, DrivePart::Stick)) / d_.ScreenRadius(layout, DrivePart::Stick);
    if (glm::length(d) > 1) d = glm::normalize(d);
    engine.Service<VehicleControls>().stick = Vec2(d.x, -d.y);
  } else if (IsPad(pressed) && d_.shown) {
    // A finger sliding from one pad onto another lets go of the first and holds the second, as a
    // phone game's pads do. Off every pad it keeps holding: a thumb wanders over a pad's edge.
    const DrivePart under = HitTest(ShownWidgets(engine), d_, layout, p).drive;
    if (IsPad(under) && under != pressed) {
      pr->part = under;
      // Works from all the slots, so the pad just left stays on if another finger still holds it.
      Update(engine);
    }
  }
}

void DriveControls::PointerUp(Engine& engine, int pointer) {
  Press* pr = PressOf(pointer);
  if (!pr) return;
  const DrivePart part = pr->part;
  // Freed before Update, which would otherwise still count this finger as holding its part.
  pr->part = DrivePart::None;
  auto* vc = engine.FindService<VehicleControls>();
  if (vc && part == DrivePart::Wheel) vc->wheelHeld = false;  // the package springs it back
  if (vc && part == DrivePart::Stick) vc->stick = Vec2(0, 0);
  Update(engine);
}

void DriveControls::Release(Engine& engine) {
  for (Press& pr : presses_) pr.part = DrivePart::None;
  if (auto* vc = engine.FindService<VehicleControls>()) {
    vc->wheelHeld = false;  // the package springs it back
    vc->stick = Vec2(0, 0);
  }
  // Written directly rather than through Update; with every slot empty the result is the same.
  if (auto* bi = ButtonInput::Player(engine)) bi->gas = bi->brakePressed = bi->left = bi->right = false;
}

// In tilt mode the pointer's place across the layout's width sets the tilt. Leaving the area or
// hiding the controls levels it.
void DriveControls::Hover(Engine& engine, Vec2 p, bool inside) {
  if (VehicleSettings::mode != MobileControlMode::Tilt) return;
  auto& vc = engine.Service<VehicleControls>();
  const float w = UiLayout::Of(engine).width();
  if (inside && d_.shown) vc.SetTiltFromPointer(std::clamp(p.x, 0.0f, w), w);
  else vc.tilt = 0;
}

// Sets all four buttons afresh from the slots instead of switching single ones, so overlapping
// fingers cannot leave one out of step. Without a player's ButtonInput it does nothing.
void DriveControls::Update(Engine& engine) {
  ButtonInput* bi = ButtonInput::Player(engine);
  if (!bi) return;
  bi->gas = Held(DrivePart::Gas);
  bi->brakePressed = Held(DrivePart::Brake);
  bi->left = Held(DrivePart::Left);
  bi->right = Held(DrivePart::Right);
}

void DriveControls::Draw(Engine& engine, const DriveLayout& controls, const UiLayout& layout, ImDrawList* dl) const {
  if (!controls.shown) return;
  const DriveLayout::Groups& g = controls.groups;
  auto& vc = engine.Service<VehicleControls>();
  const float scale = layout.scale();
  auto rectPx = [&](DrivePart part, ImVec2& a, ImVec2& b) {
    Rect r = controls.ScreenRect(layout, part);
    a = ImVec2(r.x, r.y);
    b = ImVec2(r.x + r.w, r.y + r.h);
  };
  const ImU32 base = IM_COL32(30, 30, 40, 150), lit = IM_COL32(255, 255, 255, 200), edge = IM_COL32(255, 255, 255, 170);
  auto pedal = [&](DrivePart part, bool down, ImU32 tint) {
    ImVec2 a, b;
    rectPx(part, a, b);
    FillUnderBorder(dl, a, b, down ? tint : base, 12 * scale);
    dl->AddRect(a, b, edge, 12 * scale, 0, 2.5f * scale);
    // The ridges lie at one to four fifths of the height, clear of the top and bottom borders.
    for (int i = 1; i <= 4; ++i) {  // the ridges of a pedal
      float y = a.y + (b.y - a.y) * i / 5.0f;
      dl->AddLine(ImVec2(a.x + 14 * scale, y), ImVec2(b.x - 14 * scale, y), edge, 3 * scale);
    }
  };
  auto arrow = [&](DrivePart part, bool down, bool pointsLeft) {
    ImVec2 a, b;
    rectPx(part, a, b);
    FillUnderBorder(dl, a, b, down ? lit : base, 14 * scale);
    dl->AddRect(a, b, edge, 14 * scale, 0, 2.5f * scale);
    // The tip lies s from the middle on the side it points to; a pad 100 wide gets a triangle 56
    // wide and 56 high.
    float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, s = (b.x - a.x) * 0.28f;
    float dir = pointsLeft ? -1.0f : 1.0f;
    dl->AddTriangleFilled(ImVec2(cx + dir * s, cy), ImVec2(cx - dir * s, cy - s), ImVec2(cx - dir * s, cy + s),
                          down ? IM_COL32(30, 30, 40, 255) : lit);
  };
  // Pads the scene builds itself are drawn with its widgets; a held one lights up here.
  auto held = [&](int i, DrivePart part) {
    if (!controls.pads[i] || !Held(part)) return;
    ImVec2 a, b;
    rectPx(part, a, b);
    dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 90), 0.18f * std::min(b.x - a.x, b.y - a.y));
  };
  // The pads are indexed left 0, right 1, brake 2 and gas 3. One that is set skips the drawing
  // here and gets only the overlay while held.
  if (g.pedals) {
    if (!controls.pads[2]) pedal(DrivePart::Brake, Held(DrivePart::Brake), IM_COL32(220, 60, 50, 220));
    if (!controls.pads[3]) pedal(DrivePart::Gas, Held(DrivePart::Gas), IM_COL32(60, 200, 80, 220));
    held(2, DrivePart::Brake);
    held(3, DrivePart::Gas);
  }
  if (g.steerButtons) {
    if (!controls.pads[0]) arrow(DrivePart::Left, Held(DrivePart::Left), true);
    if (!controls.pads[1]) arrow(DrivePart::Right, Held(DrivePart::Right), false);
    held(0, DrivePart::Left);
    held(1, DrivePart::Right);
  }
  // Without a joystick the wheel's place is used, and the tilt level further down is centred on it
  // too.
  const DrivePart round = g.joystick ? DrivePart::Stick : DrivePart::Wheel;
  Vec2 c = controls.ScreenCentre(layout, round);
  ImVec2 centre(c.x, c.y);
  if (g.wheel) {
    float r = controls.ScreenRadius(layout, DrivePart::Wheel);
    dl->AddCircle(centre, r * 0.92f, IM_COL32(25, 25, 30, 230), 48, r * 0.16f);
    dl->AddCircle(centre, r * 0.92f, edge, 48, 2);
    float a = glm::radians(vc.wheelAngle);
    // Three spokes 120 degrees apart; the added 90 degrees point the first straight down when the
    // wheel is level.
    for (float spoke : {0.0f, 2.094f, 4.189f}) {
      float ang = a + spoke + 1.5708f;
      dl->AddLine(centre, ImVec2(centre.x + std::cos(ang) * r * 0.85f, centre.y + std::sin(ang) * r * 0.85f),
                  IM_COL32(60, 60, 70, 230), r * 0.12f);
    }
    dl->AddCircleFilled(centre, r * 0.22f, IM_COL32(40, 40, 50, 240));
    // The top marker shows how far the wheel is turned.
    dl->AddCircleFilled(ImVec2(centre.x + std::sin(a) * r * 0.92f, centre.y - std::cos(a) * r * 0.92f), r * 0.07f,
                        IM_COL32(255, 200, 40, 255));
  }
  if (g.joystick) {
    float r = controls.ScreenRadius(layout, DrivePart::Stick);
    dl->AddCircleFilled(centre, r, base, 40);
    dl->AddCircle(centre, r, edge, 40, 2.5f * scale);
    // Flips y back to the screen's direction; at full deflection the knob's centre is 0.7 of the
    // radius out.
    ImVec2 knob(centre.x + vc.stick.x * r * 0.7f, centre.y - vc.stick.y * r * 0.7f);
    dl->AddCircleFilled(knob, r * 0.38f, Held(DrivePart::Stick) ? lit : IM_COL32(200, 200, 210, 200), 32);
  }
  // The tilt is shown as a share of tiltFullLock: 15 of 30 puts the dot halfway from the middle to
  // the right end. A full lock of zero leaves it in the middle instead of dividing by zero.
  if (VehicleSettings::mode == MobileControlMode::Tilt) {
    // A level showing the tilt the pointer gives.
    float t = vc.tiltFullLock > 0 ? std::clamp(vc.tilt / vc.tiltFullLock, -1.0f, 1.0f) : 0.0f;
    float w = 200 * scale;
    dl->AddLine(ImVec2(centre.x - w / 2, centre.y), ImVec2(centre.x + w / 2, centre.y), edge, 4 * scale);
    dl->AddCircleFilled(ImVec2(centre.x + t * w / 2, centre.y), 14 * scale, IM_COL32(255, 200, 40, 255));
  }
}

}  // namespace bg::frontend
