#pragma once
// Triangles of the primitive shapes, transformed on the CPU into one vertex list per batch.
//
// Every shape fills the unit box centred on its object (-0.5..0.5 on each axis) before the object's
// scale: a Sphere has diameter 1, a Cylinder and a Capsule are 1 tall along y with diameter 1, a Wedge
// is a ramp rising from its -z edge (height 0) to its +z edge (full height). Plane is a 1x1 square in
// the x/z plane facing up, Quad a 1x1 square in the x/y plane facing -z.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/media.h"

namespace bg::frontend {

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  uint8_t r, g, b, a;
};
static_assert(sizeof(Vertex) == 28);

// Colour in 0..1 to bytes, clamped.
void PackColor(const Color& c, uint8_t out[4]);

// Appends the shape's triangles, transformed by `model`, in colour `c`. Normals go through the
// inverse transpose so non-uniform scales keep them right.
void AppendShape(Shape shape, const glm::mat4& model, const Color& c, std::vector<Vertex>& out);

// Number of vertices AppendShape adds for a shape (for reserving).
size_t ShapeVertexCount(Shape shape);

// A flat dark disc on the ground under an object, the contact shadow (y is the ground height).
void AppendContactShadow(Vec3 centre, float radiusX, float radiusZ, float alpha, float groundY,
                         std::vector<Vertex>& out);

}  // namespace bg::frontend
