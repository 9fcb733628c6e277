// The game in the desktop window: the runner that opens it and runs the game frame after frame, or
// runs a console script against it one frame a line.
#include "app/window/window_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <streambuf>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/console.h"
#include "app/stop_signals.h"
#include "app/window/frame.h"
#include "frontend/system_opener.h"

namespace bg {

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

}  // namespace

int RunWindow(App& app, Console* console) {
  frontend::WindowOptions wo;
  std::string err;
  auto window = frontend::Window::Open(wo, &err);
  if (!window) {
    std::fprintf(stderr, "busgame: cannot open a window (%s); use --headless to play from the console\n", err.c_str());
    return 1;
  }
  AttachWindow(app, *window);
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
    GameFrame frame(app, *window);
    FramePacedLines lines(*src, [&] { return !StopSignal() && frame.Run(Advance::None); });
    std::istream in(&lines);
    return console->Run(in, app.options().strict);
  }

#ifdef __EMSCRIPTEN__
  return RunWebPage(app, std::move(window));
#else
  auto setOpener = [](Engine& e) { e.urlOpener = [&e](const std::string& url) { frontend::OpenWithSystem(e, url); }; };
  app.onEngineCreated.push_back(setOpener);
  setOpener(app.engine());
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  GameFrame frame(app, *window);
  while (true) {
    const Clock::time_point start = Clock::now();
    if (StopSignal() || !frame.Run(Advance::Elapsed)) break;
    int target = app.engine().device().targetFrameRate;
    if (target > 0) {
      double spent = seconds(Clock::now() - start);
      double budget = 1.0 / target;
      if (spent < budget) std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>((budget - spent) * 1000)));
    }
  }
  return 0;
#endif
}

}  // namespace bg
