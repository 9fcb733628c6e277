#include "app/window/frame.h"

#include <algorithm>

#include "app/app.h"
#include "frontend/window.h"

namespace bg {

GameFrame::GameFrame(App& app, frontend::Window& window)
    : app_(app), window_(window), last_(std::chrono::steady_clock::now()) {}

double GameFrame::Elapsed() {
  const auto now = std::chrono::steady_clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return std::clamp(dt, 0.0, kMaxFrameTime);
}

bool GameFrame::Run(Advance how) {
  const bool quitEnds = how != Advance::None;
  // Screen size: the window's as the frame starts (a page resized between frames), so the taps
  // among the events land where the player saw the widgets.
  window_.RouteScreenSize(app_.engine());
  // Events: the window's (keys, pointer, fingers, focus), inputs pushed to it, game controllers.
  if (!window_.PollEvents(app_.engine())) return false;
  if (moreInput) moreInput();
  // A resize among the events is laid out from this frame's update on.
  window_.RouteScreenSize(app_.engine());
  if (quitEnds && app_.engine().quitRequested()) return false;
  // Update (App::Tick writes the held controls into the game, records the frame, ticks the engine).
  switch (how) {
    case Advance::None: break;
    case Advance::Fixed: app_.Step(1); break;
    case Advance::Elapsed: {
      const double dt = Elapsed();
      if (app_.beforeFrame && !app_.beforeFrame()) return false;
      app_.Tick(dt);
      break;
    }
  }
  // The engine is read again: a restart during the update made a new one.
  Engine& engine = app_.engine();
  if (quitEnds && engine.quitRequested()) return false;
  window_.UpdateAudio(engine);
  window_.ApplyDevice(engine);
  if (!mayDraw || mayDraw()) {
    window_.Draw(engine);
    if (drawn) drawn();
    window_.Present();
  }
  return true;
}

}  // namespace bg
