#pragma once
// Keyboard state, fed by the front end (or a test) between frames and read by components during the
// frame. A key pressed between frame N-1 and frame N counts as gone down during frame N.
#include <array>
#include <cstdint>

#include "platform/engine.h"

namespace bg {

enum class Key : uint8_t { Tab, LeftShift, RightShift, Return, Escape, Space, Up, Down, Left, Right, W, A, S, D, kCount };

class Keyboard {
 public:
  explicit Keyboard(Engine& e) : engine_(e) {}

  // Key state changes; a press of a key already held is not a new press.
  void Press(Key k) {
    auto& s = keys_[Index(k)];
    if (s.held) return;
    s.held = true;
    s.downFrame = engine_.frameCount() + 1;
  }
  void Release(Key k) { keys_[Index(k)].held = false; }
  void ReleaseAll() {
    for (auto& s : keys_) s.held = false;
  }

  bool GetKey(Key k) const { return keys_[Index(k)].held; }
  // Went down in the current frame.
  bool GetKeyDown(Key k) const {
    const auto& s = keys_[Index(k)];
    return s.held && s.downFrame == engine_.frameCount();
  }

 private:
  struct State {
    bool held = false;
    uint64_t downFrame = 0;
  };
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  Engine& engine_;
  std::array<State, static_cast<size_t>(Key::kCount)> keys_{};
};

}  // namespace bg
