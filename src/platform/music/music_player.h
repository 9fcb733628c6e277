#pragma once
// The music player: a component on a scene's music object whose volume the game sets. Headless it
// keeps the value; the front end scales the music it plays by it.
#include "platform/engine.h"

namespace bg {

class MusicPlayer : public Component {
 public:
  float volume = 1;  // 0..1
};

}  // namespace bg
