#pragma once
// What makes a bus body read as a bus: window bands, windscreen, rear window, wheels, bumpers and
// lights. Only renderers: no colliders, nothing the game reads.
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

}  // namespace bg
