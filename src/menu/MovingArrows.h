#pragma once
// Shows one, two and three in turn, endlessly, `speed` seconds each (0 = one frame each).
#include "platform/engine.h"

namespace bg {

class MovingArrows : public Component {
 public:
  Weak<GameObject> one, two, three;
  float speed = 0;  // seconds per step (game time)

 protected:
  void OnStart() override;

 private:
  Sequence Blink();
};

}  // namespace bg
