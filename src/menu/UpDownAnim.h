#pragma once
// Sine bobbing around the start position: startPosition + MoveVector * MoveRange * sin(t * MoveSpeed),
// t = game seconds since the scene loaded.
#include "platform/engine.h"

namespace bg {

class UpDownAnim : public Component {
 public:
  bool Move = true;
  Vec3 MoveVector{0, 1, 0};
  float MoveRange = 2;     // units
  float MoveSpeed = 0.5f;  // radians per second
  Weak<UpDownAnim> bounceObject;  // whose object moves; itself once started
  Vec3 startPosition{0, 0, 0};    // world position at start

 protected:
  void OnStart() override {
    bounceObject = this;
    startPosition = gameObject().position();
  }
  void OnUpdate() override;
};

}  // namespace bg
