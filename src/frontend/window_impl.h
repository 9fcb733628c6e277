#pragma once
// The window's parts, shared by its set-up (window.cpp), its input (window_input.cpp) and its drawing
// (window_draw.cpp). Internal to the front end.
#include <SDL.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "frontend/ad_overlay.h"
#include "frontend/audio.h"
#include "frontend/drive_controls.h"
#include "frontend/gamepad.h"
#include "frontend/input_routes.h"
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
  UiPainter painter;
  // Where input goes: through the attached game's router (which records it) into its routes, or,
  // with none attached, into our own routes.
  InputRoutes ownRoutes;
  InputRoutes* routes = &ownRoutes;
  std::function<void(const InputEvent&)> router;
  bool hoverSent = false, hoverInside = false;  // the pointer over the window, as last routed
  Vec2 hoverAt{0, 0};
  AudioOut audio;
  bool audioOk = false;
  bool fullscreen = false;
  bool screenSaverOff = false;
  int cursorShown = -1;
  bool closed = false;
  SceneRole lastRole = SceneRole::Plain;  // of the scene the last frame drew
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
  // One input: to the router, or applied here as the app would (window_input.cpp).
  void Route(Engine& engine, const InputEvent& e);

  ~Impl();
};

}  // namespace bg::frontend
