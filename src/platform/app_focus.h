#pragma once
// The app going to the background or coming back to the foreground (the window losing or gaining
// focus on a desktop), as an engine service: the front end and the console report, platform
// packages such as the ad network and the game subscribe to `changed`. Reports arrive on the main
// thread between frames.
#include "platform/engine.h"
#include "platform/signal.h"

namespace bg {

class AppFocus {
 public:
  explicit AppFocus(Engine&) {}

  // Every report, with the state it reports (true = foreground). A reporter that hears the same
  // state twice (a desktop sends focus-gained at start-up) reports it once.
  Signal<AppFocus, bool> changed;

  bool foreground() const { return foreground_; }
  void Report(bool foreground) {
    foreground_ = foreground;
    changed.Publish(foreground);
  }

 private:
  bool foreground_ = true;
};

}  // namespace bg
