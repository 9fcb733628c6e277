#pragma once
// The front end's input routes: each input event (platform/input_event.h) to the full-screen ad, the
// driving controls or the UI, keys to the engine's keyboard and the UI's focus, a controller's values
// to the vehicle controls. The app routes every event here (headless too), so a play recorded in the
// window plays back headless through the same code; the window draws from the state kept here.
#include <memory>

#include "platform/input_sink.h"
#include "frontend/ad_overlay.h"
#include "frontend/drive_controls.h"
#include "frontend/ui_layer.h"

namespace bg::frontend {

class InputRoutes : public InputSink {
 public:
  void Route(Engine& engine, const InputEvent& e) override;
  // Held on-screen buttons keep driving (a hidden canvas lets go of them); a full-screen ad that
  // appeared is noted.
  void BeforeFrame(Engine& engine) override;
  void Reset() override;

  UiInput ui;
  DriveControls drive;
  AdOverlay ads;
  bool hornHeld = false;  // the horn key
  bool padHorn = false;   // a game controller's horn button (set by the window)

 private:
  void Mouse(Engine& engine, const input::Pointer& e);
  void Finger(Engine& engine, const input::Finger& e);
  void Key(Engine& engine, const input::KeyChange& e);
  // The finger that works the UI (one at a time; the others hold driving controls).
  bool uiFingerDown_ = false;
  int uiFinger_ = 0;
  Vec2 hover_{-1, -1};  // where the pointer was last over the window
  bool hoverInside_ = false, hoverKnown_ = false;
  // A motion sensor reported: it is the tilt from then on, not the pointer (kept across restarts:
  // it is the device's).
  bool sensorTilt_ = false;
  Weak<Button> heldByKeys_;  // the button its held shortcut holds down
};

// The factory the executable (and the tests) install: the app's SetInputSinkFactory.
std::unique_ptr<InputSink> MakeInputRoutes();

// Presses the button of a shortcut (Escape, a controller's buttons) that a tap could press now;
// returns whether one was.
bool PressShortcut(Engine& engine, Shortcut s);

}  // namespace bg::frontend
