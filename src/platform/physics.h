#pragma once
// Rigid bodies and colliders. The physics world (a top-down 2D world in the ground plane) steps
// them at a fixed rate inside the frame and reports contacts as trigger-entered (either side a
// trigger) or collision-begun on the components of both objects.
#include "platform/engine.h"

namespace bg {

class RigidBody : public Component {
 public:
  bool isKinematic = false;  // held where it is; moves only when game code sets its pose
  float mass = 1;            // kg
  Vec3 velocity{0, 0, 0};    // m/s in the ground plane (y ignored)
  float angularVelocity = 0; // degrees/s about the up axis
  float linearDamping = 0.1f;
  float angularDamping = 0.5f;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // offset in the object's space
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 x, 1 y, 2 z
};

}  // namespace bg
