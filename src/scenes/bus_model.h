#pragma once
// What makes a bus body read as a bus: window bands, windscreen, rear window, wheels, bumpers and
// lights. Only renderers: no colliders, nothing the game reads.
#include "platform/engine.h"

namespace bg {

// The body box in the space of the object the trim goes under; the front faces +z and the doors
// are on the +x side.
struct BusBox {
  float width, length;
  float bottom, top;  // heights of the body's underside and roof
};

// Adds the trim as one child named "Trim" of `under`.
GameObject* DressBus(Scene& s, GameObject* under, const BusBox& box);

}  // namespace bg
