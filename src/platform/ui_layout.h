#pragma once
// Where the UI's widgets and the driving controls sit in a window, and what a tap at a point reaches.
// One place for the window's input, its drawing and the headless presses of the console and the
// tests, so a press by name meets exactly what a player's tap meets.
//
// Widgets carry rectangles on the 1280x720 reference canvas. A window of that aspect shows them
// scaled; another aspect (a phone held upright, a wide screen) keeps what sits near an edge or a
// corner at that edge or corner, spreads the rest with the window, and moves a panel with everything
// on it as one piece. Sizes scale by the same factor everywhere, never by more than positions do,
// so widgets apart on the reference canvas stay apart at every size.
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/vehicle/vehicle.h"

namespace bg {

class Catalogue;

// The size of the screen the UI is shown on, in pixels, and how large a pixel is: CSS pixels
// (device-independent, 1/96 inch at arm's length; a phone's points) per pixel. The window keeps it
// current. Headless it stays at the reference size and a ratio of 1 unless a test or the console
// sets another.
struct Screen {
  explicit Screen(Engine&) {}
  int width = static_cast<int>(kCanvasWidth), height = static_cast<int>(kCanvasHeight);
  float ratio = 1;
};

// How much larger than designed the player reads the UI's text: 1, or the larger size chosen in
// the settings. A text grows by it as far as its widget holds it: a label stays on one line, a
// paragraph wraps within its rectangle, and nothing shrinks below its designed size.
struct TextScale {
  explicit TextScale(Engine&) {}
  float factor = 1;
};

// The arrangement of the UI for a screen. A screen whose short side is under kPhoneSide CSS px is a
// phone's: sideways it shows the widgets' phoneRect on the 1280x720 canvas, where a tap target is
// at least kPhoneTarget units high and wide and text kPhoneText, so at the smallest phone (640x360
// CSS px, half a unit a CSS px) a thumb gets 44 px and text 12. A screen taller than wide shows
// uprightRect on a 720x1280 canvas, phone or not; widgets without one keep their place from `rect`.
enum class Arrangement { Wide, Phone, Upright };

class UiLayout {
 public:
  static constexpr float kPhoneSide = 600;    // CSS px
  static constexpr float kPhoneTarget = 88;   // canvas units: 44 CSS px at the smallest phone
  static constexpr float kPhoneText = 24;     // canvas units: 12 CSS px there
  static constexpr float kUprightWidth = 720, kUprightHeight = 1280;

  explicit UiLayout(float width = kCanvasWidth, float height = kCanvasHeight, float ratio = 1, float textScale = 1);
  static UiLayout Of(Engine& engine);  // for the engine's Screen and TextScale

  float width() const { return w_; }
  float height() const { return h_; }
  float ratio() const { return ratio_; }  // CSS px per pixel
  float textScale() const { return textScale_; }
  Arrangement arrangement() const { return arrangement_; }
  // A phone held upright (short side under kPhoneSide CSS px, taller than wide).
  bool phoneUpright() const { return phoneUpright_; }
  // Pixels per reference unit for sizes on the 1280x720 canvas: fonts, rounding, line widths.
  float scale() const { return wide_.k; }
  // The same for a widget, on the canvas its arrangement places it on.
  float ScaleOf(const Widget& w) const;
  // The rectangle of the widget in this arrangement, in its canvas's units, and whether that is
  // the upright canvas.
  Rect RefOf(const Widget& w, bool* upright = nullptr) const;
  // The size in pixels its text is drawn at: a Text's font, a button's or an input field's label,
  // grown by the text scale as far as its text fits (TextFits).
  float TextPixels(const Widget& w) const;
  // The text the widget shows as the player reads it, in the engine's language ("" for a widget
  // without one).
  std::string ShownString(const Widget& w) const;
  // Where its text is laid out, in pixels: its placed rectangle (an input field's less its margins).
  Rect TextBox(const Widget& w) const;
  // Whether `text` at `pixels` fits the widget's text box: one line within its width when it is a
  // label (one line at its designed size, `oneLine`), else wrapped lines within its height.
  bool TextFits(const Widget& w, const std::string& text, float pixels, bool oneLine) const;
  static constexpr float kLineHeight = 1.15f;  // a line of text, times the font's size

  // A rectangle on the 1280x720 canvas that stands alone: anchored to the edge it is near on each
  // axis (within 15% of the canvas), else kept about the centre, its offset from it spread by a
  // factor between the size scale and the window's proportion; one spanning the whole canvas
  // stretches.
  Rect Place(const Rect& ref) const;
  // A widget in this arrangement: one on a panel keeps its place on the panel (the panel's topmost
  // widget ancestor is placed as a rectangle); a full-canvas backdrop stretches and does not carry
  // what is on it.
  Rect Place(const Widget& w) const;
  // A point of a rectangle placed alone (the driving controls' circles).
  Vec2 PlacePoint(const Rect& ref, Vec2 p) const;

