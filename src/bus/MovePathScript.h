#pragma once
// A pedestrian walking an EditorPath in a loop; knocked down by the player's bus.
#include "platform/engine.h"

namespace bg {

class EditorPath;

class MovePathScript : public Component {
 public:
  Weak<EditorPath> PathFollow;  // the path to follow
  int currentWayPointID = 0;    // index of the waypoint being approached
  float speed = 0;              // units per second
  float rotationSpeed = 5;      // turning rate (slerp amount per second)

  float reachDisance() const { return reachDisance_; }

 protected:
  void OnUpdate() override;
  void OnTriggerEnter(GameObject& other) override;

 private:
  Sequence Hit(Weak<GameObject> other);
  float reachDisance_ = 1;  // distance at which a waypoint counts as reached
};

}  // namespace bg
