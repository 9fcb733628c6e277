/*
 * Turns rectangles designed on a reference canvas into window pixels, sizes the text inside them,
 * and decides what a tap at a pixel lands on. A UiLayout is built for one screen size,
 * ShownWidgets collects the drawn widgets back to front, and DriveLayout::Find captures the
 * driving controls. HitTest combines the three, walking the list from front to back. The button,
 * shortcut, tap target and coverage queries all ask HitTest about a control's centre, so they
 * agree with each other. The lists hold plain pointers into the scenes, so take them afresh after
 * the scene changes rather than keeping them.
 */
#include "platform/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ads_sdk/ad_network.h"
#include "platform/catalogue.h"
#include "platform/text_metrics.h"

namespace bg {

namespace {

constexpr float kEdgeShare = 0.15f;    // within this share of the canvas, a rectangle keeps to the edge
constexpr float kStretchShare = 0.98f;  // spanning this much of an axis, a rectangle stretches along it

// Half-open on both axes, so two rectangles that share an edge never both claim a point on it: a
// rectangle at x 40 with width 110 takes 149.9 but not 150. One with zero width or height contains
// nothing.
bool Contains(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// Depth first, an object's own widgets before its children's, so a child ends up in front of its
// parent. An inactive object cuts off its whole subtree.
void Walk(const GameObject& o, int order, std::vector<ShownWidget>& out) {
  if (!o.activeInHierarchy()) return;
  // An enabled canvas replaces the inherited order for its own object and everything below it; a
  // disabled one leaves the outer canvas's order in force.
  if (auto* c = o.GetComponent<Canvas>(); c && c->enabled()) order = c->sortOrder;
  for (auto& comp : o.components())
    if (auto* w = ComponentAs<Widget>(comp.get()); w && w->isActiveAndEnabled()) out.push_back({w, order});
  for (auto* ch : o.children()) Walk(*ch, order, out);
}

// Climbs from a label or icon to the control it belongs to, passing over ancestors that are
// inactive or disabled. `interactable` is not looked at, so a control that is greyed out still
// takes the tap instead of letting it through to what lies behind.
Selectable* OwningSelectable(Widget* w) {
  if (auto* s = dynamic_cast<Selectable*>(w)) return s;
  for (const GameObject* o = w->gameObject().parent(); o; o = o->parent())
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

// The nearest enabled canvas upwards decides, with 0 when there is none. This must match the order
// Walk hands down, since HitTest compares the two numbers.
int CanvasOrderOf(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (auto* c = p->GetComponent<Canvas>(); c && c->enabled()) return c->sortOrder;
  return 0;
}

// Only the widget's own enabled flag counts here, not whether its object is active; the first
// enabled widget on the object stands for it.
Widget* WidgetOn(const GameObject& o) {
  for (auto& comp : o.components())
    if (auto* w = ComponentAs<Widget>(comp.get()); w && w->enabled()) return w;
  return nullptr;
}

}  // namespace

// --- layout ----------------------------------------------------------------------------------------

UiLayout::Frame UiLayout::Fit(float cw, float ch, float w, float h) {
  // The scale k and the spreads start at zero and are filled in below, as they derive from ax and
  // ay. A 2400x1080 window on the 1280x720 canvas gives ax 1.875 and ay 1.5, hence k 1.5, sx about
  // 1.677 and sy 1.5.
  Frame f{cw, ch, 0, w / cw, h / ch, 0, 0};
  // Sizes never grow more than positions spread, or neighbours would run into each other.
  f.k = std::min(f.ax, f.ay);
  // What is not near an edge spreads about the centre by a factor between the size scale and the
  // window's own proportion: apart as on the canvas, without drifting to the far ends.
  f.sx = std::sqrt(f.k * f.ax);
  f.sy = std::sqrt(f.k * f.ay);
  return f;
}

// Width and height are raised to at least 1, so no scale becomes zero or negative. A ratio that is
// not positive counts as 1, and a text scale below 1 is ignored, so text is never shrunk on
// request.
UiLayout::UiLayout(float width, float height, float ratio, float textScale)
    : w_(std::max(1.0f, width)), h_(std::max(1.0f, height)), ratio_(ratio > 0 ? ratio : 1),
      textScale_(std::max(1.0f, textScale)) {
  // Both canvases are fitted whatever the arrangement: in an upright window, widgets without an
  // uprightRect are still placed through the wide frame, and scale() reads it too.
  wide_ = Fit(kCanvasWidth, kCanvasHeight, w_, h_);
  upright_ = Fit(kUprightWidth, kUprightHeight, w_, h_);
  // The short side is compared in CSS px, not pixels: 1200 pixels at a ratio of 0.4 make 480,
  // which is under 600 and so a phone.
  const bool phone = std::min(w_, h_) * ratio_ < kPhoneSide;
  // Height is tested first, so a phone held upright gets Upright rather than Phone; phoneUpright_
  // keeps the fact that it is a phone. A square window is not upright.
  if (h_ > w_) arrangement_ = Arrangement::Upright;
  else if (phone) arrangement_ = Arrangement::Phone;
  phoneUpright_ = phone && h_ > w_;
}

UiLayout UiLayout::Of(Engine& engine) {
  const Screen& s = engine.Service<Screen>();
  const TextScale* t = engine.FindService<TextScale>();
  UiLayout l(static_cast<float>(s.width), static_cast<float>(s.height), s.ratio, t ? t->factor : 1);
  // The constructor does not set the catalogue, so a layout built directly measures the raw
  // strings, while one from here measures the words shown in the engine's language.
  l.words_ = engine.FindService<Catalogue>();
  return l;
}

// A width above zero marks an alternative rectangle as present. An upright window falls back
// straight to `rect`, never to phoneRect. The caller must pair the result with the frame that
// `upright` names, because the two canvases use different units.
Rect UiLayout::RefOf(const Widget& w, bool* upright) const {
  const bool up = arrangement_ == Arrangement::Upright && w.uprightRect.w > 0;
  if (upright) *upright = up;
  if (up) return w.uprightRect;
  if (arrangement_ == Arrangement::Phone && w.phoneRect.w > 0) return w.phoneRect;
  return w.rect;
}

float UiLayout::ScaleOf(const Widget& w) const {
  bool up = false;
  RefOf(w, &up);
  return up ? upright_.k : wide_.k;
}

// The size before the player's text scale, in pixels; 0 means the widget has no text of its own.
float UiLayout::DesignedTextPixels(const Widget& w) const {
  const Rect r = RefOf(w);
  float units = 0;
  if (auto* t = dynamic_cast<const Text*>(&w)) {
    units = t->fontSize;
    // Outside the wide arrangement a Text never goes below kPhoneText: a fontSize of 18 without a
    // phoneFontSize becomes 24 units, while a phoneFontSize of 32 stays 32.
    if (arrangement_ != Arrangement::Wide) units = std::max(t->phoneFontSize > 0 ? t->phoneFontSize : t->fontSize, kPhoneText);
  } else if (dynamic_cast<const Button*>(&w)) {
    // Follows the button's height up to a cap: 60 units high gives 27, and from about 67 units on
    // it stays at 30.
    units = std::min(30.0f, r.h * 0.45f);
  } else if (dynamic_cast<const InputField*>(&w)) {
    units = std::min(28.0f, r.h * 0.5f);
  }
  return units * ScaleOf(w);
}

std::string UiLayout::ShownString(const Widget& w) const {
  if (auto* t = dynamic_cast<const Text*>(&w)) return words_ ? words_->Shown(*t) : t->text;
  if (auto* b = dynamic_cast<const Button*>(&w)) return words_ ? words_->Shown(b->label) : b->label;
  if (auto* in = dynamic_cast<const InputField*>(&w)) {
    if (!in->text.empty()) return in->text;
    return words_ ? words_->Shown(in->placeholder) : in->placeholder;
  }
  return {};
}

Rect UiLayout::TextBox(const Widget& w) const {
  Rect r = Place(w);
  if (dynamic_cast<const InputField*>(&w)) {
    // Ten canvas units on each side, scaled like the field itself so the margin keeps its
    // proportion in every window.
    const float margin = 10 * ScaleOf(w);
    r.x += margin;
    r.w -= 2 * margin;
  }
  return r;
}

bool UiLayout::TextFits(const Widget& w, const std::string& text, float pixels, bool oneLine) const {
  const Rect box = TextBox(w);
  const TextMetrics& m = TextMetrics::Ui();
  auto width = [&](const std::string& s) { return m.Width(s, pixels); };
  if (oneLine) {
    // A control's label keeps a margin to its edges; a bare text may fill its rectangle.
    const bool control = dynamic_cast<const Selectable*>(&w) != nullptr;
    // For a control 60 pixels high the margin is 3.6 pixels on each side, and never under 2.
    const float room = control ? box.w - 2 * std::max(2.0f, 0.06f * box.h) : box.w;
    // A line break rules out the one-line form at any size. The height limit differs: a label may
    // use 80% of its control, while a bare text is always allowed the height of one line at its
    // designed size, even if its rectangle is lower than that.
    return text.find('\n') == std::string::npos && width(text) <= room &&
           pixels * kLineHeight <= (control ? box.h * 0.8f : std::max(box.h, DesignedTextPixels(w) * kLineHeight));
  }
  // The wrap width is kept at 1 or more, since an input field's margins can use up a narrow box.
  const auto lines = WrapText(text, std::max(1.0f, box.w), width);
  return static_cast<float>(lines.size()) * pixels * kLineHeight <= box.h;
}

// Finds the largest size between the designed one and the one the player asked for at which the
// text still fits. Without enlargement, or for a widget without text, it returns before measuring
// anything.
float UiLayout::TextPixels(const Widget& w) const {
  const float designed = DesignedTextPixels(w);
  if (textScale_ <= 1 || designed <= 0) return designed;
  const std::string text = ShownString(w);
  const float wanted = designed * textScale_;
  if (text.empty()) return wanted;
  // A control's label, and a text on one line at its designed size, stay on one line; a paragraph
  // wraps. One that does not fit at its designed size keeps that size.
  const bool control = dynamic_cast<const Selectable*>(&w) != nullptr;
  // Decided once at the designed size and then held for every trial, so a one-line text does not
  // turn into a wrapped paragraph while it grows.
  const bool oneLine = control || TextFits(w, text, designed, true);
  if (!TextFits(w, text, designed, oneLine)) return designed;
  if (TextFits(w, text, wanted, oneLine)) return wanted;
  // Bisection in which `lo` always fits and `hi` never does; the two checks above establish that.
  // From 20 to 30 pixels it takes 8 halvings until the gap is about 0.04. Returning `lo`
  // guarantees a size that was tested and fits.
  float lo = designed, hi = wanted;
  for (int i = 0; i < 12 && hi - lo > 0.05f; ++i) {
    const float mid = (lo + hi) / 2;
    (TextFits(w, text, mid, oneLine) ? lo : hi) = mid;
  }
  return lo;
}

// On the 1280x720 canvas this means at least 1254.4 units wide or 705.6 high. The axes are judged
// separately, so a full-width bar stretches sideways and keeps its scaled height.
bool UiLayout::Stretches(const Frame& f, const Rect& r, bool xAxis) {
  return xAxis ? r.w >= f.cw * kStretchShare : r.h >= f.ch * kStretchShare;
}

// Returns the pixel position of the low edge on one axis; `lo` and `hi` are the gaps to the two
// canvas edges. In a 2400 pixel wide window at k 1.5, a box at 1000 with width 100 has 180 units
// to its right, within the 192 unit margin, so it lands at 2400 - 280 * 1.5 = 1980.
float UiLayout::PlaceAxis(const Frame& f, float pos, float size, float refSize, float screen, float spread) {
  const float lo = pos, hi = refSize - (pos + size), margin = refSize * kEdgeShare;
  // When both gaps are within the margin the smaller one wins, and a tie goes to the left or top.
  if (lo <= margin && lo <= hi) return lo * f.k;
  if (hi <= margin) return screen - (hi + size) * f.k;
  // The box's centre moves by the spread while its size uses k. At 400 with width 100 in that same
  // window: 1200 - 190 * 1.677 - 75, about 806.
  return screen / 2 + (pos + size / 2 - refSize / 2) * spread - size * f.k / 2;
}

Rect UiLayout::PlaceIn(const Frame& f, const Rect& r) const {
  Rect out;
  if (Stretches(f, r, true)) {
    out.x = r.x * f.ax;
    out.w = r.w * f.ax;
  } else {
    out.x = PlaceAxis(f, r.x, r.w, f.cw, w_, f.sx);
    out.w = r.w * f.k;
  }
  if (Stretches(f, r, false)) {
    out.y = r.y * f.ay;
    out.h = r.h * f.ay;
  } else {
    out.y = PlaceAxis(f, r.y, r.h, f.ch, h_, f.sy);
    out.h = r.h * f.k;
  }
  return out;
}

Rect UiLayout::Place(const Rect& r) const { return PlaceIn(wide_, r); }

Rect UiLayout::Place(const Widget& w) const {
  bool up = false;
  const Rect r = RefOf(w, &up);
  const Frame& f = up ? upright_ : wide_;
  // A stretching widget is placed by itself even when it sits on a panel; carrying would scale it
  // by k alone and leave it short of the window's edges.
  if (Stretches(f, r, true) || Stretches(f, r, false)) return PlaceIn(f, r);
  // The topmost widget above it, placed on the same canvas, that does not stretch carries it.
  const Widget* carrier = nullptr;
  Rect cr;
  // The loop runs on to the root and overwrites earlier finds, so the outermost match carries and
  // nested panels move as one piece. Ancestors placed on the other canvas are skipped, as their
  // coordinates cannot be subtracted from this widget's.
  for (const GameObject* o = w.gameObject().parent(); o; o = o->parent()) {
    const Widget* pw = WidgetOn(*o);
    if (!pw) continue;
    bool pup = false;
    const Rect pr = RefOf(*pw, &pup);
    if (pup == up && !Stretches(f, pr, true) && !Stretches(f, pr, false)) {
      carrier = pw;
      cr = pr;
    }
  }
  if (!carrier) return PlaceIn(f, r);
  const Rect c = PlaceIn(f, cr);
  // With a panel at x 390, 500 wide, in a 2400x1080 window, the panel lands at 825 and a child at
  // 410 at 825 + 20 * 1.5 = 855. Placed alone, a child 100 wide would land at about 823, outside
  // the panel.
  return Rect{c.x + (r.x - cr.x) * f.k, c.y + (r.y - cr.y) * f.k, r.w * f.k, r.h * f.k};
}

Vec2 UiLayout::PlacePoint(const Rect& ref, Vec2 p) const {
  const Rect c = Place(ref);
  // Uses the placed rectangle's own scale on each axis, so the point stays right when the
  // rectangle stretches; a side of zero length falls back to k to avoid dividing by it.
  return Vec2(c.x + (p.x - ref.x) * (ref.w > 0 ? c.w / ref.w : wide_.k), c.y + (p.y - ref.y) * (ref.h > 0 ? c.h / ref.h : wide_.k));
}

std::vector<ShownWidget> ShownWidgets(Engine& engine) {
  std::vector<ShownWidget> out;
  if (engine.activeScene())
    for (auto* r : engine.activeScene()->roots()) Walk(*r, 0, out);
  // The persistent scene is added last and the sort is stable, so on an equal canvas order its
  // widgets draw in front of the active scene's.
  for (auto* r : engine.persistentScene().roots()) Walk(*r, 0, out);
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
  g.pedals = mode != MobileControlMode::Joystick;
  g.wheel = mode == MobileControlMode::SteeringWheel;
  g.joystick = mode == MobileControlMode::Joystick;
  return g;
}

DriveLayout::Groups DriveLayout::VisibleGroups(const DrivingControls& dc, MobileControlMode mode) {
  // When the scene names an object for the group, whether that object is active decides; the mode
  // decides only for groups without one.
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
  // This order is fixed: a pad's index plus one is its DrivePart value, and ScreenRect, HitTest,
  // Reaches and TapTargets all convert between the two that way.
  const Weak<Button>* pads[4] = {&dc->left, &dc->right, &dc->brake, &dc->gas};
  // An inactive or disabled pad leaves its slot empty, and RefRect then falls back to the built-in
  // shape.
  for (int i = 0; i < 4; ++i)
    if (Button* b = pads[i]->get(); b && b->isActiveAndEnabled()) d.pads[i] = b;
  return d;
}

// The first two slots are the steering buttons and follow that group; the other two follow the
// pedals. Widgets that are not pads are never hidden here.
bool DriveLayout::Hides(const Widget* w) const {
  if (!shown || !w) return false;
  for (int i = 0; i < 4; ++i)
    if (pads[i].get() == w) return i < 2 ? !groups.steerButtons : !groups.pedals;
  return false;
}

// PartAt returns the first part that matches, so this order also settles who wins where shapes
// overlap: the pedals come first.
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
  auto pick = [&](int i, const Rect& fallback) { return pads[i] ? pads[i]->rect : fallback; };
  switch (p) {
    case DrivePart::Left: return pick(0, kLeft);
    case DrivePart::Right: return pick(1, kRight);
    case DrivePart::Brake: return pick(2, kBrake);
    case DrivePart::Gas: return pick(3, kGas);
    case DrivePart::Wheel:
      // The wheel's square is x 60, y 450 and 230 on a side: 60 units from the left and 40 from
      // the bottom, so it keeps to that corner in every window.
      return {kWheelCentre.x - kWheelRadius, kWheelCentre.y - kWheelRadius, 2 * kWheelRadius, 2 * kWheelRadius};
    case DrivePart::Stick:
      return {kWheelCentre.x - kStickReach, kWheelCentre.y - kStickReach, 2 * kStickReach, 2 * kStickReach};
    case DrivePart::None: break;
  }
  return {};
}

// A scene pad is placed as a widget, so its panel and its phone or upright rectangle count;
// RefRect alone knows just its `rect`. Built-in shapes are placed as standalone rectangles.
Rect DriveLayout::ScreenRect(const UiLayout& l, DrivePart p) const {
  for (int i = 0; i < 4; ++i)
    if (pads[i] && static_cast<int>(p) == i + 1) return l.Place(*pads[i].get());
  return l.Place(RefRect(p));
}

Vec2 DriveLayout::ScreenCentre(const UiLayout& l, DrivePart p) const {
  Rect r = ScreenRect(l, p);
  return Vec2(r.x + r.w / 2, r.y + r.h / 2);
}

// The stick's radius here is 95 units, smaller than the 114 within which PartAt accepts a press.
// Parts that are not circles give 0.
float DriveLayout::ScreenRadius(const UiLayout& l, DrivePart p) const {
  if (p == DrivePart::Wheel) return kWheelRadius * l.scale();
  if (p == DrivePart::Stick) return kStickRadius * l.scale();
  return 0;
}

DrivePart DriveLayout::PartAt(const UiLayout& l, Vec2 px) const {
  for (DrivePart p : Parts()) {
    // Round controls are tested by distance from the centre, so the corners of their bounding
    // square do not count as a press.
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
  if (drive != DrivePart::None) return DrivePartName(drive);
  if (selectable) return selectable->gameObject().name();
  if (blocker) return blocker->gameObject().name();
  return "";
}

// Goes through the list backwards, so it must come in ShownWidgets order. At most one kind of
// taker is set in the result; a Tap with none set means the point fell through everything.
Tap HitTest(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Vec2 px) {
  Tap t;
  // The driving controls get one turn, just before the first widget whose canvas order is not
  // above theirs. With controls on order 5 and widgets on 10, 5 and 0, the test runs 10, controls,
  // 5, 0.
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
      // A modal widget also stops taps outside its rectangle, so nothing behind it, driving
      // controls included, can be reached while it shows.
      if (w->modal) {
        t.blocker = w;
        return t;
      }
      continue;
    }
    if (Selectable* owner = OwningSelectable(w)) {
      // A pad on a canvas in front of the controls is met here before PartAt gets its turn; it is
      // still reported as its drive part, so callers see one form for pads.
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
  // Reached without a turn when every widget lies on a later canvas, or when there are no widgets
  // at all.
  if (!driveTried && drive.shown) tryDrive();
  return t;
}

Tap HitTest(Engine& engine, const UiLayout& layout, Vec2 px) {
  return HitTest(ShownWidgets(engine), DriveLayout::Find(engine), layout, px);
}

namespace {

Vec2 CentreOf(const Rect& r) { return Vec2(r.x + r.w / 2, r.y + r.h / 2); }
// Declared ahead because ButtonTapPoint needs it; the definition further down is in the same
// unnamed namespace and so is the same function.
bool Reaches(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Button& b,
             Tap& t);

}  // namespace

// `name` serves the messages only; the button itself is found through `b`.
std::string TapButton(Engine& engine, Button& b, const std::string& name) {
  Vec2 at;
  std::string why = ButtonTapPoint(engine, b, name, at);
  if (why.empty()) b.Click();
  return why;
}

// The checks run from the button's own state to its surroundings, so the message gives the most
// direct reason. `at` is written only on success.
std::string ButtonTapPoint(Engine& engine, Button& b, const std::string& name, Vec2& at) {
  if (!b.gameObject().activeInHierarchy()) return "button '" + name + "' is not active";
  if (!b.enabled()) return "button '" + name + "' is disabled";
  if (!b.interactable) return "button '" + name + "' is not interactable";
  const UiLayout layout = UiLayout::Of(engine);
  const Rect r = layout.Place(b);
  const Vec2 c = CentreOf(r);
  // Only the centre has to be on screen, since that is the point tapped; a button partly cut off
  // by the edge still passes.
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
  // No name means nothing identifiable took the tap, as when the button is in neither scene's list
  // of shown widgets.
  if (by.empty()) return "button '" + name + "' is not on screen";
  return "'" + name + "' is covered by '" + by + "'";
}

namespace {

// Whether a tap at the button's centre reaches it; else `t` says what takes it.
bool Reaches(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Button& b,
             Tap& t) {
  t = HitTest(widgets, drive, layout, CentreOf(layout.Place(b)));
  // An ordinary button comes back as the selectable, a scene pad as its drive part, so a pad needs
  // the second comparison below.
  if (t.selectable == &b) return true;
  for (int i = 0; i < 4; ++i)
    if (drive.pads[i].get() == &b && t.drive == static_cast<DrivePart>(i + 1)) return true;
  return false;
}

// Layout, list and controls are taken once and shared by all buttons, each of which is then tested
// against the whole list. `fn` runs in the middle of that walk, so it must not destroy widgets or
// change the hierarchy.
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

Button* ShortcutButton(Engine& engine, Shortcut s) {
  // Without this, None would match buttons that carry no shortcut.
  if (s == Shortcut::None) return nullptr;
  for (const ShownWidget& w : ShownWidgets(engine)) {
    auto* b = dynamic_cast<Button*>(w.widget);
    Vec2 at;
    // The shortcut is compared first because ButtonTapPoint builds the layout and the widget list
    // anew on each call.
    if (b && b->shortcut == s && ButtonTapPoint(engine, *b, b->gameObject().name(), at).empty()) return b;
  }
  return nullptr;
}

std::vector<TapTarget> TapTargets(Engine& engine) {
  std::vector<TapTarget> out;
  if (auto* net = engine.FindService<ads_sdk::AdNetwork>(); net && net->onScreen()) return out;
  const UiLayout layout = UiLayout::Of(engine);
  const auto widgets = ShownWidgets(engine);
  const DriveLayout drive = DriveLayout::Find(engine);
  for (const ShownWidget& s : widgets) {
    auto* sel = dynamic_cast<Selectable*>(s.widget);
    if (!sel || !sel->interactable || drive.Hides(sel)) continue;
    const Rect r = layout.Place(*sel);
    const Tap t = HitTest(widgets, drive, layout, CentreOf(r));
    // Same rule as in Reaches, written for any selectable, since sliders and input fields are
    // listed too.
    bool reached = t.selectable == sel;
    for (int i = 0; i < 4; ++i)
      if (drive.pads[i].get() == sel && t.drive == static_cast<DrivePart>(i + 1)) reached = true;
    if (reached) out.push_back({sel->gameObject().Path(), r});
  }
  for (DrivePart p : drive.Parts()) {
    // Left to Gas give 0 to 3, the pad slots; Wheel and Stick give 4 and 5, so the bound must be
    // tested before the array is read.
    const int pad = static_cast<int>(p) - 1;
    if (pad < 4 && drive.pads[pad]) continue;  // listed above as the scene's button
    const Rect r = drive.ScreenRect(layout, p);
    // Built-in controls can be covered too, and one is listed only if its centre comes back as
    // that same part.
    if (HitTest(widgets, drive, layout, CentreOf(r)).drive != p) continue;
    // Indexed by the DrivePart value, so the entries must stay in the enum's order.
    static const char* const kNames[] = {"", "Left", "Right", "Brake", "Gas", "Wheel", "Stick"};
    out.push_back({std::string("drive:") + kNames[static_cast<int>(p)], r});
  }
  return out;
}

// Whether a text shows is judged by the raw string, while the entry carries the catalogue's words.
// Both rectangle and size come from the same layout, so they match each other.
std::vector<ShownText> ShownTexts(Engine& engine) {
  std::vector<ShownText> out;
  const Catalogue& words = engine.Service<Catalogue>();
  const UiLayout layout = UiLayout::Of(engine);
  const DriveLayout drive = DriveLayout::Find(engine);
  for (const ShownWidget& s : ShownWidgets(engine)) {
    Widget* w = s.widget;
    if (drive.Hides(w)) continue;
    bool shows = false;
    std::string text;
    if (auto* t = dynamic_cast<Text*>(w)) {
      shows = !t->text.empty();
      text = words.Shown(*t);
    } else if (auto* b = dynamic_cast<Button*>(w)) {
      shows = !b->label.empty();
      text = words.Shown(b->label);
      for (const GameObject* ch : b->gameObject().children())
        if (ch->activeInHierarchy() && ch->GetComponent<Text>()) shows = false;  // the child's text draws instead
    } else if (auto* in = dynamic_cast<InputField*>(w)) {
      shows = !in->text.empty() || !in->placeholder.empty();
      text = in->text.empty() ? words.Shown(in->placeholder) : in->text;
    }
    if (shows) out.push_back({w->gameObject().Path(), layout.Place(*w), layout.TextPixels(*w), w, std::move(text)});
  }
  return out;
}

std::vector<Covered> CoveredButtons(Engine& engine) {
  std::vector<Covered> out;
  ForEachShownButton(engine, [&](Button& b, bool reached, const Tap& t) {
    if (reached || t.TakerName().empty()) return;
    // Stays null when a driving control takes the tap, because such a part is reported by name
    // without an object; users of `byObject` must allow for that.
    GameObject* by = t.selectable ? &t.selectable->gameObject() : t.blocker ? &t.blocker->gameObject() : nullptr;
    out.push_back({&b, t.TakerName(), by});
  });
  return out;
}

}  // namespace bg
