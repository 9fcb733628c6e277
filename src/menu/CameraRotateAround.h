#pragma once
// Orbits a transform about the vertical axis through another one.
#include "platform/engine.h"

namespace bg {

class CameraRotateAround : public Component {
 public:
  static inline CameraRotateAround* instance = nullptr;  // set when created; read by no one

  Weak<GameObject> RotateCamera;  // what moves
  Weak<GameObject> Player;        // what it circles
  bool CheckForRotate = false;    // orbit only while set
  float speed = 40;               // degrees per second (game time)

 protected:
  void OnCreate() override { instance = this; }
  void OnUpdate() override;
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

}  // namespace bg
