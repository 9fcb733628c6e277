/*
 * Maps rectangles from the reference canvas to window pixels and works out which control takes a
 * tap at a given pixel. UiLayout does the mapping, ShownWidgets lists the widgets from bottom to
 * top, and DriveLayout describes the driving controls; HitTest combines the three by walking the
 * list backwards, topmost first. The button functions at the end send a tap at a button's centre
 * through that same test, so a button under a panel is reported as covered instead of being
 * pressed.
 */
#include "platform/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ads_sdk/ad_network.h"

namespace bg {

namespace {

// Gives margins of 192 units across and 108 down on the reference canvas.
constexpr float kEdgeShare = 0.15f;    // within this share of the canvas, a rectangle keeps to the edge
// From 1254.4 units across or 705.6 down, so a panel slightly short of the canvas still fills the
// window.
constexpr float kStretchShare = 0.98f;  // spanning this much of an axis, a rectangle stretches along it

// The right and bottom edges are excluded, so of two adjoining rectangles only one takes a point
// on the shared edge, and an empty rectangle takes none.
bool Contains(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// Depth first, a parent before its children, so later entries draw over earlier ones. The order
// comes from the nearest enabled canvas at or above the object, and an inactive object drops its
// whole subtree.
void Walk(const GameObject& o, int order, std::vector<ShownWidget>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* c = o.GetComponent<Canvas>(); c && c->enabled()) order = c->sortOrder;
  for (auto& comp : o.components())
    if (auto* w = ComponentAs<Widget>(comp.get()); w && w->isActiveAndEnabled()) out.push_back({w, order});
  for (auto* ch : o.children()) Walk(*ch, order, out);
}

// Lets a label or icon inside a button count as the button. Interactable is not looked at, so a
// greyed-out button still takes the tap instead of passing it to what lies behind.
Selectable* OwningSelectable(Widget* w) {
  if (auto* s = dynamic_cast<Selectable*>(w)) return s;
  for (const GameObject* o = w->gameObject().parent(); o; o = o->parent())
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// Finds by climbing the same order that Walk passes down; the two must agree, because HitTest
// compares them.
int CanvasOrderOf(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return c->sortOrder;
  return 0;
}

Widget* WidgetOn(const GameObject& o) {
  for (auto& comp : o.components())
    if (auto* w = ComponentAs<Widget>(comp.get()); w && w->enabled()) return w;
  return nullptr;
}

}  // namespace

// --- layout ----------------------------------------------------------------------------------------

UiLayout::UiLayout(float width, float height)
    : w_(std::max(1.0f, width)), h_(std::max(1.0f, height)) {
  // A 1920x720 window gives ax_ 1.5, ay_ 1, k_ 1, sx_ about 1.22 and sy_ 1: sizes stay as they are
  // while central items move apart sideways.
  ax_ = w_ / kCanvasWidth;
  ay_ = h_ / kCanvasHeight;
  // Sizes never grow more than positions spread, or neighbours would run into each other.
  k_ = std::min(ax_, ay_);
  // What is not near an edge spreads about the centre by a factor between the size scale and the
  // window's own proportion: apart as on the canvas, without drifting to the far ends.
  sx_ = std::sqrt(k_ * ax_);
  sy_ = std::sqrt(k_ * ay_);
}

UiLayout UiLayout::Of(Engine& engine) {
  const Screen& s = engine.Service<Screen>();
  return UiLayout(static_cast<float>(s.width), static_cast<float>(s.height));
}

bool UiLayout::Stretches(const Rect& r, bool xAxis) const {
  return xAxis ? r.w >= kCanvasWidth * kStretchShare : r.h >= kCanvasHeight * kStretchShare;
}

// Places one axis by the gaps before (lo) and after (hi) the rectangle. With a 1920 wide window,
// k_ 1 and spread 1.22, position 40 and size 100 stay at 40; position 1100 and size 150 leave a
// gap of 30 and land at 1740; position 740 and size 200 have their centre 200 right of the middle
// and land at about 1105.
float UiLayout::PlaceAxis(float pos, float size, float refSize, float screen, float spread) const {
  const float lo = pos, hi = refSize - (pos + size), margin = refSize * kEdgeShare;
  // When both gaps are within the margin the smaller one decides, and a tie goes to the left or
  // top edge.
  if (lo <= margin && lo <= hi) return lo * k_;
  if (hi <= margin) return screen - (hi + size) * k_;
  return screen / 2 + (pos + size / 2 - refSize / 2) * spread - size * k_ / 2;
}

// The axes are decided separately: a bar across the whole top stretches in width but keeps its
// proportional height.
Rect UiLayout::Place(const Rect& r) const {
  Rect out;
  if (Stretches(r, true)) {
    out.x = r.x * ax_;
    out.w = r.w * ax_;
  } else {
    out.x = PlaceAxis(r.x, r.w, kCanvasWidth, w_, sx_);
    out.w = r.w * k_;
  }
  if (Stretches(r, false)) {
    out.y = r.y * ay_;
    out.h = r.h * ay_;
  } else {
    out.y = PlaceAxis(r.y, r.h, kCanvasHeight, h_, sy_);
    out.h = r.h * k_;
  }
  return out;
}

// Keeps a panel and its contents together. Placed alone, a button near the canvas edge would stick
// to the window edge while its centred panel moved elsewhere.
Rect UiLayout::Place(const Widget& w) const {
  const Rect& r = w.rect;
  if (Stretches(r, true) || Stretches(r, false)) return Place(r);
  // The topmost widget above it that does not stretch carries it.
  const Widget* carrier = nullptr;
  // Runs on to the root without stopping, so the last match, the outermost one, is the carrier.
  for (const GameObject* o = w.gameObject().parent(); o; o = o->parent())
    if (const Widget* pw = WidgetOn(*o); pw && !Stretches(pw->rect, true) && !Stretches(pw->rect, false)) carrier = pw;
  if (!carrier) return Place(r);
  const Rect c = Place(carrier->rect);
  // The offset uses k_, as the carrier's own size does, so the child keeps its relative place
  // inside it.
  return Rect{c.x + (r.x - carrier->rect.x) * k_, c.y + (r.y - carrier->rect.y) * k_, r.w * k_, r.h * k_};
}

// Keeps a point at the same fraction of its rectangle: the middle of `ref` lands in the middle of
// the placed one. An empty side falls back to k_ to avoid dividing by zero.
Vec2 UiLayout::PlacePoint(const Rect& ref, Vec2 p) const {
  const Rect c = Place(ref);
  return Vec2(c.x + (p.x - ref.x) * (ref.w > 0 ? c.w / ref.w : k_), c.y + (p.y - ref.y) * (ref.h > 0 ? c.h / ref.h : k_));
}

std::vector<ShownWidget> ShownWidgets(Engine& engine) {
  std::vector<ShownWidget> out;
  // The persistent scene is added second, so at equal canvas order its widgets lie on top.
  if (engine.activeScene())
    for (auto* r : engine.activeScene()->roots()) Walk(*r, 0, out);
  for (auto* r : engine.persistentScene().roots()) Walk(*r, 0, out);
  // The sort must be stable: widgets of equal order have to keep the hierarchy order Walk gave
  // them.
  std::stable_sort(out.begin(), out.end(),
                   [](const ShownWidget& a, const ShownWidget& b) { return a.canvasOrder < b.canvasOrder; });
  return out;
}

// --- driving controls ------------------------------------------------------------------------------

const char* DrivePartName(DrivePart p) {
  switch (p) {
    case DrivePart::Left: return "Left";
    case DrivePart::Right: return "Right";
    case DrivePart::Brake: return "Brake";
    case DrivePart::Gas: return "Gas";
    case DrivePart::Wheel: return "the steering wheel";
    case DrivePart::Stick: return "the joystick";
    case DrivePart::None: break;
  }
  return "";
}

DriveLayout::Groups DriveLayout::ModeGroups(MobileControlMode mode) {
  Groups g;
  g.steerButtons = mode == MobileControlMode::Buttons;
  // The pedals serve both the button and the wheel mode; only the joystick replaces them.
  g.pedals = mode != MobileControlMode::Joystick;
  g.wheel = mode == MobileControlMode::SteeringWheel;
  g.joystick = mode == MobileControlMode::Joystick;
  return g;
}

DriveLayout::Groups DriveLayout::VisibleGroups(const DrivingControls& dc, MobileControlMode mode) {
  // A linked object's real active state wins over the mode, which decides only where no object is
  // linked.
  auto shows = [](const Weak<GameObject>& g, bool byMode) { return g ? g->activeInHierarchy() : byMode; };
  Groups g;
  g.steerButtons = shows(dc.steerButtons, mode == MobileControlMode::Buttons);
  g.pedals = shows(dc.pedals, mode != MobileControlMode::Joystick);
  g.wheel = shows(dc.wheel, mode == MobileControlMode::SteeringWheel);
  g.joystick = shows(dc.joystick, mode == MobileControlMode::Joystick);
  return g;
}

DriveLayout DriveLayout::Find(Engine& engine) {
  DriveLayout d;
  DrivingControls* dc = DrivingControls::Shown(engine);
  if (!dc) return d;
  d.shown = true;
  d.groups = VisibleGroups(*dc, VehicleSettings::mode);
  d.canvasOrder = CanvasOrderOf(dc->gameObject());
  // This order is tied to DrivePart: ScreenRect, HitTest and Reaches treat index i as the part
  // with value i + 1, and Hides takes the first two as steering. Change them together.
  const Weak<Button>* pads[4] = {&dc->left, &dc->right, &dc->brake, &dc->gas};
  for (int i = 0; i < 4; ++i)
    if (Button* b = pads[i]->get(); b && b->isActiveAndEnabled()) d.pads[i] = b;
  return d;
}

// A pad can be active as a widget while its group is not shown; HitTest then has to look through
// it. Widgets that are not pads are never hidden here.
bool DriveLayout::Hides(const Widget* w) const {
  if (!shown || !w) return false;
  for (int i = 0; i < 4; ++i)
    if (pads[i].get() == w) return i < 2 ? !groups.steerButtons : !groups.pedals;
  return false;
}

// PartAt tries the parts in this order, so where areas overlap the pedals win over the steering.
std::vector<DrivePart> DriveLayout::Parts() const {
  std::vector<DrivePart> out;
  if (!shown) return out;
  if (groups.pedals) out.insert(out.end(), {DrivePart::Brake, DrivePart::Gas});
  if (groups.steerButtons) out.insert(out.end(), {DrivePart::Left, DrivePart::Right});
  if (groups.wheel) out.push_back(DrivePart::Wheel);
  if (groups.joystick) out.push_back(DrivePart::Stick);
  return out;
}

Rect DriveLayout::RefRect(DrivePart p) const {
  // A live pad's own rectangle goes before the built-in one, so moving the pad in the scene moves
  // its touch area.
  auto pick = [&](int i, const Rect& fallback) { return pads[i] ? pads[i]->rect : fallback; };
  switch (p) {
    case DrivePart::Left: return pick(0, kLeft);
    case DrivePart::Right: return pick(1, kRight);
    case DrivePart::Brake: return pick(2, kBrake);
    case DrivePart::Gas: return pick(3, kGas);
    case DrivePart::Wheel:
      return {kWheelCentre.x - kWheelRadius, kWheelCentre.y - kWheelRadius, 2 * kWheelRadius, 2 * kWheelRadius};
    case DrivePart::Stick:
      // Covers the area that takes touches (kStickReach), not the radius that ScreenRadius gives
      // (kStickRadius).
      return {kWheelCentre.x - kStickReach, kWheelCentre.y - kStickReach, 2 * kStickReach, 2 * kStickReach};
    case DrivePart::None: break;
  }
  return {};
}

// A live pad is placed as a widget, so it moves with the panel that carries it; the other parts
// are placed from their bare rectangle.
Rect DriveLayout::ScreenRect(const UiLayout& l, DrivePart p) const {
  for (int i = 0; i < 4; ++i)
    if (pads[i] && static_cast<int>(p) == i + 1) return l.Place(*pads[i].get());
  return l.Place(RefRect(p));
}

Vec2 DriveLayout::ScreenCentre(const UiLayout& l, DrivePart p) const {
  Rect r = ScreenRect(l, p);
  return Vec2(r.x + r.w / 2, r.y + r.h / 2);
}

float DriveLayout::ScreenRadius(const UiLayout& l, DrivePart p) const {
  if (p == DrivePart::Wheel) return kWheelRadius * l.scale();
  if (p == DrivePart::Stick) return kStickRadius * l.scale();
  return 0;
}

DrivePart DriveLayout::PartAt(const UiLayout& l, Vec2 px) const {
  for (DrivePart p : Parts()) {
    // Round controls are tested by distance from the centre, so the corners of their square do not
    // count.
    if (p == DrivePart::Wheel || p == DrivePart::Stick) {
      const float reach = p == DrivePart::Wheel ? kWheelRadius : kStickReach;
      if (glm::length(px - ScreenCentre(l, p)) <= reach * l.scale()) return p;
    } else if (Contains(ScreenRect(l, p), px)) {
      return p;
    }
  }
  return DrivePart::None;
}

// --- hit test --------------------------------------------------------------------------------------

std::string Tap::TakerName() const {
  // Empty when nothing took the tap, which ButtonTapPoint and CoveredButtons rely on.
  if (drive != DrivePart::None) return DrivePartName(drive);
  if (selectable) return selectable->gameObject().name();
  if (blocker) return blocker->gameObject().name();
  return "";
}

Tap HitTest(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Vec2 px) {
  Tap t;
  // The driving controls are tried once, on reaching the first widget whose canvas is not above
  // theirs. A miss leaves t.drive at None and the walk goes on.
  bool driveTried = false;
  auto tryDrive = [&] {
    driveTried = true;
    t.drive = drive.PartAt(layout, px);
    return t.drive != DrivePart::None;
  };
  for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
    // The driving controls draw over the widgets of their own canvas and below later canvases.
    if (!driveTried && drive.shown && it->canvasOrder <= drive.canvasOrder && tryDrive()) return t;
    Widget* w = it->widget;
    if (drive.Hides(w)) continue;
    if (!Contains(layout.Place(*w), px)) {
      // The panel's own widgets come later in the list and have been tried by now, so a tap
      // outside the panel ends here instead of reaching what lies behind.
      if (w->modal) {
        t.blocker = w;
        return t;
      }
      continue;
    }
    if (Selectable* owner = OwningSelectable(w)) {
      // A pad is reported as its driving part, not as a selectable. This catches pads on a canvas
      // above the driving controls, met before those were tried.
      for (int i = 0; i < 4; ++i)
        if (drive.pads[i].get() == owner) {
          t.drive = static_cast<DrivePart>(i + 1);
          return t;
        }
      t.selectable = owner;
      return t;
    }
    // Texts outside selectables and invisible images let the pointer through.
    if (w->modal || (!dynamic_cast<Text*>(w) && w->color.a > 0.0f)) {
      t.blocker = w;
      return t;
    }
  }
  // Needed when every widget lies on a later canvas, or there are none, since the loop then never
  // tried the driving controls.
  if (!driveTried && drive.shown) tryDrive();
  return t;
}

Tap HitTest(Engine& engine, const UiLayout& layout, Vec2 px) {
  return HitTest(ShownWidgets(engine), DriveLayout::Find(engine), layout, px);
}

namespace {

Vec2 CentreOf(const Rect& r) { return Vec2(r.x + r.w / 2, r.y + r.h / 2); }
bool Reaches(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Button& b,
             Tap& t);

}  // namespace

// Presses the button only if a tap at its centre would reach it. Returns the reason when it would
// not, and an empty string after a press.
std::string TapButton(Engine& engine, Button& b, const std::string& name) {
  Vec2 at;
  std::string why = ButtonTapPoint(engine, b, name, at);
  if (why.empty()) b.Click();
  return why;
}

// Checks the button's own state first, then its position, then what covers it, so the reason names
// the first obstacle. `at` is written only on success, which is the empty return value.
std::string ButtonTapPoint(Engine& engine, Button& b, const std::string& name, Vec2& at) {
  if (!b.gameObject().activeInHierarchy()) return "button '" + name + "' is not active";
  if (!b.enabled()) return "button '" + name + "' is disabled";
  if (!b.interactable) return "button '" + name + "' is not interactable";
  const UiLayout layout = UiLayout::Of(engine);
  const Rect r = layout.Place(b);
  const Vec2 c = CentreOf(r);
  // Only the centre has to be inside the window; a button partly cut off still passes.
  if (r.w <= 0 || r.h <= 0 || c.x < 0 || c.y < 0 || c.x >= layout.width() || c.y >= layout.height())
    return "button '" + name + "' is off screen";
  const DriveLayout drive = DriveLayout::Find(engine);
  if (drive.Hides(&b)) return "button '" + name + "' is not shown in this control mode";
  // A full-screen ad takes every tap until it is closed.
  if (auto* net = engine.FindService<ads_sdk::AdNetwork>(); net && net->onScreen())
    return "'" + name + "' is covered by 'the full-screen ad'";
  Tap t;
  if (Reaches(ShownWidgets(engine), drive, layout, b, t)) {
    at = c;
    return "";
  }
  const std::string by = t.TakerName();
  if (by.empty()) return "button '" + name + "' is not on screen";
  return "'" + name + "' is covered by '" + by + "'";
}

namespace {

// Whether a tap at the button's centre reaches it; else `t` says what takes it.
bool Reaches(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Button& b,
             Tap& t) {
  t = HitTest(widgets, drive, layout, CentreOf(layout.Place(b)));
  if (t.selectable == &b) return true;
  // HitTest reports a pad through t.drive and leaves t.selectable unset, so a pad is recognised by
  // its index.
  for (int i = 0; i < 4; ++i)
    if (drive.pads[i].get() == &b && t.drive == static_cast<DrivePart>(i + 1)) return true;
  return false;
}

// Collects layout, widgets and driving controls once for all buttons, so `fn` must not change the
// scene: the list holds plain pointers.
template <class Fn>
void ForEachShownButton(Engine& engine, Fn fn) {
  const UiLayout layout = UiLayout::Of(engine);
  const auto widgets = ShownWidgets(engine);
  const DriveLayout drive = DriveLayout::Find(engine);
  for (const ShownWidget& s : widgets) {
    auto* b = dynamic_cast<Button*>(s.widget);
    if (!b || !b->interactable || drive.Hides(b)) continue;
    Tap t;
    const bool reached = Reaches(widgets, drive, layout, *b, t);
    fn(*b, reached, t);
  }
}

}  // namespace

std::vector<Button*> ReachableButtons(Engine& engine) {
  std::vector<Button*> out;
  ForEachShownButton(engine, [&](Button& b, bool reached, const Tap&) {
    if (reached) out.push_back(&b);
  });
  return out;
}

// Buttons that share a shortcut are tried from the bottom up, and the first one a tap could press
// wins; a covered one is passed over.
Button* ShortcutButton(Engine& engine, Shortcut s) {
  if (s == Shortcut::None) return nullptr;
  for (const ShownWidget& w : ShownWidgets(engine)) {
    auto* b = dynamic_cast<Button*>(w.widget);
    Vec2 at;
    if (b && b->shortcut == s && ButtonTapPoint(engine, *b, b->gameObject().name(), at).empty()) return b;
  }
  return nullptr;
}

std::vector<Covered> CoveredButtons(Engine& engine) {
  std::vector<Covered> out;
  ForEachShownButton(engine, [&](Button& b, bool reached, const Tap& t) {
    // A button whose centre nothing takes is not covered, so it is left out.
    if (reached || t.TakerName().empty()) return;
    // Stays null when a driving control is on top; the name alone then tells what covers the
    // button.
    GameObject* by = t.selectable ? &t.selectable->gameObject() : t.blocker ? &t.blocker->gameObject() : nullptr;
    out.push_back({&b, t.TakerName(), by});
  });
  return out;
}

}  // namespace bg
