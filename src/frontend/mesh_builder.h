#pragma once
// Triangles of the primitive shapes, transformed on the CPU into one vertex list per batch.
//
// Every shape fills the unit box centred on its object (-0.5..0.5 on each axis) before the object's
// scale: a Sphere has diameter 1, a Cylinder and a Capsule are 1 tall along y with diameter 1, a Wedge
// is a ramp rising from its -z edge (height 0) to its +z edge (full height). Plane is a 1x1 square in
// the x/z plane facing up, Quad a 1x1 square in the x/y plane facing -z.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/media.h"

namespace bg::frontend {

// Surface patterns the fragment shader paints from a face's own coordinates, so that detail costs
// pixels rather than vertices. Chosen by a mesh renderer's texture name (see MaterialOf).
enum class Material : uint8_t {
  Plain = 0,
  Facade = 1,    // rows of windows (lit at night), a door at street level, floor bands
  Dashes = 2,    // a lane marking broken into dashes along its length
  Zebra = 3,     // stripes across a crossing
  Glow = 4,      // shines by itself, day and night (brake lights when lit, headlights at night)
  NightLamp = 5, // shines by itself at night only (street lamps)
  Paving = 6,    // slabs with joints (pavements)
};

// "facade", "dashes", "zebra", "glow", "lamp", "paving"; any other name draws plain.
Material MaterialOf(const std::string& texture);

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  uint8_t r, g, b, a;
  // Where the vertex lies on its face, in metres from the face's centre, and half the face's size
  // in decimetres: the shader's patterns are laid out in these (cube faces only; else zero).
  float u = 0, v = 0;
  uint16_t halfW = 0, halfH = 0;
  uint8_t material = 0;  // Material
  uint8_t seed = 0;      // varies a pattern from one object to the next
  uint8_t pad[2] = {0, 0};
};
static_assert(sizeof(Vertex) == 44);

// Colour in 0..1 to bytes, clamped.
void PackColor(const Color& c, uint8_t out[4]);

// Appends the shape's triangles, transformed by `model`, in colour `c`. Normals go through the
// inverse transpose so non-uniform scales keep them right. A facade pattern goes on the side faces
// of a cube only (its roof and floor stay plain). With a `cell` above 0 a cube's faces are cut into
// pieces at most that many metres wide, so light worked out at the corners falls across them.
void AppendShape(Shape shape, const glm::mat4& model, const Color& c, std::vector<Vertex>& out,
                 Material material = Material::Plain, float cell = 0);

// Number of vertices AppendShape adds for a shape (for reserving), and for one placed by `model`
// and cut into cells of `cell` metres.
size_t ShapeVertexCount(Shape shape);
size_t ShapeVertexCount(Shape shape, const glm::mat4& model, float cell);

// A flat dark disc on the ground under an object, the contact shadow (y is the ground height).
void AppendContactShadow(Vec3 centre, float radiusX, float radiusZ, float alpha, float groundY,
                         std::vector<Vertex>& out);

}  // namespace bg::frontend
