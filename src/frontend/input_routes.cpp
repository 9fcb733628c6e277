#include "frontend/input_routes.h"

#include "platform/input.h"
#include "platform/ui_layout.h"
#include "platform/vehicle/vehicle.h"

namespace bg::frontend {


bool PressShortcut(Engine& engine, Shortcut s) {
  Button* b = ShortcutButton(engine, s);
  // False when the shortcut has no button, otherwise whatever Click reports.
  return b && b->Click();
}

std::unique_ptr<InputSink> MakeInputRoutes() { return std::make_unique<InputRoutes>(); }

void InputRoutes::Reset() {
  ui.Release();
  ui = UiInput();
  drive = DriveControls();
  ads = AdOverlay();
  hornHeld = padHorn = false;
  if (Button* b = heldByKeys_.get()) b->held = false;
  heldByKeys_ = nullptr;
  uiFingerDown_ = false;
  hoverKnown_ = hoverInside_ = false;
}

void InputRoutes::BeforeFrame(Engine& engine) {
  drive.Refresh(engine);
  // In tilt mode the pointer's place over the window is the tilt, also while it stands still
  // (outside, nothing since the pointer left), until a motion sensor reports.
  if (hoverKnown_ && hoverInside_ && !sensorTilt_) drive.Hover(engine, hover_, true);
  if (drive.shown()) drive.Update(engine);
  ads.Track(engine, engine.time().unscaledTime);
  // The horn's keys hold the horn button down while a tap could press it.
  Button* horn = hornHeld || padHorn ? ShortcutButton(engine, Shortcut::Horn) : nullptr;
  if (Button* was = heldByKeys_.get(); was && was != horn) was->held = ui.pressed() == was;
  heldByKeys_ = horn;
  if (horn) horn->held = true;
}

void InputRoutes::Mouse(Engine& engine, const input::Pointer& e) {
  const Vec2 p = e.pos;
  switch (e.phase) {
    case input::Phase::Down:
      drive.Refresh(engine);
      if (ads.PointerDown(engine, p, engine.time().unscaledTime)) return;
      if (drive.PointerDown(engine, p)) return;
      ui.PointerDown(engine, p);
      return;
    case input::Phase::Move:
      ui.PointerMove(engine, p);
      drive.PointerMove(engine, p);
      if (!sensorTilt_) drive.Hover(engine, p, true);
      hover_ = p;
      hoverInside_ = hoverKnown_ = true;
      return;
    case input::Phase::Up:
      drive.PointerUp(engine);
      if (!ads.Covering(engine)) ui.PointerUp(engine, p);
      return;
  }
}

void InputRoutes::Finger(Engine& engine, const input::Finger& e) {
  const Vec2 p = e.pos;
  // Driving controls take the finger's number as their pointer.
  const bool isUi = uiFingerDown_ && uiFinger_ == e.id;
  switch (e.phase) {
    case input::Phase::Down:
      drive.Refresh(engine);
      if (ads.PointerDown(engine, p, engine.time().unscaledTime)) return;
      if (drive.PointerDown(engine, p, e.id)) return;
      if (uiFingerDown_) return;  // the UI is being worked by another finger
      uiFingerDown_ = true;
      uiFinger_ = e.id;
      ui.PointerDown(engine, p);
      engine.Service<UiFocus>().ringShown = false;  // a touch shows no focus ring
      return;
    case input::Phase::Move:
      drive.PointerMove(engine, p, e.id);
      if (isUi) ui.PointerMove(engine, p);
      return;
    case input::Phase::Up:
      drive.PointerUp(engine, e.id);
      if (isUi) {
        uiFingerDown_ = false;
        if (!ads.Covering(engine)) ui.PointerUp(engine, p);
      }
      return;
  }
}

void InputRoutes::Key(Engine& engine, const input::KeyChange& e) {
  Keyboard& kb = engine.Service<Keyboard>();
  const std::string& k = e.name;
  if (!e.down) {
    if (auto key = KeyboardKeyOf(k)) kb.Release(*key);
    if (k == "h") hornHeld = false;
    return;
  }
  if (ui.editing()) {
    // Typing into a field: keys edit the text and drive nothing.
    if (k == "backspace") ui.Backspace();
    if (k == "return" || k == "escape") ui.Confirm(engine);
    return;
  }
  if (auto key = KeyboardKeyOf(k)) kb.Press(*key);
  if (k == "h") hornHeld = true;
  if (k == "return") ui.Confirm(engine);
  if (k == "tab" && !kb.GetKey(bg::Key::LeftShift) && !kb.GetKey(bg::Key::RightShift)) ui.MoveFocus(engine, 1);
  // Escape pauses a level, and resumes it while paused (the pause panel covers the pause button).
  if (k == "escape") PressShortcut(engine, Shortcut::Pause);
}

void InputRoutes::Route(Engine& engine, const InputEvent& event) {
  if (auto* e = event.As<input::Pointer>()) return Mouse(engine, *e);
  if (auto* e = event.As<input::Finger>()) return Finger(engine, *e);
  if (auto* e = event.As<input::KeyChange>()) return Key(engine, *e);
  if (auto* e = event.As<input::Hover>()) {
    if (e->inside) hover_ = e->pos;
    hoverInside_ = e->inside;
    hoverKnown_ = true;
    if (!sensorTilt_) drive.Hover(engine, hover_, e->inside);
  } else if (auto* e = event.As<input::Text>()) {
    ui.TextTyped(e->text);
  } else if (auto* e = event.As<input::Pad>()) {
    engine.Service<VehicleControls>().gamepad = DriveCommand{e->throttle, e->steer, e->brake};
  } else if (auto* e = event.As<input::PadButton>()) {
    if (e->name == "a") PressShortcut(engine, Shortcut::Doors);
    if (e->name == "start") PressShortcut(engine, Shortcut::Pause);
  } else if (auto* e = event.As<input::Focus>(); e && !e->foreground) {
    engine.Service<Keyboard>().ReleaseAll();
    drive.Release(engine);
    ui.CancelPress();
    uiFingerDown_ = false;
    engine.Service<VehicleControls>().gamepad = {};
    hornHeld = padHorn = false;
    // A finger cannot hold a button through the app's absence.
    if (auto* b = dynamic_cast<Button*>(ui.pressed())) b->held = false;
  } else if (event.As<input::Tilt>()) {
    sensorTilt_ = true;  // the value is applied by the app
  }
  // Drive and ScreenSize are applied by the app.
}

}  // namespace bg::frontend
