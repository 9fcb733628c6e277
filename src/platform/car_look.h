#pragma once
// How a car in the town looks: the front end draws one shared mesh per shape, in the car's own
// paint, with its lamps lit by these flags.
#include <cstdint>

#include "platform/engine.h"
#include "platform/math.h"

namespace bg {

enum class CarShape : uint8_t { Hatchback, Saloon, Van };
inline constexpr int kCarShapes = 3;

class CarLook : public Component {
 public:
  CarShape shape = CarShape::Saloon;
  Color paint{0.7f, 0.1f, 0.1f, 1};
  bool braking = false;  // the brake lights shine
  bool parked = false;   // lamps dark, day and night
};

}  // namespace bg
