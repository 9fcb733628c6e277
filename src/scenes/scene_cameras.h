#pragma once
// Scene content: camera movers that no game rule reads.
#include <vector>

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

// The stop camera: every frame while shown it frames the bus's doors and the passengers near the
// bus (waiting, walking in, walking off) from the kerb side behind the doors, at a little above eye
// height so that shelter roofs stay above the view. Seated passengers ride inside and are left out.
class StopCameraFraming : public Component {
 public:
  Weak<GameObject> bus;
  std::vector<Weak<GameObject>> doors;
  std::vector<Weak<GameObject>> passengerGroups;  // each level's group; the active one is framed
  float reach = 30;                 // m from the bus: passengers further off are not framed
  Vec3 side{0.8f, 0, -0.6f};        // from the framed points towards the camera, in the bus's frame
  float elevationDeg = 7;           // of the camera above the framed points' centre
  float minDistance = 7, maxDistance = 26;  // m
  float follow = 3;                 // 1/s: how fast it follows walking passengers

 protected:
  void OnEnable() override { snap_ = true; }
  void OnStart() override { snap_ = true; }
  void OnUpdate() override;

 private:
  // The passengers of the shown level, kept once seen: one who gets off leaves the group.
  std::vector<Weak<GameObject>> people_;
  bool snap_ = true;
  Vec3 centre_{0};
  float distance_ = 0;
};

}  // namespace bg
