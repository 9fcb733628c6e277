#pragma once
// One frame of the game in the window, the same for the desktop, a console script (one frame before
// each line, `render`) and the browser's page:
//   screen size -> events -> screen size -> update -> audio -> device state -> draw -> present
// Drawing only draws: the screen size is an input of its own (recorded like any other), sound and
// the device's state are their own steps, so they go on while a page cannot draw (its WebGL context
// lost).
#include <chrono>
#include <functional>

namespace bg {

class App;
namespace frontend {
class Window;
}

// How a frame moves the game on.
enum class Advance {
  None,     // not at all: a script between its lines (its commands step the game)
  Fixed,    // one fixed frame (App::Step; the console's autopilot decides first)
  Elapsed,  // the real time since the frame before, at most kMaxFrameTime; App::beforeFrame first
};

// A stall (a window dragged, a debugger, a hidden tab that gets no frames) must not become one huge
// physics step.
constexpr double kMaxFrameTime = 0.1;

class GameFrame {
 public:
  GameFrame(App& app, frontend::Window& window);

  // Input the window does not see, routed after its events (the browser's motion sensor).
  std::function<void()> moreInput;
  // Whether this frame may draw (the browser's page: not while its WebGL context is lost).
  std::function<bool()> mayDraw;
  // Called between drawing and presenting (a test reads the picture back there).
  std::function<void()> drawn;

  // One frame. False when the run is to end: the window was closed, App::beforeFrame said so, or
  // (except with Advance::None: a script goes on, so it can ask what happened) the game asked to quit.
  bool Run(Advance how);

 private:
  double Elapsed();
  App& app_;
  frontend::Window& window_;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace bg
