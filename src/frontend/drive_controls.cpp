#include "frontend/drive_controls.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace bg::frontend {

namespace {

bool In(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

float AngleDeg(Vec2 from, Vec2 to) { return std::atan2(to.y - from.y, to.x - from.x) * 57.29578f; }

float WrapDeg(float a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

ButtonInput* PlayerInput(Engine& engine) {
  ButtonInput* found = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    if (auto* b = o.GetComponent<ButtonInput>(); b && b->isActiveAndEnabled()) found = b;
  });
  return found;
}

}  // namespace

DrivingControls* DriveControls::Shown(Engine& engine) {
  DrivingControls* found = nullptr;
  engine.ForEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    if (auto* d = o.GetComponent<DrivingControls>(); d && d->isActiveAndEnabled()) found = d;
  });
  return found;
}

DriveControls::Groups DriveControls::ModeGroups(MobileControlMode mode) {
  Groups g;
  g.steerButtons = mode == MobileControlMode::Buttons;
  g.pedals = mode != MobileControlMode::Joystick;
  g.wheel = mode == MobileControlMode::SteeringWheel;
  g.joystick = mode == MobileControlMode::Joystick;
  return g;
}

void DriveControls::Refresh(Engine& engine) {
  for (auto& p : pads_) p = nullptr;
  shown_ = false;
  GameObject* root = nullptr;
  if (DrivingControls* dc = Shown(engine)) {
    root = &dc->gameObject();
    groups_ = VisibleGroups(*dc, VehicleSettings::mode);
    shown_ = true;
  } else if (Scene* s = engine.activeScene()) {
    GameObject* cb = s->Find("ControlButtons");
    if (cb && cb->activeInHierarchy()) {
      root = cb;
      groups_ = ModeGroups(VehicleSettings::mode);
      shown_ = true;
    }
  }
  if (!shown_) {
    if (pressed_ != Part::None) Release(engine);
    return;
  }
  const char* names[4] = {"Left", "Right", "Brake", "Gas"};
  for (int i = 0; i < 4; ++i)
    if (GameObject* o = root->FindDescendant(names[i]))
      if (auto* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) pads_[i] = b;
}

bool DriveControls::Hides(const Widget* w) const {
  if (!shown_ || !w) return false;
  for (int i = 0; i < 4; ++i)
    if (pads_[i].get() == w) return i < 2 ? !groups_.steerButtons : !groups_.pedals;
  return false;
}

Rect DriveControls::RectOf(Part p) const {
  auto pick = [&](int i, const Rect& fallback) { return pads_[i] ? pads_[i]->rect : fallback; };
  switch (p) {
    case Part::Left: return pick(0, kLeft);
    case Part::Right: return pick(1, kRight);
    case Part::Brake: return pick(2, kBrake);
    case Part::Gas: return pick(3, kGas);
    default: return {};
  }
}

DriveControls::Groups DriveControls::VisibleGroups(const DrivingControls& dc, MobileControlMode mode) {
  auto shows = [](const Weak<GameObject>& g, bool byMode) { return g ? g->activeInHierarchy() : byMode; };
  Groups g;
  g.steerButtons = shows(dc.steerButtons, mode == MobileControlMode::Buttons);
  g.pedals = shows(dc.pedals, mode != MobileControlMode::Joystick);
  g.wheel = shows(dc.wheel, mode == MobileControlMode::SteeringWheel);
  g.joystick = shows(dc.joystick, mode == MobileControlMode::Joystick);
  return g;
}

