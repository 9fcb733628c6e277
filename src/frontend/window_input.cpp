// The window's input: SDL's events become InputEvents, and Window::Route hands each to the game.
#include <SDL.h>
#include <imgui_impl_sdl.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "frontend/window_impl.h"
#include "platform/app_focus.h"

namespace bg::frontend {

namespace {

// The input event's name of a key the game uses ("" = none).
const char* KeyName(SDL_Keycode k) {
  switch (k) {
    case SDLK_TAB: return "tab";
    case SDLK_LSHIFT: return "lshift";
    case SDLK_RSHIFT: return "rshift";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_ESCAPE: return "escape";
    case SDLK_SPACE: return "space";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_w: return "w";
    case SDLK_a: return "a";
    case SDLK_s: return "s";
    case SDLK_d: return "d";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_h: return "h";
    default: return "";
  }
}

// The player's input in an SDL event, if it carries one. `editing`: a text field takes the keys,
// and held keys repeat only then (backspace deletes on).
std::optional<InputEvent> FromSdl(const SDL_Event& ev, int width, int height, bool editing) {
  using input::Phase;
  switch (ev.type) {
    case SDL_WINDOWEVENT:
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST && ev.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
        return std::nullopt;
      return input::Focus{ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED};
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND: return input::Focus{ev.type == SDL_APP_DIDENTERFOREGROUND};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const Phase phase = ev.type == SDL_FINGERDOWN ? Phase::Down : ev.type == SDL_FINGERMOTION ? Phase::Move : Phase::Up;
      // Each finger is its own pointer, numbered as the system numbers it.
      return input::Finger{phase, static_cast<int>(ev.tfinger.fingerId & 0x3fffffff),
                           Vec2(ev.tfinger.x * static_cast<float>(width), ev.tfinger.y * static_cast<float>(height))};
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Fingers come as finger events; SDL's mouse copies of them are not a second input.
      if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return input::Pointer{ev.type == SDL_MOUSEBUTTONDOWN ? Phase::Down : Phase::Up,
                            Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y))};
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return input::Pointer{Phase::Move, Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y))};
    case SDL_TEXTINPUT: return input::Text{ev.text.text};
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::string name = KeyName(ev.key.keysym.sym);
      if (name.empty() || (ev.type == SDL_KEYDOWN && ev.key.repeat && !editing)) return std::nullopt;
      return input::KeyChange{ev.type == SDL_KEYDOWN, name};
    }
    default: return std::nullopt;
  }
}

// CSS px per window pixel: BUSGAME_UI_RATIO when set (tests), else from the display's density, 96
// dots a CSS inch. A display of ordinary density (under 120 dpi) counts as 1, so a desktop window
// keeps its look. In the browser the window's pixels are CSS px already.
float UiRatio(SDL_Window* win) {
  if (const char* env = std::getenv("BUSGAME_UI_RATIO")) {
    char* end = nullptr;
    const float r = std::strtof(env, &end);
    if (end != env && *end == '\0' && r >= 0.1f && r <= 10) return r;
    static bool told = false;  // once, not every frame
    if (!told) std::fprintf(stderr, "busgame: BUSGAME_UI_RATIO='%s' is not a number from 0.1 to 10; using the display's\n", env);
    told = true;
  }
#ifndef __EMSCRIPTEN__
  float dpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(win), nullptr, &dpi, nullptr) == 0 && dpi >= 120) return 96 / dpi;
#else
  (void)win;
#endif
  return 1;
}

}  // namespace

void Window::RouteScreenSize(Engine& engine) {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->win, &w, &h);
  const Screen& s = engine.Service<Screen>();
  const float ratio = UiRatio(impl_->win);
  if (s.width != w || s.height != h || s.ratio != ratio) impl_->Route(engine, input::ScreenSize{w, h, ratio});
}

void Window::Impl::Route(Engine& engine, const InputEvent& e) {
  const auto* focus = e.As<input::Focus>();
  if (focus) {
    // A desktop sends focus-gained at start-up: only changes are the app's news.
    if (engine.Service<AppFocus>().foreground() == focus->foreground) return;
    if (!focus->foreground && pads) pads->Release();
  }
  if (router) return router(e);
  // No game attached: what the app's router would do first.
  if (focus) engine.Service<AppFocus>().Report(focus->foreground);
  if (const auto* size = e.As<input::ScreenSize>()) {
    Screen& s = engine.Service<Screen>();
    s.width = size->width;
    s.height = size->height;
    s.ratio = size->ratio;
  }
  routes->Route(engine, e);
}

void Window::ReportFocus(Engine& engine, bool foreground) { Route(engine, input::Focus{foreground}); }

void Window::Push(InputEvent input) { impl_->pushed.push_back(std::move(input)); }

void Window::Route(Engine& engine, const InputEvent& in) { impl_->Route(engine, in); }

bool Window::PollEvents(Engine& engine) {
  Impl& im = *impl_;
  auto route = [&](const InputEvent& e) { im.Route(engine, e); };
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    if (im.pads->HandleEvent(ev, route)) continue;
    if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) im.closed = true;
    if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F11) {
      SetFullscreen(!im.fullscreen);  // the window's own business, not the game's
      continue;
    }
    if (auto in = FromSdl(ev, width(), height(), im.routes->ui.editing())) {
      if (const auto* mouse = in->As<input::Pointer>(); mouse && mouse->phase == input::Phase::Move) {
        im.hoverSent = im.hoverInside = true;  // a move is also where the pointer hovers
        im.hoverAt = mouse->pos;
      }
      route(*in);
    }
  }
  while (!im.pushed.empty()) {
    InputEvent in = std::move(im.pushed.front());
    im.pushed.pop_front();
    route(in);
  }
  {
    // Where the pointer rests over the window (in tilt mode it tilts), when that changed.
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    const bool inside = (SDL_GetWindowFlags(im.win) & SDL_WINDOW_MOUSE_FOCUS) != 0;
    const Vec2 at(static_cast<float>(mx), static_cast<float>(my));
    if (!im.hoverSent || inside != im.hoverInside || (inside && at != im.hoverAt)) {
      route(input::Hover{inside, at});
      im.hoverSent = true;
      im.hoverInside = inside;
      im.hoverAt = at;
    }
  }
  im.pads->Update(route);
  im.routes->padHorn = im.pads->hornHeld();
  // The attached app writes the held controls before each frame; without one the window does.
  if (!im.router) im.routes->BeforeFrame(engine);
  return !im.closed;
}

}  // namespace bg::frontend
