#pragma once
// The desktop window: SDL2 for the window, input, focus and sound; OpenGL for the scene; Dear ImGui's
// draw lists for the UI. It reads the engine's scene graph and feeds input into it; it never changes
// the game otherwise.
#include <memory>
#include <string>

#include "frontend/png_writer.h"
#include "frontend/scene_batches.h"
#include "platform/engine.h"

namespace bg {
class App;
class FileOps;
class Console;
}

namespace bg::frontend {

class UiInput;
class DriveControls;

struct WindowOptions {
  int width = 1280, height = 720;
  bool hidden = false;   // tests render without showing the window
  bool vsync = true;
  bool sound = true;
  std::string title = "busgame";
};

class Window {
 public:
  // Null with a message when no window can be opened (no display, no OpenGL 3.3).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the window's events: pointer and keys into the UI, the on-screen controls and the
  // engine's keyboard (WASD as the arrows); focus into app-state reports. Returns false once the
  // window was closed.
  bool PollEvents(Engine& engine);
  // Draws the frame (scene, UI, controls, ads) into the back buffer.
  void Draw(Engine& engine);
  void Present();
  // The back buffer as drawn by the last Draw (call before Present).
  Picture ReadPixels() const;
  // Draw, read, present and write a PNG.
  bool Screenshot(Engine& engine, const std::string& path, std::string* error);
  // Device settings the window honours: screen sleep, cursor.
  void ApplyDevice(Engine& engine);
  void Resize(int width, int height);
  // The app went to the background or came back (focus, a hidden page): app-state reports.
  void ReportFocus(Engine& engine, bool foreground);
  void SetFullscreen(bool on);

  int width() const;   // window size in screen points
  int height() const;
  int drawCalls() const;
  const SceneBatches& batches() const;  // what the last frame drew
  UiInput& uiInput();          // the UI's pointer, focus and text editing
  DriveControls& drive();      // the on-screen driving controls
  // Wall-clock time (seconds since the epoch) when the first frame was presented, and when the first
  // frame of "MainMenu" was; 0 until then.
  double firstFrameAt() const { return firstFrameAt_; }
  double firstMenuFrameAt() const { return firstMenuFrameAt_; }
  // Frames presented since the window opened.
  uint64_t framesPresented() const { return framesPresented_; }

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  double firstFrameAt_ = 0, firstMenuFrameAt_ = 0;
  uint64_t framesPresented_ = 0;
};

// The executable's WindowRunner: opens the window and runs the game until it quits; with a console,
// runs its script against the window instead (one frame drawn per command) and adds the window's
// commands (`screenshot FILE`, ...).
int RunWindow(App& app, Console* console);

#ifndef __EMSCRIPTEN__
// Hands an address to the desktop's opener (xdg-open) without a shell; the opener is reaped when it
// ends.
void OpenWithSystem(Engine& engine, const std::string& url);
#endif

#ifdef __EMSCRIPTEN__
// The page's runner (frontend/web/): runs the game from the browser's frames after main has returned;
// the app stays alive (returns kRunnerKeepsApp).
int RunWebPage(App& app, std::unique_ptr<Window> window);
// The save file's operations in the page: every finished write is handed on to IndexedDB.
std::shared_ptr<FileOps> WebFileOpsInstance();
#endif

// Registers the window's console commands for `window` (screenshot, render, window size, ...).
void RegisterWindowCommands(Console& console, App& app, Window& window);

}  // namespace bg::frontend
