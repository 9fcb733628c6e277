#pragma once
// Cars drawn from their CarLook: a body, a cabin of glass with its roof, four wheels and the lamps,
// one shared set of parts per shape. A moving car is its shape's mesh, built once, placed and painted
// into the frame's moving geometry (vertices, never draw calls); a parked car's parts join the merged
// static geometry.
#include <vector>

#include "frontend/mesh_builder.h"
#include "platform/car_look.h"

namespace bg::frontend {

struct CarPart {
  Shape shape;
  glm::mat4 model;  // in the car's own frame: wheels on y = 0, facing +z
  Color color;
  Material material;
};

// The parts of `look` (its shape, paint, lit or dark lamps).
std::vector<CarPart> CarParts(const CarLook& look);

// The box round any car in its own frame, as a unit cube's model (for culling and its shadow).
glm::mat4 CarBounds();

// Appends the car placed by `world` (a turn and a move, no scale): its shape's mesh, made once, in
// its paint and with its brake lights as it says; `far`, the few parts that show from afar.
void AppendCar(const CarLook& look, const glm::mat4& world, std::vector<Vertex>& out, bool far = false);

}  // namespace bg::frontend
