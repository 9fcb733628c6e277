#pragma once
// Spins its object about each chosen local axis (x, then y, then z) at `speed` degrees per second.
#include "platform/engine.h"

namespace bg {

class ObjectRotation : public Component {
 public:
  static inline ObjectRotation* Instance = nullptr;  // set when it starts; read by no one

  float speed = 0;  // degrees per second (game time)
  bool x = false, y = false, z = false;

 protected:
  void OnStart() override { Instance = this; }
  void OnUpdate() override {
    float d = speed * static_cast<float>(engine().time().deltaTime);
    if (x) gameObject().Rotate(Vec3(d, 0, 0));
    if (y) gameObject().Rotate(Vec3(0, d, 0));
    if (z) gameObject().Rotate(Vec3(0, 0, d));
  }
  void OnDestroy() override {
    if (Instance == this) Instance = nullptr;
  }
};

}  // namespace bg
