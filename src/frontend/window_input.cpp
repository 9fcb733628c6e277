// The window's input: SDL's events become InputEvents, and Window::Route hands each to the game.
#include <SDL.h>
#include <imgui_impl_sdl.h>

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
  using K = InputEvent::Kind;
  switch (ev.type) {
    case SDL_WINDOWEVENT:
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST && ev.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
        return std::nullopt;
      return InputEvent::FocusChange(ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND: return InputEvent::FocusChange(ev.type == SDL_APP_DIDENTERFOREGROUND);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      K kind = ev.type == SDL_FINGERDOWN ? K::PointerDown : ev.type == SDL_FINGERMOTION ? K::PointerMove : K::PointerUp;
      // Each finger is its own pointer, numbered as the system numbers it.
      return InputEvent::Pointer(kind, static_cast<int>(ev.tfinger.fingerId & 0x3fffffff),
                                 Vec2(ev.tfinger.x * static_cast<float>(width), ev.tfinger.y * static_cast<float>(height)));
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Fingers come as finger events; SDL's mouse copies of them are not a second input.
      if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return InputEvent::Pointer(ev.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp, InputEvent::kMouse,
                                 Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return InputEvent::Pointer(K::PointerMove, InputEvent::kMouse,
                                 Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
    case SDL_TEXTINPUT: return InputEvent::Key(K::Text, ev.text.text);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::string name = KeyName(ev.key.keysym.sym);
      if (name.empty() || (ev.type == SDL_KEYDOWN && ev.key.repeat && !editing)) return std::nullopt;
      return InputEvent::Key(ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, name);
    }
    default: return std::nullopt;
  }
}

}  // namespace

UiLayout Window::Impl::Layout(Engine& engine) {
  int w = 0, h = 0;
  SDL_GetWindowSize(win, &w, &h);
  const Screen& s = engine.Service<Screen>();
  if (s.width != w || s.height != h) Route(engine, InputEvent::ScreenSize(w, h));
  return UiLayout::Of(engine);
}

void Window::Impl::Route(Engine& engine, const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Focus) {
    // A desktop sends focus-gained at start-up: only changes are the app's news.
    if (engine.Service<AppFocus>().foreground() == e.on) return;
    if (!e.on && pads) pads->Release();
  }
  if (router) return router(e);
  // No game attached: what the app's router would do first.
  if (e.kind == InputEvent::Kind::Focus) {
    engine.Service<AppFocus>().Report(e.on);
  }
  if (e.kind == InputEvent::Kind::Screen) {
    Screen& s = engine.Service<Screen>();
    s.width = e.width;
    s.height = e.height;
  }
  routes->Route(engine, e);
}

void Window::ReportFocus(Engine& engine, bool foreground) { Route(engine, InputEvent::FocusChange(foreground)); }

void Window::Push(InputEvent input) { impl_->pushed.push_back(std::move(input)); }

void Window::Route(Engine& engine, const InputEvent& in) { impl_->Route(engine, in); }

bool Window::PollEvents(Engine& engine) {
  Impl& im = *impl_;
  im.Layout(engine);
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
      if (in->kind == InputEvent::Kind::PointerMove && in->pointer == InputEvent::kMouse) {
        im.hoverSent = im.hoverInside = true;  // a move is also where the pointer hovers
        im.hoverAt = in->pos;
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
      route(InputEvent::Pointer(inside ? InputEvent::Kind::Hover : InputEvent::Kind::HoverOut, InputEvent::kMouse, at));
      im.hoverSent = true;
      im.hoverInside = inside;
      im.hoverAt = at;
    }
  }
  im.pads->Update(route);
  // The attached app writes the held controls before each frame; without one the window does.
  if (!im.router) im.routes->BeforeFrame(engine);
  return !im.closed;
}

}  // namespace bg::frontend
