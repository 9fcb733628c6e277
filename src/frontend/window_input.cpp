// The window's input: SDL's events become InputEvents, and Window::Route hands each to the game.
#include <SDL.h>
#include <imgui_impl_sdl.h>

#include <optional>

#include "frontend/window_impl.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/app_focus.h"
#include "platform/input.h"

namespace bg::frontend {

namespace {

std::optional<Key> MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    // WASD drive like the arrows.
    case SDLK_w: return Key::Up;
    case SDLK_s: return Key::Down;
    case SDLK_a: return Key::Left;
    case SDLK_d: return Key::Right;
    default: return std::nullopt;
  }
}

// Escape pauses a level: it presses the visible "Pause" button, or "Resume" while paused.
void PressPauseOrResume(Engine& engine) {
  for (const char* name : {"Pause", "Resume"}) {
    for (Widget* w : VisibleWidgets(engine))
      if (auto* b = dynamic_cast<Button*>(w); b && b->gameObject().name() == name && b->interactable) {
        b->Click();
        return;
      }
  }
}

// The player's input in an SDL event, if it carries one.
std::optional<InputEvent> FromSdl(const SDL_Event& ev, int width, int height) {
  using K = InputEvent::Kind;
  InputEvent in;
  switch (ev.type) {
    case SDL_WINDOWEVENT:
      if (ev.window.event != SDL_WINDOWEVENT_FOCUS_LOST && ev.window.event != SDL_WINDOWEVENT_FOCUS_GAINED)
        return std::nullopt;
      in.kind = K::Focus;
      in.foreground = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      return in;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      in.kind = K::Focus;
      in.foreground = ev.type == SDL_APP_DIDENTERFOREGROUND;
      return in;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      in.kind = ev.type == SDL_FINGERDOWN ? K::FingerDown : ev.type == SDL_FINGERMOTION ? K::FingerMove : K::FingerUp;
      in.at = Vec2(ev.tfinger.x * static_cast<float>(width), ev.tfinger.y * static_cast<float>(height));
      in.finger = ev.tfinger.fingerId;
      return in;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Fingers come as finger events; SDL's mouse copies of them are not a second input.
      if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      in.kind = ev.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp;
      in.at = Vec2(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      return in;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      in.kind = K::PointerMove;
      in.at = Vec2(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      return in;
    case SDL_TEXTINPUT:
      in.kind = K::Text;
      in.text = ev.text.text;
      return in;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      in.kind = ev.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp;
      in.key = ev.key.keysym.sym;
      in.mods = ev.key.keysym.mod;
      in.repeat = ev.key.repeat != 0;
      return in;
    default: return std::nullopt;
  }
}

}  // namespace

void Window::Impl::Focus(Engine& engine, bool foreground) {
  auto& focus = engine.Service<AppFocus>();
  if (focus.foreground() == foreground) return;
  focus.Report(foreground);
  // As the OS tells a phone's ad SDK, the window tells our ad network.
  if (auto* net = engine.FindService<ads_sdk::AdNetwork>())
    net->ReportAppState(foreground ? ads_sdk::AppState::Foreground : ads_sdk::AppState::Background);
  if (!foreground) {
    engine.Service<Keyboard>().ReleaseAll();
    drive.Release(engine);
    uiFingerDown = false;
    if (pads) pads->Release(engine);
    hornHeld = false;
  }
}

void Window::ReportFocus(Engine& engine, bool foreground) {
  InputEvent in;
  in.kind = InputEvent::Kind::Focus;
  in.foreground = foreground;
  Route(engine, in);
}

void Window::Push(InputEvent input) { impl_->pushed.push_back(std::move(input)); }

void Window::Route(Engine& engine, const InputEvent& in) {
  using K = InputEvent::Kind;
  Impl& im = *impl_;
  const Vec2 p = in.at;
  switch (in.kind) {
    case K::Focus: im.Focus(engine, in.foreground); break;
    case K::FingerDown: {
      // Driving controls take the finger's id as their pointer; fingers are numbered from 0.
      int id = static_cast<int>(in.finger & 0x3fffffff);
      if (im.ads.PointerDown(engine, p, im.RealTime())) break;
      if (im.drive.PointerDown(engine, p, id)) break;
      if (im.uiFingerDown) break;  // the UI is being worked by another finger
      im.uiFingerDown = true;
      im.uiFinger = in.finger;
      im.ui.PointerDown(engine, p);
      break;
    }
    case K::FingerMove: {
      im.drive.PointerMove(engine, p, static_cast<int>(in.finger & 0x3fffffff));
      if (im.uiFingerDown && im.uiFinger == in.finger) im.ui.PointerMove(engine, p);
      break;
    }
    case K::FingerUp: {
      im.drive.PointerUp(engine, static_cast<int>(in.finger & 0x3fffffff));
      if (im.uiFingerDown && im.uiFinger == in.finger) {
        im.uiFingerDown = false;
        if (!im.ads.Covering(engine)) im.ui.PointerUp(engine, p);
      }
      break;
    }
    case K::PointerDown:
      if (im.ads.PointerDown(engine, p, im.RealTime())) break;
      if (im.drive.PointerDown(engine, p)) break;
      im.ui.PointerDown(engine, p);
      break;
    case K::PointerMove:
      im.ui.PointerMove(engine, p);
      im.drive.PointerMove(engine, p);
      im.drive.Hover(engine, p, true);
      break;
    case K::PointerUp:
      im.drive.PointerUp(engine);
      if (!im.ads.Covering(engine)) im.ui.PointerUp(engine, p);
      break;
    case K::Text: im.ui.TextTyped(in.text.c_str()); break;
    case K::KeyDown: {
      const SDL_Keycode k = in.key;
      if (k == SDLK_F11) {
        SetFullscreen(!im.fullscreen);
        break;
      }
      if (im.ui.editing()) {
        // Typing into a field: keys edit the text and drive nothing.
        if (k == SDLK_BACKSPACE) im.ui.Backspace();
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE) im.ui.Confirm(engine);
        break;
      }
      if (in.repeat) break;
      if (auto key = MapKey(k)) engine.Service<Keyboard>().Press(*key);
      if (k == SDLK_h) im.hornHeld = true;
      if (k == SDLK_RETURN || k == SDLK_KP_ENTER) im.ui.Confirm(engine);
      if (k == SDLK_TAB && !(in.mods & KMOD_SHIFT)) im.ui.MoveFocus(engine, 1);
      if (k == SDLK_ESCAPE) PressPauseOrResume(engine);
      break;
    }
    case K::KeyUp:
      if (auto key = MapKey(in.key)) engine.Service<Keyboard>().Release(*key);
      if (in.key == SDLK_h) im.hornHeld = false;
      break;
  }
}

bool Window::PollEvents(Engine& engine) {
  Impl& im = *impl_;
  im.Layout(engine);
  im.drive.Refresh(engine);
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    if (im.pads->HandleEvent(ev, engine)) continue;
    if (ev.type == SDL_QUIT || (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE)) im.closed = true;
    if (auto in = FromSdl(ev, width(), height())) Route(engine, *in);
  }
  while (!im.pushed.empty()) {
    InputEvent in = std::move(im.pushed.front());
    im.pushed.pop_front();
    Route(engine, in);
  }
  {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    bool inside = (SDL_GetWindowFlags(im.win) & SDL_WINDOW_MOUSE_FOCUS) != 0;
    im.drive.Hover(engine, Vec2(static_cast<float>(mx), static_cast<float>(my)), inside);
  }
  // Held on-screen buttons keep driving; a hidden canvas lets go of them.
  im.drive.Refresh(engine);
  if (im.drive.shown()) im.drive.Update(engine);
  im.pads->Update(engine);
  return !im.closed;
}

}  // namespace bg::frontend
