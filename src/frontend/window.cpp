#include "frontend/window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <sys/resource.h>
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <thread>

#include "app/app.h"
#include "app/console.h"
#include "frontend/ad_overlay.h"
#include "frontend/audio.h"
#include "frontend/drive_controls.h"
#include "frontend/gamepad.h"
#include "frontend/gl.h"
#include "frontend/renderer.h"
#include "frontend/ui_gl.h"
#include "frontend/ui_layer.h"
#include "frontend/ui_solid.h"
#include "platform/ads_sdk/ad_network.h"
#include "platform/app_focus.h"
#include "platform/input.h"

extern char** environ;

namespace bg::frontend {

namespace {

double WallClock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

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

}  // namespace

#ifndef __EMSCRIPTEN__
// Hands an address to the desktop's opener directly (no shell, so the address is never parsed as a
// command line).
void OpenWithSystem(Engine& engine, const std::string& url) {
  pid_t pid = 0;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine.log().Error("cannot open " + url + ": xdg-open is not available");
    return;
  }
  // Reap it when it ends, without waiting for it here (the opener may stay as the browser).
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
#endif

namespace {

// The boot scenes show no world: the game's name over a dusk sky and a bus, so the first frame is
// never blank.
void DrawBootTitle(ImDrawList* dl, const CanvasFit& fit, const UiPainter& painter, int width, int height) {
  dl->AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(float(width), float(height)), IM_COL32(24, 44, 92, 255),
                              IM_COL32(24, 44, 92, 255), IM_COL32(236, 150, 70, 255), IM_COL32(236, 150, 70, 255));
  auto at = [&](float x, float y) {
    Vec2 p = fit.ToScreen(x, y);
    return ImVec2(p.x, p.y);
  };
  // The bus: body, window band, door, wheels, on a road.
  dl->AddRectFilled(at(0, 520), at(1280, 720), IM_COL32(46, 46, 52, 255));
  for (int k = 0; k < 8; ++k) dl->AddRectFilled(at(40 + k * 160.0f, 612), at(120 + k * 160.0f, 620), IM_COL32(235, 235, 220, 255));
  dl->AddRectFilled(at(400, 380), at(880, 540), IM_COL32(245, 190, 30, 255), 14 * fit.scale);
  dl->AddRectFilled(at(420, 398), at(830, 460), IM_COL32(30, 44, 62, 255), 6 * fit.scale);
  dl->AddRectFilled(at(840, 398), at(868, 520), IM_COL32(30, 44, 62, 255), 4 * fit.scale);
  dl->AddRectFilled(at(862, 500), at(880, 516), IM_COL32(255, 246, 200, 255));
  for (float x : {490.0f, 780.0f}) {
    dl->AddCircleFilled(at(x, 542), 34 * fit.scale, IM_COL32(18, 18, 20, 255));
    dl->AddCircleFilled(at(x, 542), 14 * fit.scale, IM_COL32(180, 184, 190, 255));
  }
  const char* name = "busgame";
  const float size = 120 * fit.scale;
  ImFont* font = painter.FontFor(size);
  ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0, name);
  ImVec2 pos = at(640, 150);
  pos.x -= ext.x / 2;
  dl->AddText(font, size, ImVec2(pos.x + 5 * fit.scale, pos.y + 5 * fit.scale), IM_COL32(0, 0, 0, 110), name);
  dl->AddText(font, size, pos, IM_COL32(255, 214, 60, 255), name);
}

}  // namespace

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
  SDL_FingerID uiFinger = 0;
  bool fullscreen = false;
  bool screenSaverOff = false;
  int cursorShown = -1;
  bool closed = false;
  std::string lastScene;
  uint64_t startCounter = SDL_GetPerformanceCounter();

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

  void Focus(Engine& engine, bool foreground) {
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

  ~Impl() {
    if (gl) ShutdownSolidShapes();
    if (imgui) {
      uiGl.Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    if (gl) SDL_GL_DeleteContext(gl);
    if (win) SDL_DestroyWindow(win);
  }
};

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  // Without a desktop session SDL may fall back to a console or off-screen driver that shows nothing;
  // an explicit SDL_VIDEODRIVER is the way to ask for one of those.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
#ifdef __EMSCRIPTEN__
  // The page's canvas; WebGL2 is OpenGL ES 3.0.
  (void)set;
  constexpr bool gles = true;
#else
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
    return fail("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
  constexpr bool gles = false;
#endif
  // Fingers arrive as finger events, each its own pointer; SDL's copy of the first one as a mouse
  // would press everything twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#ifdef __EMSCRIPTEN__
  // Keys reach the game only while its canvas has the focus, so the page's name input keeps its own.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no display: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  std::unique_ptr<Window> w(new Window());
  w->impl_ = std::make_unique<Impl>();
  Impl& im = *w->impl_;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  im.pads = std::make_unique<Gamepads>();
  im.win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!im.win) return fail(std::string("cannot create a window: ") + SDL_GetError());
  im.gl = SDL_GL_CreateContext(im.win);
  if (!im.gl) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(im.win, im.gl);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the UI layout is saved
  io.LogFilename = nullptr;
  std::vector<ImFont*> fonts;
  const std::string fontFile = std::string(BUSGAME_FONT_DIR) + "/DejaVuSans-Bold.ttf";
  // A few sizes; each text draws with the nearest larger one (the largest scales up). Latin-1 covers
  // the game's texts. Kept small: the atlas is memory on the CPU and again in the software driver.
  for (float px : {17.0f, 28.0f, 46.0f})
    if (ImFont* f = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), px, nullptr, io.Fonts->GetGlyphRangesDefault()))
      fonts.push_back(f);
  if (fonts.empty()) fonts.push_back(io.Fonts->AddFontDefault());
  im.painter.SetFonts(fonts);
  ImGui_ImplSDL2_InitForOpenGL(im.win, im.gl);
  im.imgui = true;
  std::string err;
  if (!im.uiGl.Init(gles, &err)) return fail(err);
  if (!im.renderer.Init(gles, &err)) return fail(err);

  if (o.sound) {
    std::string audioErr;
    im.audioOk = im.audio.Open(&audioErr);
    if (!im.audioOk) std::fprintf(stderr, "busgame: %s; playing without sound\n", audioErr.c_str());
  }
  return w;
}

