#pragma once
// Drifts its object along the world x axis.
#include "platform/engine.h"

namespace bg {

class ImageMovement : public Component {
 public:
  float speed = 5;  // units per second to the right (game time)

 protected:
  void OnUpdate() override {
    GameObject& o = gameObject();
    o.SetPosition(o.position() + Vec3(1, 0, 0) * speed * static_cast<float>(engine().time().deltaTime));
  }
};

}  // namespace bg
