#pragma once
// What makes a bus body read as a bus: window bands, windscreen, rear window, wheels, bumpers and
// lights. Only renderers: no colliders, nothing the game reads.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

// The body box in the space of the object the trim goes under; the front faces +z and the doors
// are on the +x side.
struct BusBox {
  float width, length;
  float bottom, top;  // heights of the body's underside and roof
};

// Adds the trim as one child named "Trim" of `under`, with a BusLights on it.
GameObject* DressBus(Scene& s, GameObject* under, const BusBox& box);

// What the trim shows of the bus's driving, for the eye only (nothing reads it): brake lights that
// glow while the bus brakes, head and tail lights and the beams on the road at night, wheels that
// turn with the speed and front wheels that steer. Reads the VehicleController of an ancestor; in
// the garage, with none, the bus stands with its lights off.
class BusLights : public Component {
 public:
  std::vector<MeshRenderer*> brakeLights, headlights;
  std::vector<GameObject*> frontWheels, rearWheels;  // each at its rest pose of Euler (0, 0, 90)
  GameObject* beams = nullptr;                       // shown at night
  float wheelRadius = 0.5f;                          // m

 protected:
  void OnUpdate() override;

 private:
  float spin_ = 0;  // degrees the wheels have turned
};

// A door leaf hung on a hinge at its rear edge, so that a door state's turn about the hinge's up
// axis (platform/animator_poses.h) swings the leaf's front edge out from the body's +x side, and a
// dark doorway behind it. `at` and `size` are the closed leaf's centre and size in the space of
// `under`; returns the leaf's renderer. The hinge carries the Animator.
struct DoorNames {
  std::string hinge, leaf, doorway;
};
MeshRenderer* HangDoor(Scene& s, GameObject* under, const DoorNames& names, Vec3 at, Vec3 size, Color c);

// Plays the door state the game gives this object's Animator on the Animator of every hinge, whose
// pose is what the front end turns: one switch for the game, one hinge per leaf. The lamp over the
// doors lights while they stand open, so a stop is lit at night wherever it is; driving, its pool
// would cover most of the screen around the bus for the software driver to blend. For the eye only.
class DoorHinges : public Component {
 public:
  std::vector<Weak<Animator>> hinges;
  Weak<PointLight> lamp;

 protected:
  void OnUpdate() override;

 private:
  std::string state_;    // the state last passed on
  double stateTime_ = 0;  // its time then: a smaller one later means the state was played again
};

}  // namespace bg
