#pragma once
// Spins its object about the vertical axis at 100 degrees per second, keeping its start x and z angles.
#include "platform/engine.h"

namespace bg {

class Rotate : public Component {
 public:
  Vec3 angle{0, 0, 0};  // world Euler angles, degrees; y advances
  static constexpr float kDegreesPerSecond = 100;

 protected:
  void OnStart() override { angle = gameObject().eulerAngles(); }
  void OnUpdate() override {
    angle.y += static_cast<float>(engine().time().deltaTime) * kDegreesPerSecond;
    gameObject().SetEulerAngles(angle);
  }
};

}  // namespace bg