bool DriveControls::PointerDown(Engine& engine, Vec2 p) {
  pressed_ = Part::None;
  if (!shown_) return false;
  const Groups& g = groups_;
  auto& vc = engine.Service<VehicleControls>();
  if (g.pedals && In(RectOf(Part::Brake), p)) pressed_ = Part::Brake;
  else if (g.pedals && In(RectOf(Part::Gas), p)) pressed_ = Part::Gas;
  else if (g.steerButtons && In(RectOf(Part::Left), p)) pressed_ = Part::Left;
  else if (g.steerButtons && In(RectOf(Part::Right), p)) pressed_ = Part::Right;
  else if (g.wheel && glm::length(p - kWheelCentre) <= kWheelRadius) {
    pressed_ = Part::Wheel;
    grabAngle_ = AngleDeg(kWheelCentre, p);
    wheelAtGrab_ = vc.wheelAngle;
    vc.wheelHeld = true;
  } else if (g.joystick && glm::length(p - kWheelCentre) <= kStickRadius * 1.2f) {
    pressed_ = Part::Stick;
    PointerMove(engine, p);
  }
  Update(engine);
  return pressed_ != Part::None;
}

void DriveControls::PointerMove(Engine& engine, Vec2 p) {
  if (pressed_ == Part::Wheel) {
    auto& vc = engine.Service<VehicleControls>();
    float delta = WrapDeg(AngleDeg(kWheelCentre, p) - grabAngle_);
    vc.wheelAngle = std::clamp(wheelAtGrab_ + delta, -vc.wheelMaxAngle, vc.wheelMaxAngle);
    // Keep turning past half a revolution: re-anchor the drag.
    grabAngle_ = AngleDeg(kWheelCentre, p);
    wheelAtGrab_ = vc.wheelAngle;
  } else if (pressed_ == Part::Stick) {
    Vec2 d = (p - kWheelCentre) / kStickRadius;
    if (glm::length(d) > 1) d = glm::normalize(d);
    engine.Service<VehicleControls>().stick = Vec2(d.x, -d.y);
  }
}

void DriveControls::PointerUp(Engine& engine) {
  if (pressed_ == Part::None) return;
  Release(engine);
}

void DriveControls::Release(Engine& engine) {
  pressed_ = Part::None;
  if (auto* vc = engine.FindService<VehicleControls>()) {
    vc->wheelHeld = false;  // the package springs it back
    vc->stick = Vec2(0, 0);
  }
  if (auto* bi = PlayerInput(engine)) bi->gas = bi->brakePressed = bi->left = bi->right = false;
}

void DriveControls::Hover(Engine& engine, Vec2 p, bool inside) {
  if (VehicleSettings::mode != MobileControlMode::Tilt) return;
  auto& vc = engine.Service<VehicleControls>();
  if (inside && shown_) vc.SetTiltFromPointer(std::clamp(p.x, 0.0f, kCanvasWidth), kCanvasWidth);
  else vc.tilt = 0;
}

void DriveControls::Update(Engine& engine) {
  ButtonInput* bi = PlayerInput(engine);
  if (!bi) return;
  bi->gas = pressed_ == Part::Gas;
  bi->brakePressed = pressed_ == Part::Brake;
  bi->left = pressed_ == Part::Left;
  bi->right = pressed_ == Part::Right;
}

