#pragma once
// The app going to the background or coming back to the foreground (the window losing or gaining
// focus on a desktop), as an engine service: the front end reports, platform packages such as the
// ad network listen. Reports arrive on the main thread between frames.
#include <functional>
#include <vector>

#include "platform/engine.h"

namespace bg {

class AppFocus {
 public:
  explicit AppFocus(Engine&) {}

  using Listener = std::function<void(bool foreground)>;
  // Returns an id for Unsubscribe. A listener owned by something shorter-lived than the engine must
  // unsubscribe when it goes (or capture a Weak<> and check it).
  int Subscribe(Listener fn) {
    listeners_.push_back({++lastId_, std::move(fn)});
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }

  bool foreground() const { return foreground_; }
  // Tells every listener, only when the state changes (a desktop sends focus-gained at start-up).
  void Report(bool foreground) {
    if (foreground == foreground_) return;
    foreground_ = foreground;
    // Copy: a listener may subscribe or unsubscribe.
    auto copy = listeners_;
    for (auto& e : copy) e.fn(foreground);
  }

 private:
  struct Entry {
    int id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  int lastId_ = 0;
  bool foreground_ = true;
};

}  // namespace bg
