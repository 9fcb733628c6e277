/*
 * Turns each input event into calls on the ad overlay, the driving controls, the UI layer or
 * engine services such as the keyboard. Route is the entry point: it switches on the event's kind
 * and hands pointer events to Pointer and keys to Key. A press is offered to the ad, then the
 * driving controls, then the UI, and stops at the first taker. The last hover position and the
 * finger working the UI are kept between events, for BeforeFrame and for later moves and releases.
 */
#include "frontend/input_routes.h"

#include <optional>

#include "platform/input.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace bg::frontend {

namespace {

// A name not listed gives nullopt, and Key then leaves the keyboard alone. "h" is such a name: the
// horn is a flag on InputRoutes instead.
std::optional<bg::Key> KeyOf(const std::string& name) {
  if (name == "tab") return bg::Key::Tab;
  if (name == "lshift") return bg::Key::LeftShift;
  if (name == "rshift") return bg::Key::RightShift;
  if (name == "return") return bg::Key::Return;
  if (name == "escape") return bg::Key::Escape;
  if (name == "space") return bg::Key::Space;
  // WASD drive like the arrows.
  if (name == "up" || name == "w") return bg::Key::Up;
  if (name == "down" || name == "s") return bg::Key::Down;
  if (name == "left" || name == "a") return bg::Key::Left;
  if (name == "right" || name == "d") return bg::Key::Right;
  return std::nullopt;
}

}  // namespace

bool PressShortcut(Engine& engine, Shortcut s) {
  Button* b = ShortcutButton(engine, s);
  // False when the shortcut has no button, otherwise whatever Click reports.
  return b && b->Click();
}

std::unique_ptr<InputSink> MakeInputRoutes() { return std::make_unique<InputRoutes>(); }

void InputRoutes::Reset() {
  ui = UiInput();
  drive = DriveControls();
  ads = AdOverlay();
  hornHeld = false;
  uiFingerDown_ = false;
  // hover_ and uiFinger_ keep their old values: BeforeFrame and the finger test in Pointer check
  // these flags before using them.
  hoverKnown_ = hoverInside_ = false;
}

void InputRoutes::BeforeFrame(Engine& engine) {
  drive.Refresh(engine);
  // In tilt mode the pointer's place over the window is the tilt, also while it stands still
  // (outside, nothing since the pointer left), until a motion sensor reports.
  if (hoverKnown_ && hoverInside_ && !sensorTilt_) drive.Hover(engine, hover_, true);
  if (drive.shown()) drive.Update(engine);
  ads.Track(engine, engine.time().unscaledTime);
}

void InputRoutes::Pointer(Engine& engine, const InputEvent& e) {
  using K = InputEvent::Kind;
  const Vec2 p = e.pos;
  const double now = engine.time().unscaledTime;
  if (e.pointer == InputEvent::kMouse) {
    switch (e.kind) {
      case K::PointerDown:
        // Refreshed here as well as in BeforeFrame, so the press meets controls brought up to date
        // since the last frame.
        drive.Refresh(engine);
        if (ads.PointerDown(engine, p, now)) return;
        if (drive.PointerDown(engine, p)) return;
        ui.PointerDown(engine, p);
        return;
      case K::PointerMove:
        ui.PointerMove(engine, p);
        drive.PointerMove(engine, p);
        if (!sensorTilt_) drive.Hover(engine, p, true);
        hover_ = p;
        hoverInside_ = hoverKnown_ = true;
        return;
      default:
        drive.PointerUp(engine);
        // While an ad covers the screen the release is withheld from the UI, so a press begun
        // before the ad appeared is not finished beneath it.
        if (!ads.Covering(engine)) ui.PointerUp(engine, p);
        return;
    }
  }
  // Driving controls take the finger's number as their pointer.
  const bool isUi = uiFingerDown_ && uiFinger_ == e.pointer;
  switch (e.kind) {
    case K::PointerDown:
      drive.Refresh(engine);
      if (ads.PointerDown(engine, p, now)) return;
      if (drive.PointerDown(engine, p, e.pointer)) return;
      // With finger 1 on the UI, finger 2 landing on a panel is dropped here; on a driving control
      // it was already taken above.
      if (uiFingerDown_) return;  // the UI is being worked by another finger
      uiFingerDown_ = true;
      uiFinger_ = e.pointer;
      ui.PointerDown(engine, p);
      return;
    case K::PointerMove:
      drive.PointerMove(engine, p, e.pointer);
      if (isUi) ui.PointerMove(engine, p);
      return;
    default:
      drive.PointerUp(engine, e.pointer);
      if (isUi) {
        uiFingerDown_ = false;
        if (!ads.Covering(engine)) ui.PointerUp(engine, p);
      }
      return;
  }
}

void InputRoutes::Key(Engine& engine, const InputEvent& e) {
  Keyboard& kb = engine.Service<Keyboard>();
  const std::string& k = e.word;
  // Releases come before the editing check, so a key held when typing began does not stay pressed.
  if (e.kind == InputEvent::Kind::KeyUp) {
    if (auto key = KeyOf(k)) kb.Release(*key);
    if (k == "h") hornHeld = false;
    return;
  }
  if (ui.editing()) {
    // Typing into a field: keys edit the text and drive nothing.
    if (k == "backspace") ui.Backspace();
    if (k == "return" || k == "escape") ui.Confirm(engine);
    // Returning here keeps Escape in a field from also pausing, and a typed "w" from driving.
    return;
  }
  if (auto key = KeyOf(k)) kb.Press(*key);
  if (k == "h") hornHeld = true;
  if (k == "return") ui.Confirm(engine);
  if (k == "tab" && !kb.GetKey(bg::Key::LeftShift) && !kb.GetKey(bg::Key::RightShift)) ui.MoveFocus(engine, 1);
  // Escape pauses a level, and resumes it while paused (the pause panel covers the pause button).
  if (k == "escape") PressShortcut(engine, Shortcut::Pause);
}

void InputRoutes::Route(Engine& engine, const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::PointerDown:
    case K::PointerMove:
    case K::PointerUp: Pointer(engine, e); break;
    case K::Hover:
      hover_ = e.pos;
      hoverInside_ = hoverKnown_ = true;
      if (!sensorTilt_) drive.Hover(engine, e.pos, true);
      break;
    case K::HoverOut:
      hoverInside_ = false;
      hoverKnown_ = true;
      if (!sensorTilt_) drive.Hover(engine, hover_, false);
      break;
    case K::KeyDown:
    case K::KeyUp: Key(engine, e); break;
    case K::Text: ui.TextTyped(e.word); break;
    // Stays in force until the next Pad event or a loss of focus. The event's b goes first and its
    // a second.
    case K::Pad: engine.Service<VehicleControls>().gamepad = DriveCommand{e.b, e.a, e.c}; break;
    case K::PadPress:
      if (e.word == "a") PressShortcut(engine, Shortcut::Doors);
      if (e.word == "start") PressShortcut(engine, Shortcut::Pause);
      break;
    case K::Focus:
      if (!e.on) {
        // Releases may not arrive once focus is gone, so everything held is let go here. Clearing
        // uiFingerDown_ also lets the next finger take the UI.
        engine.Service<Keyboard>().ReleaseAll();
        drive.Release(engine);
        uiFingerDown_ = false;
        engine.Service<VehicleControls>().gamepad = {};
        hornHeld = false;
      }
      break;
    // From the first reading on, every drive.Hover call in this class is skipped.
    case K::Tilt: sensorTilt_ = true; break;  // the value is applied by the app
    case K::Drive:
    case K::Screen: break;  // applied by the app
  }
}

}  // namespace bg::frontend
