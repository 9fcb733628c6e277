#pragma once
// The one audio listener's state, engine-wide: master volume and global pause.

namespace bg {

struct ListenerState {
  float volume = 1;
  bool paused = false;
};

}  // namespace bg
