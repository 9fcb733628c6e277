#pragma once
// The desktop window: SDL2 for the window, input, focus and sound; OpenGL for the scene; Dear ImGui's
// draw lists for the UI. It reads the engine's scene graph and feeds input into it; it never changes
// the game otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/input_event.h"
#include "frontend/png_writer.h"
#include "frontend/scene_batches.h"
#include "platform/engine.h"

namespace bg::frontend {

class UiInput;
class DriveControls;
class InputRoutes;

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

  // Handles the window's events, then the pushed inputs, each through Route; keeps held driving
  // controls and game controllers going. Returns false once the window was closed.
  bool PollEvents(Engine& engine);
  // The engine's Screen follows the window, so every layout (input, drawing, console presses) is
  // the window's: a new size is routed as an input like any other (and so recorded).
  void RouteScreenSize(Engine& engine);
  // Routes one input into the game: to the attached router (the app's, which records it and hands
  // it to `routes`), else straight into the window's own routes (input_routes.h: pointer and fingers
  // to a covering ad, the on-screen driving controls or the UI; keys to a text field being edited,
  // else the keyboard; focus into app-state reports). Every input of the player passes here.
  void Route(Engine& engine, const InputEvent& input);
  // From now on inputs go to `router`, and the window draws from `routes` (the UI's pressed button,
  // the held pads, the ad's close), which the router's sink is.
  void Attach(InputRoutes& routes, std::function<void(const InputEvent&)> router);
  // Queues an input as if it came from the window; routed at the next PollEvents.
  void Push(InputEvent input);
  // Draws the frame (scene, UI, controls, ads) into the back buffer; changes nothing of the game.
  void Draw(Engine& engine);
  // Sound follows the game's voices and the horn (every frame, drawn or not).
  void UpdateAudio(Engine& engine);
  void Present();
  // The back buffer as drawn by the last Draw (call before Present).
  Picture ReadPixels() const;
  // Draw, read, present and write a PNG.
  bool Screenshot(Engine& engine, const std::string& path, std::string* error);
  // The device's state both ways: the drawable size into the engine's Device, and the settings the
  // window honours out of it (screen sleep, cursor).
  void ApplyDevice(Engine& engine);
  void Resize(int width, int height);
  // The app went to the background or came back (focus, a hidden page): app-state reports.
  void ReportFocus(Engine& engine, bool foreground);
  void SetFullscreen(bool on);
  // Waits until the drawing asked for so far is done (frame timing).
  void Finish();
  // The GL context was lost and given back (a browser may take it from a page in the background or
  // short of memory): makes every GL object of the scene and the UI anew. False with a message.
  bool RestoreGl(std::string* error);

  int width() const;   // window size in screen points
  int height() const;
  int drawCalls() const;
  // The sound device's mixer: frames mixed since it opened (where the next lands in a recording of
  // the output), voices sounding, the music's ducking gain. `open` is false without a device.
  struct AudioStats {
    bool open = false;
    uint64_t frames = 0;
    size_t voices = 0;
    float musicDuck = 1;
  };
  AudioStats audio() const;
  const SceneBatches& batches() const;  // what the last frame drew
  UiInput& uiInput();          // the UI's pointer, focus and text editing
  DriveControls& drive();      // the on-screen driving controls
  // Wall-clock time (seconds since the epoch) when the first frame was presented, and when the first
  // frame of the main menu was; 0 until then.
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

}  // namespace bg::frontend
