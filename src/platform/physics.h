#pragma once
// Rigid bodies and colliders. The physics world (a top-down 2D world in the ground plane) steps
// them at a fixed rate inside the frame and reports contacts as trigger-entered (either side a
// trigger) or collision-begun on the components of both objects.
//
// One body per object: the colliders of an object and the RigidBody on that same object make one
// body. An object with colliders and no RigidBody is a static body that follows its transform when
// game code moves it. Objects in one hierarchy chain (a parent and its descendants) never touch each
// other, so a collider carried by a child of the bus does not hit the bus.
//
// Ground-plane mapping: world x/z are the world's x/y; only the yaw of an object (its rotation about
// the up axis) reaches the physics; collider sizes are scaled by the object's scale along its chain.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bg {

class PhysicsWorld;

class RigidBody : public Component {
 public:
  // The smallest mass a dynamic body gets: a body set to mass 0 (or less) is given this one, so it
  // is knocked away by whatever hits it instead of standing like a wall.
  static constexpr float kMinMass = 0.001f;

  bool isKinematic = false;  // held where it is; moves only when game code sets its pose
  float mass = 1;            // kg; 0 or less gives kMinMass and makes the body fall over when pushed
  Vec3 velocity{0, 0, 0};    // m/s in the ground plane (y ignored); written back every physics step
  float angularVelocity = 0; // degrees/s about the up axis; written back every physics step
  float linearDamping = 0.1f;   // 1/s
  float angularDamping = 0.5f;  // 1/s
  // Set by a controller that models its own rolling resistance and grip (the vehicle package):
  // the body's damping is then not applied.
  bool controllerDamping = false;

  // Falling over. A dynamic body whose mass is 0 or less tips over about its base (the object's
  // origin) in the direction it was pushed, over tipDuration seconds; once lying it touches nothing
  // and slides to rest.
  float tipDuration = 0.6f;  // s
  bool tipping() const { return tipState_ == TipState::Tipping; }
  bool tipped() const { return tipState_ == TipState::Lying; }
  float tipAngle() const { return tipAngle_; }  // degrees, 0 standing .. 90 lying
  Vec3 tipDirection() const { return tipDir_; }  // horizontal unit vector the top falls towards

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  enum class TipState { Standing, Tipping, Lying };
  TipState tipState_ = TipState::Standing;
  float tipAngle_ = 0;
  float tipTime_ = 0;
  Vec3 tipDir_{0, 0, 1};
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // offset in the object's space (scaled with it)
  float friction = 0.3f;
  float restitution = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};  // m, in the object's space; x and z make the footprint
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // a circle in the ground plane
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // end to end, including the two caps
  int direction = 1;  // 0 x, 1 y, 2 z; upright (y) is a circle in the ground plane
};

// Something stepped by the physics world at its fixed rate, before each world step (a vehicle
// controller). It may change the velocity fields of rigid bodies; the world applies them.
class FixedStepper {
 public:
  virtual ~FixedStepper() = default;
  virtual void OnFixedStep(float dt) = 0;
};

// The physics world of an engine: Engine::Service<PhysicsWorld>(), created by the first collider or
// rigid body that is enabled. Steps at kStepRate on game time (time scale 0 stops it), at most
// maxStepsPerFrame per frame; contacts that begin during a step are delivered right after it, on the
// main thread, through Engine::DeliverTrigger / DeliverCollision.
class PhysicsWorld : public System {
 public:
  static constexpr double kStepRate = 60;  // steps per second of game time
  static constexpr double kStep = 1 / kStepRate;

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // A frame's backlog beyond this many steps is dropped (a long stall does not replay seconds).
  int maxStepsPerFrame = 8;

  void Step(Engine& engine, double dt) override;
  void OnSceneUnload(Scene& scene) override;

  // Registration, done by the components on enable and disable.
  void Add(Collider& c);
  void Remove(Collider& c);
  void Add(RigidBody& rb);
  void Remove(RigidBody& rb);
  void AddStepper(FixedStepper* s);
  void RemoveStepper(FixedStepper* s);

  // Direct delivery (console, tests): `mover` enters the trigger / begins to touch the collider of
  // `target`, through the same delivery as a world contact. Refused, with the reason in *error, when
  // the world could never report it: an object not active in hierarchy, or no enabled collider of
  // the right kind on it.
  bool SimulateTrigger(GameObject& mover, GameObject& target, std::string* error);
  bool SimulateCollision(GameObject& mover, GameObject& target, std::string* error);

  // Whether the world currently has the two objects touching (a begun contact not yet ended).
  bool Touching(const GameObject& a, const GameObject& b) const;

  size_t bodyCount() const;
  size_t colliderCount() const;
  uint64_t stepCount() const { return steps_; }
  // Runs one fixed step now, whatever the accumulated time (benchmarks, tests).
  void StepOnce();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Engine& engine_;
  double accumulator_ = 0;
  uint64_t steps_ = 0;
};

}  // namespace bg