Window::~Window() = default;

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->win, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->win, &w, &h);
  return h;
}
int Window::drawCalls() const { return impl_->renderer.drawCalls(); }
const SceneBatches& Window::batches() const { return impl_->renderer.batches(); }
UiInput& Window::uiInput() { return impl_->ui; }
DriveControls& Window::drive() { return impl_->drive; }

void Window::Resize(int w, int h) { SDL_SetWindowSize(impl_->win, w, h); }
void Window::ReportFocus(Engine& engine, bool foreground) { impl_->Focus(engine, foreground); }

void Window::SetFullscreen(bool on) {
  impl_->fullscreen = on;
  SDL_SetWindowFullscreen(impl_->win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::PollEvents(Engine& engine) {
  Impl& im = *impl_;
  Keyboard& kb = engine.Service<Keyboard>();
  im.Layout(engine);
  im.drive.Refresh(engine);
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    if (im.pads->HandleEvent(ev, engine)) continue;
    switch (ev.type) {
      case SDL_QUIT: im.closed = true; break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) im.Focus(engine, false);
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) im.Focus(engine, true);
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) im.closed = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND: im.Focus(engine, false); break;
      case SDL_APP_DIDENTERFOREGROUND: im.Focus(engine, true); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        Vec2 p(ev.tfinger.x * static_cast<float>(width()), ev.tfinger.y * static_cast<float>(height()));
        // Driving controls take the finger's id as their pointer; fingers are numbered from 0.
        int id = static_cast<int>(ev.tfinger.fingerId & 0x3fffffff);
        bool isUi = im.uiFingerDown && im.uiFinger == ev.tfinger.fingerId;
        if (ev.type == SDL_FINGERDOWN) {
          if (im.ads.PointerDown(engine, p, im.RealTime())) break;
          if (im.drive.PointerDown(engine, p, id)) break;
          if (im.uiFingerDown) break;  // the UI is being worked by another finger
          im.uiFingerDown = true;
          im.uiFinger = ev.tfinger.fingerId;
          im.ui.PointerDown(engine, p);
        } else if (ev.type == SDL_FINGERMOTION) {
          im.drive.PointerMove(engine, p, id);
          if (isUi) im.ui.PointerMove(engine, p);
        } else {
          im.drive.PointerUp(engine, id);
          if (isUi) {
            im.uiFingerDown = false;
            if (!im.ads.Covering(engine)) im.ui.PointerUp(engine, p);
          }
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN: {
        if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
        Vec2 px(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        if (im.ads.PointerDown(engine, px, im.RealTime())) break;
        if (im.drive.PointerDown(engine, px)) break;
        im.ui.PointerDown(engine, px);
        break;
      }
      case SDL_MOUSEMOTION: {
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 px(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        im.ui.PointerMove(engine, px);
        im.drive.PointerMove(engine, px);
        im.drive.Hover(engine, px, true);
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
        Vec2 px(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        im.drive.PointerUp(engine);
        if (!im.ads.Covering(engine)) im.ui.PointerUp(engine, px);
        break;
      }
      case SDL_TEXTINPUT:
        im.ui.TextTyped(ev.text.text);
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode k = ev.key.keysym.sym;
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
        if (ev.key.repeat) break;
        if (auto key = MapKey(k)) kb.Press(*key);
        if (k == SDLK_h) im.hornHeld = true;
        if (k == SDLK_RETURN || k == SDLK_KP_ENTER) im.ui.Confirm(engine);
        if (k == SDLK_TAB && !(ev.key.keysym.mod & KMOD_SHIFT)) im.ui.MoveFocus(engine, 1);
        if (k == SDLK_ESCAPE) PressPauseOrResume(engine);
        break;
      }
      case SDL_KEYUP: {
        if (auto key = MapKey(ev.key.keysym.sym)) kb.Release(*key);
        if (ev.key.keysym.sym == SDLK_h) im.hornHeld = false;
        break;
      }
      default: break;
    }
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

void Window::ApplyDevice(Engine& engine) {
  Impl& im = *impl_;
  const Device& d = engine.device();
  if (d.neverSleep != im.screenSaverOff) {
    im.screenSaverOff = d.neverSleep;
    if (d.neverSleep) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
  int shown = d.cursorVisible ? 1 : 0;
  if (shown != im.cursorShown) {
    im.cursorShown = shown;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }
}

void Window::Draw(Engine& engine) {
  Impl& im = *impl_;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(im.win, &dw, &dh);
  engine.device().screenWidth = dw;
  engine.device().screenHeight = dh;
  im.renderer.Render(engine, dw, dh);

  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  CanvasFit fit = im.Fit();
  const UiLayout layout = im.Layout(engine);
  double now = im.RealTime();
  im.drive.Refresh(engine);
  auto widgets = ShownWidgets(engine);
  std::erase_if(widgets, [&](const ShownWidget& x) { return im.drive.Hides(x.widget); });
  // The driving controls draw over their own canvas and under the canvases above it (the HUD's
  // panels), as the hit test has it.
  size_t split = widgets.size();
  if (im.drive.shown()) {
    split = 0;
    while (split < widgets.size() && widgets[split].canvasOrder <= im.drive.layout().canvasOrder) ++split;
  }
  // The game's two boot scenes (build indices 0 and 1), before any camera renders.
  if (const Scene* scene = engine.activeScene();
      scene && scene->buildIndex() <= 1 && (scene->name() == "Boot" || scene->name() == "Splash")) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(im.win, &ww, &wh);
    DrawBootTitle(dl, fit, im.painter, ww, wh);
  }
  im.painter.Draw(engine, widgets, 0, split, layout, im.ui, now, dl);
  im.drive.Draw(engine, layout, dl);
  im.painter.Draw(engine, widgets, split, widgets.size(), layout, im.ui, now, dl);
  im.ads.Draw(engine, fit, im.painter.FontFor(36 * fit.scale), now, dl);
  ImGui::Render();
  im.uiGl.Render(ImGui::GetDrawData(), dw, dh);
  // The font texture is on the GPU after the first frame; the CPU copies are not needed again.
  if (ImGui::GetIO().Fonts->TexPixelsAlpha8 || ImGui::GetIO().Fonts->TexPixelsRGBA32) ImGui::GetIO().Fonts->ClearTexData();
  im.lastScene = engine.activeScene() ? engine.activeScene()->name() : "";
  if (im.audioOk) im.audio.Update(engine, im.hornHeld || im.pads->hornHeld());
}

void Window::Present() {
  SDL_GL_SwapWindow(impl_->win);
  ++framesPresented_;
  double now = WallClock();
  if (firstFrameAt_ == 0) firstFrameAt_ = now;
  if (firstMenuFrameAt_ == 0 && impl_->lastScene == "MainMenu") firstMenuFrameAt_ = now;
}

Picture Window::ReadPixels() const {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(impl_->win, &dw, &dh);
  Picture pic;
  pic.width = dw;
  pic.height = dh;
  std::vector<uint8_t> raw(static_cast<size_t>(dw) * dh * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  pic.rgba.resize(raw.size());
  // OpenGL's rows start at the bottom.
  size_t row = static_cast<size_t>(dw) * 4;
  for (int y = 0; y < dh; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(dh - 1 - y) * row, row, pic.rgba.data() + static_cast<size_t>(y) * row);
  for (size_t i = 3; i < pic.rgba.size(); i += 4) pic.rgba[i] = 255;
  return pic;
}

bool Window::Screenshot(Engine& engine, const std::string& path, std::string* error) {
  Draw(engine);
  Picture pic = ReadPixels();
  Present();
  return WritePng(path, pic, error);
}

// --- the runner ------------------------------------------------------------------------------------

namespace {

// Hands the console one script line at a time, drawing a frame of the window before each, so the
// window shows the script's progress and stays responsive. Ends when the window is closed.
class FramePacedLines : public std::streambuf {
 public:
  FramePacedLines(std::istream& src, std::function<bool()> beforeLine) : src_(src), before_(std::move(beforeLine)) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (done_ || !before_() || !std::getline(src_, line_)) {
      done_ = true;
      return traits_type::eof();
    }
    line_ += '\n';
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::istream& src_;
  std::function<bool()> before_;
  std::string line_;
  bool done_ = false;
};

// "frames N seconds S fps F median_ms M p99_ms P worst_ms W" for the frame times in milliseconds.
std::string FrameTimesLine(std::vector<double> ms, double seconds) {
  size_t n = ms.size();
  std::sort(ms.begin(), ms.end());
  // Nearest rank: the 99th percentile is the frame that 99% of the frames are no slower than.
  auto rank = [&](double q) {
    if (n == 0) return 0.0;
    size_t k = static_cast<size_t>(std::ceil(q * static_cast<double>(n)));
    return ms[std::clamp<size_t>(k, 1, n) - 1];
  };
  char buf[200];
  std::snprintf(buf, sizeof buf, "frames %zu seconds %.3f fps %.1f median_ms %.2f p99_ms %.2f worst_ms %.2f", n, seconds,
                seconds > 0 ? n / seconds : 0.0, rank(0.5), rank(0.99), n ? ms.back() : 0.0);
  return buf;
}

long PeakRssKb() {
  struct rusage ru {};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss;
}

}  // namespace

void RegisterWindowCommands(Console& c, App& app, Window& window) {
  c.Register({"screenshot"}, "screenshot FILE  (writes what the window shows as a PNG)",
             [&app, &window](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "screenshot FILE");
               std::string err;
               if (!window.Screenshot(app.engine(), args[0], &err)) throw ConsoleError(err);
             });
  c.Register({"render"},
             "render N [FILE]  (draws N frames, stepping the game one fixed frame each; prints the rate and frame times; "
             "FILE gets each frame's count and milliseconds, one frame a line)",
             [&app, &window](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 2, "render N [FILE]");
               std::ofstream times;
               if (args.size() > 1) {
                 times.open(args[1]);
                 if (!times) throw ConsoleError("render: cannot write " + args[1]);
               }
               int n = Console::ParseInt(args[0], "frame count");
               if (n <= 0) throw ConsoleError("frame count must be positive: " + args[0]);
               using Clock = std::chrono::steady_clock;
               std::vector<double> ms;
               ms.reserve(static_cast<size_t>(n));
               auto t0 = Clock::now();
               auto last = t0;
               for (int i = 0; i < n; ++i) {
                 if (!window.PollEvents(app.engine())) break;
                 app.Step(1);
                 window.ApplyDevice(app.engine());
                 window.Draw(app.engine());
                 window.Present();
                 auto now = Clock::now();
                 ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
                 last = now;
                 if (times) times << app.engine().frameCount() << ' ' << ms.back() << '\n';
               }
               glFinish();
               double s = std::chrono::duration<double>(Clock::now() - t0).count();
               con.Print(FrameTimesLine(ms, s));
             });
  c.Register({"window", "size"}, "window size W H  (resizes the window)",
             [&window](Console&, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 2, 2, "window size W H");
               int w = Console::ParseInt(args[0], "width"), h = Console::ParseInt(args[1], "height");
               if (w < 64 || h < 64 || w > 8192 || h > 8192) throw ConsoleError("window size out of range: " + args[0] + "x" + args[1]);
               window.Resize(w, h);
             });
  c.Register({"get", "window"}, "get window  (window size in points)", [&window](Console& con, const std::vector<std::string>& args) {
    Console::ExpectArgs(args, 0, 0, "get window");
    con.Print(std::to_string(window.width()) + "x" + std::to_string(window.height()));
  });
  c.Register({"window", "stats"}, "window stats  (first frame times, peak memory, draw calls)",
             [&window](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "window stats");
               char buf[360];
               const SceneBatches& b = window.batches();
               std::snprintf(buf, sizeof buf,
                             "frames %llu first_frame_unix %.3f first_menu_frame_unix %.3f peak_rss_mb %.1f draw_calls %d "
                             "static_vertices %zu moving_vertices %zu renderers %zu",
                             static_cast<unsigned long long>(window.framesPresented()), window.firstFrameAt(),
                             window.firstMenuFrameAt(), PeakRssKb() / 1024.0, window.drawCalls(),
                             b.staticVertexCount, b.dynamicOpaque.size() + b.transparent.size(), b.rendererCount);
               con.Print(buf);
             });
  c.Register({"get", "widget"}, "get widget OBJECT  (centre of its widget in window points, where a tap presses it: x y)",
             [&window](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 1, 1, "get widget OBJECT");
               Widget* w = con.Object(args[0]).GetComponent<Widget>();
               if (!w) throw ConsoleError("'" + args[0] + "' has no widget");
               const Rect r = UiLayout::Of(con.engine()).Place(*w);
               const Vec2 p(r.x + r.w / 2, r.y + r.h / 2);
               con.Print(Console::Number(std::round(p.x * 10) / 10) + " " + Console::Number(std::round(p.y * 10) / 10));
             });
  // Pointer events go through the window's own event queue, exactly as a mouse's would.
  auto push = [&app, &window](Uint32 type, const std::vector<std::string>& args, const char* usage) {
    Console::ExpectArgs(args, 2, 2, usage);
    float x = static_cast<float>(Console::ParseNumber(args[0], "x"));
    float y = static_cast<float>(Console::ParseNumber(args[1], "y"));
    Vec2 s(x, y);
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
      ev.motion.x = static_cast<Sint32>(std::lround(s.x));
      ev.motion.y = static_cast<Sint32>(std::lround(s.y));
    } else {
      ev.button.button = SDL_BUTTON_LEFT;
      ev.button.x = static_cast<Sint32>(std::lround(s.x));
      ev.button.y = static_cast<Sint32>(std::lround(s.y));
    }
    SDL_PushEvent(&ev);
    window.PollEvents(app.engine());
  };
  c.Register({"tap"}, "tap X Y  (a press and release at a window pixel, from the top left)",
             [push](Console&, const std::vector<std::string>& args) {
               push(SDL_MOUSEBUTTONDOWN, args, "tap X Y");
               push(SDL_MOUSEBUTTONUP, args, "tap X Y");
             });
  c.Register({"pointer", "down"}, "pointer down X Y  (presses at a window pixel and holds)",
             [push](Console&, const std::vector<std::string>& args) { push(SDL_MOUSEBUTTONDOWN, args, "pointer down X Y"); });
  c.Register({"pointer", "move"}, "pointer move X Y", [push](Console&, const std::vector<std::string>& args) {
    push(SDL_MOUSEMOTION, args, "pointer move X Y");
  });
  c.Register({"get", "pads"}, "get pads  (the on-screen pads held now: gas brake left right, or none)",
             [&app](Console& con, const std::vector<std::string>& args) {
               Console::ExpectArgs(args, 0, 0, "get pads");
               std::string held;
               app.engine().ForEachObject([&](GameObject& o) {
                 auto* b = o.GetComponent<ButtonInput>();
                 if (!held.empty() || !b || !b->isActiveAndEnabled() || !o.activeInHierarchy()) return;
                 for (auto [on, name] : {std::pair{b->gas, "gas"}, {b->brakePressed, "brake"}, {b->left, "left"}, {b->right, "right"}})
                   if (on) held += (held.empty() ? "" : " ") + std::string(name);
                 if (held.empty()) held = "none";
               });
               con.Print(held.empty() ? "none" : held);
             });
  // Fingers on a touch screen, each its own pointer (FINGER: a small number naming the finger).
  auto finger = [&app, &window](Uint32 type, const std::vector<std::string>& args, const char* usage) {
    Console::ExpectArgs(args, 3, 3, usage);
    int id = Console::ParseInt(args[0], "finger");
    if (id < 0 || id > 9) throw ConsoleError("finger must be 0..9, not " + args[0]);
    float x = static_cast<float>(Console::ParseNumber(args[1], "x"));
    float y = static_cast<float>(Console::ParseNumber(args[2], "y"));
    const Vec2 s(x, y);
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.touchId = 1;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = s.x / static_cast<float>(window.width());
    ev.tfinger.y = s.y / static_cast<float>(window.height());
    ev.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    SDL_PushEvent(&ev);
    window.PollEvents(app.engine());
  };
  c.Register({"finger", "down"}, "finger down FINGER X Y  (a finger touches a window pixel and stays)",
             [finger](Console&, const std::vector<std::string>& args) { finger(SDL_FINGERDOWN, args, "finger down FINGER X Y"); });
  c.Register({"finger", "move"}, "finger move FINGER X Y",
             [finger](Console&, const std::vector<std::string>& args) { finger(SDL_FINGERMOTION, args, "finger move FINGER X Y"); });
  c.Register({"finger", "up"}, "finger up FINGER X Y  (the finger lifts)",
             [finger](Console&, const std::vector<std::string>& args) { finger(SDL_FINGERUP, args, "finger up FINGER X Y"); });
  c.Register({"pointer", "up"}, "pointer up X Y  (lets go)",
             [push](Console&, const std::vector<std::string>& args) { push(SDL_MOUSEBUTTONUP, args, "pointer up X Y"); });
}

