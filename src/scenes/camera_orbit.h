#pragma once
// Scene content: swings its object round a point at a steady rate, facing the point, so that a
// camera on it sweeps over what it looks at (the intro shot of a level).
#include "platform/engine.h"

namespace bg {

class CameraOrbit : public Component {
 public:
  Vec3 centre{0};
  float degreesPerSecond = 10;  // of game time

 protected:
  void OnUpdate() override {
    gameObject().RotateAround(centre, Vec3(0, 1, 0), degreesPerSecond * static_cast<float>(engine().time().deltaTime));
    gameObject().LookAt(centre);
  }
};

}  // namespace bg