 private:
  // One reference canvas fitted to the screen.
  struct Frame {
    float cw, ch;   // the canvas's size in units
    float k;        // pixels per unit for sizes
    float ax, ay;   // the screen's proportion to the canvas on each axis
    float sx, sy;   // how offsets from the centre spread
  };
  static Frame Fit(float cw, float ch, float w, float h);
  Rect PlaceIn(const Frame& f, const Rect& r) const;
  static float PlaceAxis(const Frame& f, float pos, float size, float refSize, float screen, float spread);
  static bool Stretches(const Frame& f, const Rect& r, bool xAxis);
  float DesignedTextPixels(const Widget& w) const;
  float w_, h_, ratio_, textScale_;
  const Catalogue* words_ = nullptr;  // the engine's language (Of); English without one
  Arrangement arrangement_ = Arrangement::Wide;
  bool phoneUpright_ = false;
  Frame wide_, upright_;
};

// Widgets that draw this frame, back to front: canvases by sort order (stable), widgets of a canvas
// in hierarchy order. Only enabled widgets on objects active in hierarchy.
struct ShownWidget {
  Widget* widget;
  int canvasOrder;
};
std::vector<ShownWidget> ShownWidgets(Engine& engine);

// The vehicle package's touch controls as they show this frame (DrivingControls::Shown): the groups
// of the control mode, with the scene's own pads (held rather than clicked) where it names them,
// and the steering wheel or joystick of the mode.
enum class DrivePart { None, Left, Right, Brake, Gas, Wheel, Stick };
const char* DrivePartName(DrivePart p);

struct DriveLayout {
  // Reference shapes of the controls a scene does not build as pads.
  static constexpr Rect kLeft{40, 560, 110, 110}, kRight{170, 560, 110, 110};
  static constexpr Rect kBrake{1000, 545, 100, 140}, kGas{1125, 520, 115, 165};
  static constexpr Vec2 kWheelCentre{175, 565};
  static constexpr float kWheelRadius = 115;
  static constexpr float kStickRadius = 95;
  static constexpr float kStickReach = kStickRadius * 1.2f;  // a press this near grabs the stick

  struct Groups {
    bool steerButtons = false, pedals = false, wheel = false, joystick = false;
  };
  static Groups ModeGroups(MobileControlMode mode);
  static Groups VisibleGroups(const DrivingControls& dc, MobileControlMode mode);

  static DriveLayout Find(Engine& engine);

  bool shown = false;
  Groups groups;
  int canvasOrder = 0;     // the sort order of the canvas the controls sit on
  Weak<Button> pads[4];    // scene pads: left, right, brake, gas
  // A scene pad the current mode does not use (not drawn, not pressable).
  bool Hides(const Widget* w) const;
  // The controls that show, each with its reference rectangle (a circle's bounding square).
  std::vector<DrivePart> Parts() const;
  Rect RefRect(DrivePart p) const;
  // Placed in the layout: the rectangle, and for the wheel and stick the centre and radius.
  Rect ScreenRect(const UiLayout& l, DrivePart p) const;
  Vec2 ScreenCentre(const UiLayout& l, DrivePart p) const;
  float ScreenRadius(const UiLayout& l, DrivePart p) const;
  DrivePart PartAt(const UiLayout& l, Vec2 px) const;
};

// What a tap at screen point px reaches: the topmost widget or driving control under it that does
// not let the pointer through. `selectable` is the control it presses (a widget's owning
// selectable; a scene pad is reported as its drive part instead), `drive` a driving control,
// `blocker` the widget that took the tap when it is not part of any selectable.
struct Tap {
  Selectable* selectable = nullptr;
  DrivePart drive = DrivePart::None;
  Widget* blocker = nullptr;
  // The name of what takes the tap ("" when nothing does).
  std::string TakerName() const;
};
Tap HitTest(Engine& engine, const UiLayout& layout, Vec2 px);
// The same over a given list of shown widgets (hidden pads already taken out) and driving controls.
Tap HitTest(const std::vector<ShownWidget>& widgets, const DriveLayout& drive, const UiLayout& layout, Vec2 px);

// Presses a button as a tap at its centre would, through the hit test (a full-screen ad on screen
// takes every tap). Returns "" when the button was pressed, else why not ("'X' is covered by 'Y'",
// not active, not interactable, off screen).
std::string TapButton(Engine& engine, Button& b, const std::string& name);
// The same check without the press: "" and the point to tap (the button's centre, window pixels)
// when a tap there reaches the button, else why not.
std::string ButtonTapPoint(Engine& engine, Button& b, const std::string& name, Vec2& at);
// The buttons a tap at their centre reaches now (the monkey's choices).
std::vector<Button*> ReachableButtons(Engine& engine);
// The button of this shortcut that a tap could press now (shown, interactable, not covered, no
// full-screen ad on screen), the first in drawing order; null when there is none.
Button* ShortcutButton(Engine& engine, Shortcut s);
// Each control a tap reaches now, in drawing order: the shown, interactable selectables (buttons,
// sliders, input fields, the scene's pads) that a tap at their centre reaches, and the driving
// controls the scene does not build as pads ("drive:Wheel"). Rectangles in window pixels. Empty
// while a full-screen ad takes every tap.
struct TapTarget {
  std::string path;
  Rect rect;
};
std::vector<TapTarget> TapTargets(Engine& engine);
// Each shown text as drawn: Texts, buttons' labels, input fields' text or placeholder.
struct ShownText {
  std::string path;
  Rect rect;
  float pixels;  // the font's size
  Widget* widget = nullptr;
  std::string text;  // as the player reads it, in the chosen language
};
std::vector<ShownText> ShownTexts(Engine& engine);

// Each shown, interactable button whose centre tap another widget takes, with what takes it.
struct Covered {
  Button* button;
  std::string by;
  GameObject* byObject;
};
std::vector<Covered> CoveredButtons(Engine& engine);

}  // namespace bg
