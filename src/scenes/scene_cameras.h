#pragma once
// Scene content: camera movers that no game rule reads.
#include "platform/engine.h"

namespace bg {

// Swings its object round a point at a steady rate, facing the point, so that a camera on it
// sweeps over what it looks at (the intro shot of a level).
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

// Holds its object on the target's pose every frame, as a child would be held, but without being
// hidden with the target: the chase camera still shows the street when a finish hides the bus.
// Added after the target's own components, so it follows the pose they leave each frame.
class PoseFollower : public Component {
 public:
  Weak<GameObject> target;

 protected:
  void OnStart() override { Follow(); }
  void OnUpdate() override { Follow(); }

 private:
  void Follow() {
    if (GameObject* t = target.get()) gameObject().SetPose(t->position(), t->rotation());
  }
};

}  // namespace bg
