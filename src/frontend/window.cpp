// The window's set-up and teardown, its device settings and its frame out (present, pixels,
// screenshots). Input is in window_input.cpp, drawing in window_draw.cpp.
#include "frontend/window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frontend/gl.h"
#include "frontend/raster_threads.h"
#include "frontend/ui_solid.h"
#include "frontend/window_impl.h"

namespace bg::frontend {

namespace {

// Seconds since the epoch as a fraction-bearing double. It reads the system clock, so a change of
// the machine's time moves later stamps with it.
double WallClock() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Tears down in reverse order of creation: the solid-shape program and the UI's GL objects go
// while the context still exists, then the context, then its window. Each step is guarded, so an
// Impl that Open gave up on halfway is undone only as far as it got.
Window::Impl::~Impl() {
  if (gl) ShutdownSolidShapes();
  if (imgui) {
    uiGl.Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (gl) SDL_GL_DeleteContext(gl);
  if (win) SDL_DestroyWindow(win);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  // Once `w` exists, returning through here also destroys it, and ~Impl releases whatever was
  // already created.
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = why;
    return nullptr;
  };
  // Without a desktop session SDL may fall back to a console or off-screen driver that shows nothing;
  // an explicit SDL_VIDEODRIVER is the way to ask for one of those.
  auto set = [](const char* name) {
    // A variable set to an empty string counts as unset.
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
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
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
  std::vector<ImFont*> fonts = AddUiFonts(*io.Fonts);
  // AddUiFonts gives an empty list when its font file cannot be read; ImGui's built-in font then
  // keeps the UI's text drawable.
  if (fonts.empty()) fonts.push_back(io.Fonts->AddFontDefault());
  im.painter.SetFonts(fonts);
  ImGui_ImplSDL2_InitForOpenGL(im.win, im.gl);
  // Set before uiGl.Init, so that a failure there or in the renderer still destroys the ImGui
  // context.
  im.imgui = true;
  std::string err;
  if (!im.uiGl.Init(gles, &err)) return fail(err);
  if (!im.renderer.Init(gles, &err)) return fail(err);
  SpreadRasterThreads();

  if (o.sound) {
    std::string audioErr;
    // A failure here does not fail Open: `audioOk` stays false, UpdateAudio does nothing and
    // audio() reports its defaults.
    im.audioOk = im.audio.Open(&audioErr);
    if (!im.audioOk) std::fprintf(stderr, "busgame: %s; playing without sound\n", audioErr.c_str());
  }
  return w;
}

Window::~Window() = default;

void Window::UpdateAudio(Engine& engine) {
  Impl& im = *impl_;
  if (im.audioOk) im.audio.Update(engine);
}

// Screen points, not pixels: on a high-DPI display a 1280-point window may have a drawable 2560
// pixels wide, which is what ApplyDevice and ReadPixels work with.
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

Window::AudioStats Window::audio() const {
  AudioStats a;
  if (!impl_->audioOk) return a;
  Mixer& m = impl_->audio.mixer();
  a.open = true;
  a.frames = m.framesMixed();
  a.voices = m.activeVoices();
  a.musicDuck = m.musicDuck();
  return a;
}
const SceneBatches& Window::batches() const { return impl_->renderer.batches(); }
UiInput& Window::uiInput() { return impl_->routes->ui; }
DriveControls& Window::drive() { return impl_->routes->drive; }

// Only the address of `routes` is kept, so it must outlive its use here. References taken earlier
// from uiInput() or drive() still point into the previous routes.
void Window::Attach(InputRoutes& routes, std::function<void(const InputEvent&)> router) {
  impl_->routes = &routes;
  impl_->router = std::move(router);
}

void Window::Resize(int w, int h) { SDL_SetWindowSize(impl_->win, w, h); }

void Window::SetFullscreen(bool on) {
  impl_->fullscreen = on;
  SDL_SetWindowFullscreen(impl_->win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Finish() { glFinish(); }

bool Window::RestoreGl(std::string* error) {
#ifdef __EMSCRIPTEN__
  constexpr bool gles = true;
#else
  constexpr bool gles = false;
#endif
  // The program's name belonged to the lost context, so it is dropped without a delete call; in
  // the new context that number could name another object.
  ForgetSolidShapes();
  // The renderer is restored only if the UI's part succeeded.
  return impl_->uiGl.Restore(gles, error) && impl_->renderer.Restore(gles, error);
}

void Window::ApplyDevice(Engine& engine) {
  Impl& im = *impl_;
  Device& d = engine.device();
  SDL_GL_GetDrawableSize(im.win, &d.screenWidth, &d.screenHeight);
  // SDL is called only when the wanted setting differs from the one last applied, as this may run
  // every frame.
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

void Window::Present() {
  SDL_GL_SwapWindow(impl_->win);
  ++framesPresented_;
  // Taken after the swap. Both stamps share it, so they are equal when the very first frame is
  // already the menu.
  double now = WallClock();
  if (firstFrameAt_ == 0) firstFrameAt_ = now;
  if (firstMenuFrameAt_ == 0 && impl_->lastRole == SceneRole::Menu) firstMenuFrameAt_ = now;
}

Picture Window::ReadPixels() const {
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(impl_->win, &dw, &dh);
  Picture pic;
  pic.width = dw;
  pic.height = dh;
  // Widened to size_t before multiplying, so a large drawable cannot overflow int.
  std::vector<uint8_t> raw(static_cast<size_t>(dw) * dh * 4);
  glReadBuffer(GL_BACK);
  // Rows come without padding, which the buffer's size and the row offsets below rely on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  pic.rgba.resize(raw.size());
  // OpenGL's rows start at the bottom.
  size_t row = static_cast<size_t>(dw) * 4;
  // With `dh` 720, row 0 of the picture comes from row 719 of `raw`, and row 719 from row 0.
  for (int y = 0; y < dh; ++y)
    std::copy_n(raw.data() + static_cast<size_t>(dh - 1 - y) * row, row, pic.rgba.data() + static_cast<size_t>(y) * row);
  // Every fourth byte from index 3 is alpha. Blending leaves arbitrary values there, which would
  // make parts of a saved picture see-through.
  for (size_t i = 3; i < pic.rgba.size(); i += 4) pic.rgba[i] = 255;
  return pic;
}

// The pixels are read between drawing and presenting because the back buffer's contents are
// undefined after a swap. The frame counts in framesPresented like any other, even if writing the
// file fails.
bool Window::Screenshot(Engine& engine, const std::string& path, std::string* error) {
  Draw(engine);
  Picture pic = ReadPixels();
  Present();
  return WritePng(path, pic, error);
}

}  // namespace bg::frontend