void DriveControls::Draw(Engine& engine, const CanvasFit& fit, ImDrawList* dl) const {
  if (!shown_) return;
  const Groups& g = groups_;
  auto& vc = engine.Service<VehicleControls>();
  auto rectPx = [&](const Rect& r, ImVec2& a, ImVec2& b) {
    Vec2 p0 = fit.ToScreen(r.x, r.y), p1 = fit.ToScreen(r.x + r.w, r.y + r.h);
    a = ImVec2(p0.x, p0.y);
    b = ImVec2(p1.x, p1.y);
  };
  const ImU32 base = IM_COL32(30, 30, 40, 150), lit = IM_COL32(255, 255, 255, 200), edge = IM_COL32(255, 255, 255, 170);
  auto pedal = [&](const Rect& r, bool down, ImU32 tint) {
    ImVec2 a, b;
    rectPx(r, a, b);
    dl->AddRectFilled(a, b, down ? tint : base, 12 * fit.scale);
    dl->AddRect(a, b, edge, 12 * fit.scale, 0, 2.5f * fit.scale);
    for (int i = 1; i <= 4; ++i) {  // the ridges of a pedal
      float y = a.y + (b.y - a.y) * i / 5.0f;
      dl->AddLine(ImVec2(a.x + 14 * fit.scale, y), ImVec2(b.x - 14 * fit.scale, y), edge, 3 * fit.scale);
    }
  };
  auto arrow = [&](const Rect& r, bool down, bool pointsLeft) {
    ImVec2 a, b;
    rectPx(r, a, b);
    dl->AddRectFilled(a, b, down ? lit : base, 14 * fit.scale);
    dl->AddRect(a, b, edge, 14 * fit.scale, 0, 2.5f * fit.scale);
    float cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, s = (b.x - a.x) * 0.28f;
    float dir = pointsLeft ? -1.0f : 1.0f;
    dl->AddTriangleFilled(ImVec2(cx + dir * s, cy), ImVec2(cx - dir * s, cy - s), ImVec2(cx - dir * s, cy + s),
                          down ? IM_COL32(30, 30, 40, 255) : lit);
  };
  // Pads the scene builds itself are drawn with its widgets; a held one lights up here.
  auto held = [&](int i, Part part) {
    if (!pads_[i] || pressed_ != part) return;
    ImVec2 a, b;
    rectPx(pads_[i]->rect, a, b);
    dl->AddRectFilled(a, b, IM_COL32(255, 255, 255, 90), 0.18f * std::min(b.x - a.x, b.y - a.y));
  };
  if (g.pedals) {
    if (!pads_[2]) pedal(kBrake, pressed_ == Part::Brake, IM_COL32(220, 60, 50, 220));
    if (!pads_[3]) pedal(kGas, pressed_ == Part::Gas, IM_COL32(60, 200, 80, 220));
    held(2, Part::Brake);
    held(3, Part::Gas);
  }
  if (g.steerButtons) {
    if (!pads_[0]) arrow(kLeft, pressed_ == Part::Left, true);
    if (!pads_[1]) arrow(kRight, pressed_ == Part::Right, false);
    held(0, Part::Left);
    held(1, Part::Right);
  }
  Vec2 c = fit.ToScreen(kWheelCentre.x, kWheelCentre.y);
  ImVec2 centre(c.x, c.y);
  if (g.wheel) {
    float r = kWheelRadius * fit.scale;
    dl->AddCircle(centre, r * 0.92f, IM_COL32(25, 25, 30, 230), 48, r * 0.16f);
    dl->AddCircle(centre, r * 0.92f, edge, 48, 2);
    float a = glm::radians(vc.wheelAngle);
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
    float r = kStickRadius * fit.scale;
    dl->AddCircleFilled(centre, r, base, 40);
    dl->AddCircle(centre, r, edge, 40, 2.5f * fit.scale);
    ImVec2 knob(centre.x + vc.stick.x * r * 0.7f, centre.y - vc.stick.y * r * 0.7f);
    dl->AddCircleFilled(knob, r * 0.38f, pressed_ == Part::Stick ? lit : IM_COL32(200, 200, 210, 200), 32);
  }
  if (VehicleSettings::mode == MobileControlMode::Tilt) {
    // A level showing the tilt the pointer gives.
    float t = vc.tiltFullLock > 0 ? std::clamp(vc.tilt / vc.tiltFullLock, -1.0f, 1.0f) : 0.0f;
    float w = 200 * fit.scale;
    dl->AddLine(ImVec2(centre.x - w / 2, centre.y), ImVec2(centre.x + w / 2, centre.y), edge, 4 * fit.scale);
    dl->AddCircleFilled(ImVec2(centre.x + t * w / 2, centre.y), 14 * fit.scale, IM_COL32(255, 200, 40, 255));
  }
}

}  // namespace bg::frontend
