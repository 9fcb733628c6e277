#pragma once
// Turns its object by rotateSpeed degrees every frame about the first chosen local axis (x, y, z).
// Per frame, not per second: it follows the frame rate and goes on while the time scale is 0.
#include "platform/engine.h"

namespace bg {

class RotateCheckpoint : public Component {
 public:
  float rotateSpeed = 2;  // degrees per frame
  bool rotateX = false, rotateY = false, rotateZ = false;

 protected:
  void OnUpdate() override {
    if (rotateX)
      gameObject().Rotate(Vec3(rotateSpeed, 0, 0));
    else if (rotateY)
      gameObject().Rotate(Vec3(0, rotateSpeed, 0));
    else if (rotateZ)
      gameObject().Rotate(Vec3(0, 0, rotateSpeed));
  }
};

}  // namespace bg
