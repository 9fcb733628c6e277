// The game in a web page: the browser calls back for every frame after main has returned; saves on
// IndexedDB; links, tilt, the name field, the end screen and the test console through the page's
// script (web/shell.html, web/library_busgame.js).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "app/window/frame.h"
#include "app/window/window_runner.h"
#include "frontend/ui_layer.h"
#include "frontend/window.h"
#include "platform/share_card.h"
#include "platform/store_file.h"
#include "platform/vehicle/vehicle.h"

extern "C" {
// web/library_busgame.js
void busgame_sync_saves();
void busgame_open_url(const char* url);
void busgame_show_text_input(const char* text, int maxLength);
void busgame_hide_text_input();
void busgame_ended();
void busgame_download(const char* name, const void* bytes, size_t size, const char* type);
int busgame_tilt_available();
double busgame_tilt();
void busgame_gl_restored();
}

namespace bg {

using frontend::UiInput;
using frontend::Window;

namespace {

// The page mounts IndexedDB at the data directory and loads it before main runs; this hands every
// finished write (the store syncs the directory last) to IndexedDB.
class WebFileOps : public FileOps {
 public:
  int SyncDir(const std::string& dir) override {
    int rc = FileOps::SyncDir(dir);
    busgame_sync_saves();
    return rc;
  }
};

struct Page {
  App* app = nullptr;
  std::unique_ptr<Window> window;
  std::unique_ptr<GameFrame> frame;
  std::ostringstream out;
  std::unique_ptr<Console> console;
  std::string answer;
  std::string replay;  // the replay file of this play, once it ended
  float tilt = 0;  // the motion sensor's reading last routed
  bool ended = false;
  bool textShown = false;
  // The WebGL context: lost (nothing is drawn), given back (its objects are made anew before the
  // next frame draws).
  bool glLost = false, glRestored = false;
  int glRestores = 0;
};
Page* g_page = nullptr;

void End() {
  Page& p = *g_page;
  if (p.ended) return;
  p.ended = true;
  emscripten_cancel_main_loop();
  // The play's replay gets its last line; it stays for the end screen to offer.
  p.replay = p.app->recordingPath();
  p.app->StopRecording();
  busgame_hide_text_input();
  busgame_sync_saves();
  busgame_ended();
}

// The name field: while the UI edits a field the page shows an HTML input over the canvas (so a
// phone shows its keyboard); its text comes back through busgame_text_input.
void FollowTextEditing(Page& p) {
  UiInput& ui = p.window->uiInput();
  InputField* field = ui.editingField();
  if (field && !p.textShown) {
    busgame_show_text_input(field->text.c_str(), static_cast<int>(field->characterLimit));
    p.textShown = true;
  } else if (!field && p.textShown) {
    busgame_hide_text_input();
    p.textShown = false;
  }
}

// The page's canvas lost its WebGL context (a phone in the background or short of memory). Taking
// the event (the browser's default is to give the context up for good) lets the browser give it
// back; until then the game goes on and draws nothing.
EM_BOOL OnGlLost(int, const void*, void*) {
  g_page->glLost = true;
  g_page->glRestored = false;
  return EM_TRUE;
}

EM_BOOL OnGlRestored(int, const void*, void*) {
  g_page->glRestored = true;
  return EM_TRUE;
}

// Whether this frame may draw: not while the context is lost; once it is back, after every GL object
// was made anew.
bool GlReady(Page& p) {
  if (!p.glLost) return true;
  if (!p.glRestored) return false;
  p.glLost = p.glRestored = false;
  busgame_gl_restored();
  std::string error;
  if (!p.window->RestoreGl(&error)) {
    p.app->engine().log().Error("the WebGL context came back but the game cannot draw in it: " + error);
    p.glLost = true;  // until the browser gives another one
    return false;
  }
  ++p.glRestores;
  return true;
}

// The motion sensor, once it reports, is the tilt (the pointer's stand-in is for desktops).
void RouteTilt(Page& p) {
  if (!busgame_tilt_available()) return;
  const float tilt = static_cast<float>(busgame_tilt());
  if (tilt != p.tilt) p.app->Route(input::Tilt{tilt});
  p.tilt = tilt;
}

// The browser's frame: the game's one frame (app/window/frame.h), then the page's name field.
void Frame() {
  Page& p = *g_page;
  if (!p.frame->Run(Advance::Elapsed)) return End();
  FollowTextEditing(p);
}

void SetPageHooks(Engine& e) {
  e.urlOpener = [](const std::string& url) { busgame_open_url(url.c_str()); };
  // A picture the player saves is a download: the page's folder is not one a player can open.
  e.Service<SavedPictures>().download = [](const std::string& name, const std::string& bytes, std::string&) {
    busgame_download(name.c_str(), bytes.data(), bytes.size(), "image/png");
    return true;
  };
}

}  // namespace

int RunWebPage(App& app, std::unique_ptr<Window> window) {
  g_page = new Page();  // lives as long as the page
  g_page->app = &app;
  g_page->window = std::move(window);
  g_page->console = std::make_unique<Console>(app, g_page->out);
  RegisterWindowCommands(*g_page->console, app, *g_page->window);
  g_page->frame = std::make_unique<GameFrame>(app, *g_page->window);
  g_page->frame->moreInput = [] { RouteTilt(*g_page); };
  g_page->frame->mayDraw = [] { return GlReady(*g_page); };
  app.onEngineCreated.push_back(SetPageHooks);
  SetPageHooks(app.engine());
  emscripten_set_webglcontextlost_callback("#canvas", nullptr, false, OnGlLost);
  emscripten_set_webglcontextrestored_callback("#canvas", nullptr, false, OnGlRestored);
  emscripten_set_main_loop(Frame, 0, 0);
  return kRunnerKeepsApp;
}

std::shared_ptr<FileOps> WebFileOpsInstance() { return std::make_shared<WebFileOps>(); }

}  // namespace bg

using bg::g_page;

extern "C" {

// Runs console lines (separated by newlines) against the running game; returns what they printed.
EMSCRIPTEN_KEEPALIVE const char* busgame_console(const char* lines) {
  if (!g_page) return "error: the game is not running\n";
  g_page->out.str("");
  std::istringstream in(lines ? lines : "");
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    g_page->console->ExecuteLine(line, ++n);
    if (g_page->console->quitRequested()) break;
  }
  g_page->answer = g_page->out.str();
  return g_page->answer.c_str();
}

// The replay file this play is writing (in the saves' folder, so it survives a reload), or the one it
// wrote once it ended; "" when none is written.
EMSCRIPTEN_KEEPALIVE const char* busgame_replay_path() {
  if (!g_page) return "";
  if (!g_page->ended) g_page->replay = g_page->app->recordingPath();
  return g_page->replay.c_str();
}

// The HTML input's text while the player types (confirm: the field is done).
EMSCRIPTEN_KEEPALIVE void busgame_text_input(const char* text, int confirm) {
  if (!g_page) return;
  bg::frontend::UiInput& ui = g_page->window->uiInput();
  if (bg::InputField* field = ui.editingField()) {
    field->SetText(text ? text : "");
    if (confirm) ui.Confirm(g_page->app->engine());
  }
}

// The page was hidden or shown (tab switched, phone locked): the game's app-state reports.
EMSCRIPTEN_KEEPALIVE void busgame_page_visible(int visible) {
  if (!g_page || g_page->ended) return;
  g_page->window->ReportFocus(g_page->app->engine(), visible != 0);
}

}