int RunWindow(App& app, Console* console) {
  WindowOptions wo;
  std::string err;
  auto window = Window::Open(wo, &err);
  if (!window) {
    std::fprintf(stderr, "busgame: cannot open a window (%s); use --headless to play from the console\n", err.c_str());
    return 1;
  }
  if (console) {
    // A script runs the same on any machine: no system opener, no real-time stepping.
    RegisterWindowCommands(*console, app, *window);
    std::ifstream file;
    std::istream* src = &std::cin;
    if (!app.options().script.empty()) {
      file.open(app.options().script);
      if (!file) {
        std::fprintf(stderr, "busgame: cannot read script %s\n", app.options().script.c_str());
        return 2;
      }
      src = &file;
    }
    FramePacedLines lines(*src, [&] {
      if (!window->PollEvents(app.engine())) return false;
      window->ApplyDevice(app.engine());
      window->Draw(app.engine());
      window->Present();
      return true;
    });
    std::istream in(&lines);
    return console->Run(in, app.options().strict);
  }

#ifdef __EMSCRIPTEN__
  return RunWebPage(app, std::move(window));
#else
  auto setOpener = [](Engine& e) { e.urlOpener = [&e](const std::string& url) { OpenWithSystem(e, url); }; };
  app.onEngineCreated.push_back(setOpener);
  setOpener(app.engine());
  uint64_t last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  while (true) {
    Engine& engine = app.engine();
    if (!window->PollEvents(engine)) break;
    if (engine.quitRequested()) break;
    uint64_t now = SDL_GetPerformanceCounter();
    // A long stall (window dragged, debugger) must not become one huge physics step.
    double dt = std::min(0.1, static_cast<double>(now - last) / freq);
    last = now;
    if (app.beforeFrame && !app.beforeFrame()) break;
    engine.Tick(dt);
    if (engine.quitRequested()) break;
    window->ApplyDevice(engine);
    window->Draw(engine);
    window->Present();
    int target = engine.device().targetFrameRate;
    if (target > 0) {
      double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      double budget = 1.0 / target;
      if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }
  }
  return 0;
#endif
}

}  // namespace bg::frontend
