#pragma once
// The window's parts, shared by its set-up (window.cpp), its input (window_input.cpp) and its drawing
// (window_draw.cpp). Internal to the front end.
#include <SDL.h>

#include <deque>
#include <memory>
#include <string>

#include "frontend/ad_overlay.h"
#include "frontend/audio.h"
#include "frontend/drive_controls.h"
#include "frontend/gamepad.h"
#include "frontend/input_event.h"
#include "frontend/renderer.h"
#include "frontend/ui_gl.h"
#include "frontend/ui_layer.h"
#include "frontend/window.h"
#include "platform/ui_layout.h"

namespace bg::frontend {

struct Window::Impl {
  SDL_Window* win = nullptr;
  SDL_GLContext gl = nullptr;
  bool imgui = false;
  Renderer renderer;
  UiGl uiGl;
  std::unique_ptr<Gamepads> pads;
  UiInput ui;
  UiPainter painter;
  DriveControls drive;
  AdOverlay ads;
  AudioOut audio;
  bool audioOk = false;
  bool hornHeld = false;
  // The finger that works the UI (one at a time; the others hold driving controls).
  bool uiFingerDown = false;
  int64_t uiFinger = 0;
  bool fullscreen = false;
  bool screenSaverOff = false;
  int cursorShown = -1;
  bool closed = false;
  std::string lastScene;
  uint64_t startCounter = SDL_GetPerformanceCounter();
  // Inputs handed in by Window::Push, routed at the next PollEvents after the window's own.
  std::deque<InputEvent> pushed;

  double RealTime() const {
    return double(SDL_GetPerformanceCounter() - startCounter) / double(SDL_GetPerformanceFrequency());
  }
  CanvasFit Fit() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    return FitCanvas(w, h);
  }
  // The engine's Screen follows the window, so every layout (input, drawing, console presses) is
  // the window's.
  UiLayout Layout(Engine& engine) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(win, &w, &h);
    Screen& s = engine.Service<Screen>();
    s.width = w;
    s.height = h;
    return UiLayout::Of(engine);
  }
  // App-state reports; going to the background lets go of every held control (window_input.cpp).
  void Focus(Engine& engine, bool foreground);

  ~Impl();
};

}  // namespace bg::frontend
